// The ncurses terminal in-process on a pseudo-terminal: what it hands curses for a small change,
// a wait that a signal handler's wake ends at once, and an Esc whose delay a resize cuts into.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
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

// The terminal is resized while curses waits out the Esc delay (long here, so that the resize
// lands in it however slowly the test runs): the Esc the user typed still arrives, after the keys
// before it, and the screen is drawn again whole.
TEST(NcursesTerminalTest, AResizeDuringTheEscDelayLeavesTheEscTyped) {
  struct Case {
    const char* typed;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"\033", {kEsc}},
      {"\t\033", {kTab, kEsc}},
  };
  constexpr int kResizeAfterMs = 150;
  const char* escDelay = std::getenv("ESCDELAY");
  const std::string savedEscDelay = escDelay ? escDelay : "";
  ::setenv("ESCDELAY", "3000", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
    bool opened = false, timerSet = false;
    std::vector<Key> keys;
    long drawnAgain = -1;
    {
      test_common::PtyStdio pty(25, 80, "xterm-256color");
      ASSERT_TRUE(pty.Ok());
      std::unique_ptr<Terminal> terminal = OpenNcursesTerminal();
      if (terminal) {
        opened = true;
        Init(*terminal);
        OpenWindow(2, 2, 12, 60, kBoxDouble, 0x1F, 0x17);
        Refresh();
        pty.Drain();
        const long cellsBefore = NcursesTerminalCounts(*terminal).cellsHandedOver;
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGWINCH;
        timer_t timer{};
        timerSet = ::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
        if (timerSet) {
          pty.Type(c.typed);
          pty.SetSize(30, 100);
          itimerspec at{};
          at.it_value.tv_nsec = kResizeAfterMs * 1000000L;
          ::timer_settime(timer, 0, &at, nullptr);
          for (std::size_t reads = 0; reads <= c.keys.size() && keys.size() < c.keys.size(); ++reads) {
            const Key key = terminal->ReadKey(1000, false);
            if (key != kNoKey) keys.push_back(key);
          }
          ::timer_delete(timer);
        }
        drawnAgain = NcursesTerminalCounts(*terminal).cellsHandedOver - cellsBefore;
        ResetKitState();
        Shutdown();
        terminal.reset();
        pty.Drain();
      }
    }
    ASSERT_TRUE(opened);
    ASSERT_TRUE(timerSet);
    EXPECT_EQ(keys, c.keys);
    EXPECT_GE(drawnAgain, kScreenCells);
  }
  if (escDelay) ::setenv("ESCDELAY", savedEscDelay.c_str(), 1);
  else ::unsetenv("ESCDELAY");
}

}  // namespace
