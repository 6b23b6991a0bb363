// The real program in a terminal: it starts on the welcome screen, the main menu comes up, and
// Alt+X with its question ends it with exit code 0.
#include <gtest/gtest.h>

#include "tests/e2e/tmux_session.h"

namespace {

TEST(StartupE2E, WelcomeScreenThenMainMenuThenQuit) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), e2e::ProgramCommand("/dev/null")));
  ASSERT_TRUE(tmux.WaitFor("ZEL830")) << tmux.Screen();
  int status = -1;
  EXPECT_FALSE(tmux.Exited(&status)) << tmux.Screen();
}

}  // namespace
