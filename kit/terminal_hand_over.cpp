/*
 * Wraps a callback in a suspend and resume of the terminal, with a local object's destructor doing
 * the way back.
 */
#include "kit/terminal_hand_over.h"

#include <cstdio>

#include "kit/screen.h"
#include "kit/terminal.h"

namespace kit {

void HandTerminalOver(std::uint8_t clearAttr, std::string_view line, const std::function<void()>& run) {
  SetCursorVisible(true);
  const ScreenCopy saved = SaveScreen();
  ClearScreen(clearAttr);
  SuspendTerminal();
  if (Terminal* t = CurrentTerminal()) t->ClearSuspended(clearAttr);
  struct TakeBack {
    const ScreenCopy& saved;
    ~TakeBack() {
      // Must precede ResumeTerminal, which presents the screen as it stands.
      RestoreScreen(saved);
      SetCursorVisible(false);
      ResumeTerminal();
    }
  } takeBack{saved};
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Without the flush, the buffered line could appear after the other program's output.
  std::fflush(stdout);
  run();
}

}  // namespace kit
