// Inside files/ only: what the module's screens put back on every way out (a fatal error or the
// program's end unwinds through them too).
#pragma once
#include "kit/key_reader.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace files {

// The Esc switch, whether the global keys are on, and the cursor's visibility.
class ScreenStateGuard {
 public:
  ScreenStateGuard()
      : escSwitch_(kit::EscSwitch), globalKeys_(kit::GlobalKeysEnabled()), cursorShown_(kit::CursorVisible()) {}
  ~ScreenStateGuard() {
    kit::EscSwitch = escSwitch_;
    kit::SetGlobalKeysEnabled(globalKeys_);
    kit::SetCursorVisible(cursorShown_);
  }
  ScreenStateGuard(const ScreenStateGuard&) = delete;
  ScreenStateGuard& operator=(const ScreenStateGuard&) = delete;

 private:
  bool escSwitch_;
  bool globalKeys_;
  bool cursorShown_;
};

// A window, closed on every way out wherever it stands in the stack.
class OpenWindowGuard {
 public:
  explicit OpenWindowGuard(kit::WindowHandle window) : window_(window) {}
  ~OpenWindowGuard() { kit::CloseWindowIfOpen(window_); }
  OpenWindowGuard(const OpenWindowGuard&) = delete;
  OpenWindowGuard& operator=(const OpenWindowGuard&) = delete;

 private:
  kit::WindowHandle window_;
};

}  // namespace files
