// The real terminal through ncursesw: the 80x25 screen in a pad, centred on a larger terminal and
// panned on a smaller one so that the active window and the cursor stay in view (pan_view.h); PC
// attributes as colour pairs; terminal keys mapped to PC key codes.
#pragma once
#include <memory>

#include "kit/terminal.h"

namespace kit {

// Whether standard input and output must both be the terminal. With either redirected the screen
// would be drawn into a file or the keyboard left echoing, so a program refuses to start; a test
// that runs on with its input gone asks for them as they are.
enum class StandardStreams { kMustBeTerminal, kAsTheyAre };

// Starts curses on the controlling terminal; nullptr (with a line on stderr, the terminal not
// touched) when it cannot. Destroying the terminal ends curses and leaves the terminal as it was
// found.
std::unique_ptr<Terminal> OpenNcursesTerminal(StandardStreams streams = StandardStreams::kMustBeTerminal);

// Async-signal-safe, for a signal handler: the ncurses terminal's key wait in progress (or its next
// one, when none is) returns at once, so that what the handler noted is seen.
void WakeNcursesKeyWait();

// What the ncurses terminal has done since it started (for the tests and the benches).
struct NcursesCounts {
  long cellsHandedOver = 0;  // cells given to curses to draw
  long updates = 0;          // screens shown
  long wakeUps = 0;          // times a key wait woke up in the terminal's poll
};
NcursesCounts NcursesTerminalCounts(const Terminal& terminal);

}  // namespace kit
