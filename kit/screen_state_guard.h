// What a screen puts back on every way out (a fatal error or the program's end unwinds through it
// too): the Esc switch, whether the global keys are on, and the cursor's visibility.
#pragma once
#include "kit/key_reader.h"
#include "kit/screen.h"

namespace kit {

class ScreenStateGuard {
 public:
  ScreenStateGuard() : escSwitch_(EscSwitch), globalKeys_(GlobalKeysEnabled()), cursorShown_(CursorVisible()) {}
  ~ScreenStateGuard() {
    PutBackKeys();
    SetCursorVisible(cursorShown_);
  }
  ScreenStateGuard(const ScreenStateGuard&) = delete;
  ScreenStateGuard& operator=(const ScreenStateGuard&) = delete;

  // The Esc switch and the global keys as they were, at once; the cursor waits for the scope's end.
  void PutBackKeys() const {
    EscSwitch = escSwitch_;
    SetGlobalKeysEnabled(globalKeys_);
  }

 private:
  bool escSwitch_;
  bool globalKeys_;
  bool cursorShown_;
};

}  // namespace kit
