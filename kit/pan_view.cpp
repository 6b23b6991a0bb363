#include "kit/pan_view.h"

#include <algorithm>

namespace kit {
namespace {

// Moves origin (the first shown position) the least that shows lo..hi in a view of size view; a
// span larger than the view shows its start.
void Bring(int& origin, int lo, int hi, int view) {
  if (hi - lo + 1 > view || lo < origin) {
    origin = lo;
  } else if (hi >= origin + view) {
    origin = hi - view + 1;
  }
}

}  // namespace

ViewOrigin PanView(const Frame& frame, int viewRows, int viewCols, ViewOrigin previous) {
  const int rows = std::clamp(viewRows, 1, kScreenRows);
  const int cols = std::clamp(viewCols, 1, kScreenCols);
  ViewOrigin at = previous;
  const ScreenArea& f = frame.focus;
  if (f.top >= 0 && f.left >= 0 && f.bottom >= f.top && f.right >= f.left) {
    Bring(at.row, f.top, f.bottom, rows);
    Bring(at.col, f.left, f.right, cols);
  }
  if (frame.cursorVisible) {
    Bring(at.row, frame.cursor.row, frame.cursor.row, rows);
    Bring(at.col, frame.cursor.col, frame.cursor.col, cols);
  }
  at.row = std::clamp(at.row, 0, kScreenRows - rows);
  at.col = std::clamp(at.col, 0, kScreenCols - cols);
  return at;
}

}  // namespace kit
