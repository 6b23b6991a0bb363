// The real program in a terminal with the ZEL830.HLP the build put beside it: F1 shows the
// shipped text of what is on the screen, pages with PgDn and PgUp, and follows a cross-reference.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/e2e_harness.h"

namespace {

TEST(HelpE2E, F1ShowsTheShippedTextPagesAndFollowsACrossReference) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), e2e::ProgramCommand("/dev/null", "-n")));
  ASSERT_TRUE(tmux.WaitFor("press F10 to continue")) << tmux.Screen();

  tmux.Send("F1");
  ASSERT_TRUE(tmux.WaitFor("WELCOME SCREEN")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("ESC=Exit")) << tmux.Screen();
  tmux.Send("Enter");  // the first cross-reference: Linux set-up
  ASSERT_TRUE(tmux.WaitFor("LINUX SET-UP")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("LINUX SET-UP")) << tmux.Screen();

  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();
  tmux.Send("p");
  ASSERT_TRUE(tmux.WaitFor("Block Program")) << tmux.Screen();
  tmux.Send("F1");
  ASSERT_TRUE(tmux.WaitFor("BLOCK PROGRAM")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("\u2500PgDn\u2500")) << tmux.Screen();
  tmux.Send("PageDown");
  ASSERT_TRUE(tmux.WaitFor("BLOCK PROGRAM (continued)")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("\u2500PgUp\u2500")) << tmux.Screen();
  tmux.Send("PageUp");
  ASSERT_TRUE(tmux.WaitGone("(continued)")) << tmux.Screen();
  tmux.Send("PageDown");
  ASSERT_TRUE(tmux.WaitFor("BLOCK PROGRAM (continued)")) << tmux.Screen();
  tmux.Send("Enter");  // page two's first cross-reference: RIC Func editor
  ASSERT_TRUE(tmux.WaitFor("RIC FUNC EDITOR")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("ESC=Exit")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Restore ZEL")) << tmux.Screen();  // the Prog menu is back

  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("Restore ZEL")) << tmux.Screen();
  tmux.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux.WaitExit(&status, 20000)) << tmux.Screen();
  EXPECT_EQ(status, 0);
}

}  // namespace
