// The real terminal through ncursesw: the 80x25 screen in a pad, centred on a larger terminal and
// panned on a smaller one so that the active window and the cursor stay in view (pan_view.h); PC
// attributes as colour pairs; terminal keys mapped to PC key codes.
#pragma once
#include <memory>

#include "kit/terminal.h"

namespace kit {

// Starts curses on the controlling terminal; nullptr (with a line on stderr) when it cannot.
// Destroying the terminal ends curses and leaves the terminal as it was found.
std::unique_ptr<Terminal> OpenNcursesTerminal();

}  // namespace kit
