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

// The comments form of the printout takes typed characters only: Shift+F1 opens no picker there,
// and neither its help nor the national-characters page it leads to promises one.
TEST(HelpE2E, ThePrintoutCommentsHelpPromisesNoPicker) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), e2e::ProgramCommand("/dev/null", "-n")));
  ASSERT_TRUE(tmux.WaitFor("press F10 to continue")) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();
  tmux.Send("t");
  ASSERT_TRUE(tmux.WaitFor("Enter comments for printout or press F5")) << tmux.Screen();
  const std::string form = tmux.Screen();
  tmux.Send("S-F1");
  tmux.Type("x");  // typed after whatever Shift+F1 did
  ASSERT_TRUE(tmux.WaitFor("Operator Name:               x")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Shift+F1"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Esc to End"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(form.find("Shift+F1"), std::string::npos) << form;

  tmux.Send("F1");
  ASSERT_TRUE(tmux.WaitFor("PRINTOUT COMMENTS")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Shift+F1"), std::string::npos) << tmux.Screen();
  tmux.Send("Enter");  // its cross-reference: National characters
  ASSERT_TRUE(tmux.WaitFor("NATIONAL CHARACTERS")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("printout comments"), std::string::npos) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("ESC=Exit")) << tmux.Screen();
  tmux.Send("Escape");  // leaves the form (nothing printed)
  ASSERT_TRUE(tmux.WaitGone("Enter comments for printout")) << tmux.Screen();
  tmux.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux.WaitExit(&status, 20000)) << tmux.Screen();
  EXPECT_EQ(status, 0);
}

}  // namespace
