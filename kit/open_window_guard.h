// A window, closed on every way out wherever it stands in the stack.
#pragma once
#include "kit/window.h"

namespace kit {

class OpenWindowGuard {
 public:
  explicit OpenWindowGuard(WindowHandle window) : window_(window) {}
  ~OpenWindowGuard() { CloseWindowIfOpen(window_); }
  OpenWindowGuard(const OpenWindowGuard&) = delete;
  OpenWindowGuard& operator=(const OpenWindowGuard&) = delete;

 private:
  WindowHandle window_;
};

}  // namespace kit
