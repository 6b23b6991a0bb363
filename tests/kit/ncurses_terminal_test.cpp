// The ncurses terminal in-process on a pseudo-terminal: what it hands curses for a small change,
// and a wait that a signal handler's wake ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "kit/form.h"
#include "kit/key_reader.h"
#include "kit/ncurses_terminal.h"
#include "kit/terminal.h"
#include "kit/window.h"
#include "tests/common/pty_stdio.h"

namespace {

using namespace kit;

constexpr int kFieldLength = 20;

// Nothing may be written to the test's output while the pseudo-terminal stands in for it: the
// figures are taken inside and checked after.
TEST(NcursesTerminalTest, AOneLetterEditHandsOverOnlyTheCellsOfThatField) {
  long firstScreen = -1, forTheLetter = -1;
  int formResult = -2;
  std::string text;
  {
    test_common::PtyStdio pty(25, 80, "xterm-256color");
    ASSERT_TRUE(pty.Ok());
    std::unique_ptr<Terminal> terminal = OpenNcursesTerminal();
    if (terminal) {
      Init(*terminal);
      OpenWindow(2, 2, 12, 60, kBoxDouble, 0x1F, 0x17);
      WindowPrintAt(1, 1, 0x1E, "Name:");
      WindowPrintAt(3, 1, 0x1E, "Town:");
      std::string name = "Sam", town = "Leeds";
      FormDef form;
      form.fields.push_back({1, 8, std::string(kFieldLength, kPictureAny), FieldBuffer(name)});
      form.fields.push_back({3, 8, std::string(kFieldLength, kPictureAny), FieldBuffer(town)});
      const std::vector<std::string> keys = {"x", "\r", "\r"};  // a letter typed over, Enter twice
      std::vector<long> cellsAtWait;
      std::size_t typed = 0;
      SetIdleRoutine([&] {
        pty.Drain();
        cellsAtWait.push_back(NcursesTerminalCounts(*terminal).cellsHandedOver);
        if (typed < keys.size()) pty.Type(keys[typed++]);
      });
      formResult = RunForm(form);
      text = name;
      if (cellsAtWait.size() >= 3) {
        firstScreen = cellsAtWait[0];
        forTheLetter = cellsAtWait[1] - cellsAtWait[0];
      }
      ResetKitState();
      Shutdown();
      terminal.reset();
      pty.Drain();
    }
  }
  ASSERT_EQ(formResult, 1);
  EXPECT_EQ(text, "xam");
  EXPECT_GE(firstScreen, kScreenCells);  // the first screen is drawn whole
  EXPECT_GE(forTheLetter, 1);
  EXPECT_LE(forTheLetter, kFieldLength);
}

TEST(NcursesTerminalTest, AWakeFromASignalHandlerEndsTheWaitAtOnce) {
  bool opened = false;
  Key key = 'z';
  long wakeUps = -1;
  std::chrono::milliseconds waited{};
  {
    test_common::PtyStdio pty(25, 80, "xterm-256color");
    ASSERT_TRUE(pty.Ok());
    std::unique_ptr<Terminal> terminal = OpenNcursesTerminal();
    if (terminal) {
      opened = true;
      WakeNcursesKeyWait();  // as a handler does when the signal comes before the wait
      const auto start = std::chrono::steady_clock::now();
      key = terminal->ReadKey(5000, true);
      waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      wakeUps = NcursesTerminalCounts(*terminal).wakeUps;
      terminal.reset();
      pty.Drain();
    }
  }
  ASSERT_TRUE(opened);
  EXPECT_EQ(key, kNoKey);
  EXPECT_LT(waited.count(), 1000);
  EXPECT_EQ(wakeUps, 1);
}

}  // namespace
