// Which part of the 80x25 screen a terminal smaller than it shows. The view moves as little as it
// can: first so that the window being worked in is inside it (or, when that window is larger than
// the view, so that its top-left part is), then so that the cursor is, while the cursor is shown.
#pragma once
#include "kit/terminal.h"

namespace kit {

struct ViewOrigin {
  int row = 0;  // screen row shown on the terminal's first line
  int col = 0;
  friend bool operator==(const ViewOrigin&, const ViewOrigin&) = default;
};

// The origin for a view of viewRows x viewCols (each at most the screen's size, at least 1), moved
// from where it stood before.
ViewOrigin PanView(const Frame& frame, int viewRows, int viewCols, ViewOrigin previous);

}  // namespace kit
