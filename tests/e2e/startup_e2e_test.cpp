// The real program in a terminal: the welcome screen, F2 changing the port, F10 to the main menu,
// a sub-menu opened and closed, and Quit ending it with exit code 0 and the new port saved.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"

namespace {

// Every port the test may step to names a device that cannot hold an adaptor.
std::string Command(const std::string& args) {
  // ProgramCommand's result starts with an env of its own, so the two nest: this one sets COM2 to
  // COM4, the inner one sets COM1, and the program inherits all four.
  return "env ZEL830_COM2=/dev/null ZEL830_COM3=/dev/null ZEL830_COM4=/dev/null " +
         e2e::ProgramCommand("/dev/null", args);
}

TEST(StartupE2E, WelcomeThenMainMenuThenQuit) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  // Declared after the scratch directory so that it is destroyed first: the pane is killed before
  // the directory it runs in is removed.
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), Command("-n")));
  // Each key waits for the screen it belongs to, because tmux gives no sign that the program has
  // handled the one before.
  ASSERT_TRUE(tmux.WaitFor("Welcome to the Quorvanta K930S Programming facility.")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("F2: Change port (COM1)")) << tmux.Screen();

  tmux.Send("F2");
  ASSERT_TRUE(tmux.WaitFor("F2: Change port (COM2)")) << tmux.Screen();

  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("F1:Help")) << tmux.Screen();
  EXPECT_FALSE(tmux.Screen().find("Welcome to the") != std::string::npos) << tmux.Screen();

  tmux.Send("u");
  ASSERT_TRUE(tmux.WaitFor("Comms port    COM2")) << tmux.Screen();
  tmux.Send("Escape");
  // Closing takes a moment to reach the pane, so the absence is polled for, not checked once.
  ASSERT_TRUE(tmux.WaitGone("Comms port")) << tmux.Screen();

  tmux.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux.WaitExit(&status, 20000)) << tmux.Screen();
  EXPECT_EQ(status, 0);
  // Read only after WaitExit, when the program has ended and can write no more. The bare file name
  // resolves in the scratch directory that Start changed to.
  const std::vector<unsigned char> settings = e2e::ReadBytes(dir.File("ZEL830.CFG"));
  // An assertion, not an expectation, because the lines below index up to byte 15.
  ASSERT_EQ(settings.size(), 21u);
  // The length is given because the text holds a zero byte: 14 characters and the zero make 15,
  // and without the count the string would stop at 14.
  EXPECT_EQ(std::string(settings.begin(), settings.begin() + 15), std::string("ZEL830 Config:\0", 15));
  EXPECT_EQ(settings[15], 1);  // COM2
}

TEST(StartupE2E, EscOnTheWelcomeScreenEndsWith255) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), Command("")));
  ASSERT_TRUE(tmux.WaitFor("Welcome to the Quorvanta")) << tmux.Screen();
  tmux.Send("Escape");
  int status = -1;
  ASSERT_TRUE(tmux.WaitExit(&status, 20000)) << tmux.Screen();
  // The shell reports only the low eight bits of an exit code, so a program returning -1 also
  // reads as 255 here.
  EXPECT_EQ(status, 255);
}

TEST(StartupE2E, F10GivesTheShellACleanScreenAndTheMenuComesBack) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  e2e::TmuxSession tmux;
  // Whoever runs the tests may have COMSPEC or another SHELL set; clearing one and fixing the
  // other makes the sub-shell the same everywhere.
  ASSERT_TRUE(tmux.Start(dir.Path(), "env -u COMSPEC SHELL=/bin/sh " + Command("-n")));
  ASSERT_TRUE(tmux.WaitFor("Welcome to the Quorvanta")) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();

  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Type EXIT to return....")) << tmux.Screen();
  const std::vector<std::string> rows = tmux.Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "Type EXIT to return....") << tmux.Screen();  // nothing of the start-up above it
  EXPECT_EQ(tmux.Screen().find("Quorvanta"), std::string::npos) << tmux.Screen();

  // Type sends the letters literally, so Enter has to go separately as a key name.
  tmux.Type("exit");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();
  tmux.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux.WaitExit(&status, 20000)) << tmux.Screen();
  EXPECT_EQ(status, 0);
}

// README.md's picture of the main screen is the real one, row for row, and the README promises no
// menu item that is still unwritten.
TEST(StartupE2E, ReadmeShowsTheRealMainScreen) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  std::ifstream in(ZEL830_README);
  ASSERT_TRUE(in) << ZEL830_README;
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  EXPECT_EQ(readme.find("still being written"), std::string::npos);

  const std::string::size_type section = readme.find("## The main screen");
  ASSERT_NE(section, std::string::npos);
  // The search includes the newline, so only a fence with nothing after its backticks opens the
  // picture. Four characters are then skipped: with open at 100 and close at 2125, the text starts
  // at 104 and is 2021 long.
  const std::string::size_type open = readme.find("```\n", section);
  ASSERT_NE(open, std::string::npos);
  const std::string::size_type close = readme.find("```", open + 4);
  ASSERT_NE(close, std::string::npos);
  const std::vector<std::string> pictured = e2e::Lines(readme.substr(open + 4, close - open - 4));
  ASSERT_EQ(pictured.size(), 25u);

  e2e::ScratchDir dir;
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), Command("-n")));
  ASSERT_TRUE(tmux.WaitFor("Welcome to the Quorvanta")) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();
  // The comparison below captures the screen once without retrying, so a second part of the screen
  // is awaited first.
  ASSERT_TRUE(tmux.WaitFor("F10:Dos Shell")) << tmux.Screen();
  EXPECT_EQ(tmux.Rows(), pictured) << tmux.Screen();
  tmux.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux.WaitExit(&status, 20000)) << tmux.Screen();
  EXPECT_EQ(status, 0);
}

}  // namespace
