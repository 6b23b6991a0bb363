/*
 * Keeps one grid of cells, the cursor and a changed flag as shared state. Cell writers fetch the
 * grid through MutableScreen, which raises the flag, and the cursor setters raise it themselves.
 * TakeScreenChanged reads and lowers it, which lets a refresh skip a screen that was not touched.
 */
#include "kit/screen.h"

#include <algorithm>

#include "kit/kit_state.h"

namespace kit {
namespace {

ScreenCells g_screen{};
CursorPos g_cursor;
bool g_cursorVisible = true;
bool g_changed = true;

bool OnScreen(int row, int col) { return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols; }

}  // namespace

namespace detail {
// The flag goes up when the reference is handed out, not when a cell is written, so fetch it again
// after a refresh instead of keeping it.
ScreenCells& MutableScreen() {
  g_changed = true;
  return g_screen;
}
bool TakeScreenChanged() {
  bool was = g_changed;
  g_changed = false;
  return was;
}
void MarkScreenChanged() { g_changed = true; }
void ResetScreenState() {
  g_screen.fill(Cell{});
  g_cursor = CursorPos{};
  g_cursorVisible = true;
  g_changed = true;
}
}  // namespace detail

const ScreenCells& Screen() { return g_screen; }

Cell ScreenCell(int row, int col) {
  if (!OnScreen(row, col)) return Cell{};
  return g_screen[static_cast<std::size_t>(row * kScreenCols + col)];
}

void PutCell(int row, int col, std::uint8_t ch, int attr) {
  if (!OnScreen(row, col)) return;
  detail::MutableScreen()[static_cast<std::size_t>(row * kScreenCols + col)] =
      Cell{ch, static_cast<std::uint8_t>(attr)};
}

void ClearScreen(int attr) { detail::MutableScreen().fill(Cell{' ', static_cast<std::uint8_t>(attr)}); }

ScreenCopy SaveScreen() { return g_screen; }
void RestoreScreen(const ScreenCopy& copy) { detail::MutableScreen() = copy; }

void SetCursorPos(int row, int col) {
  g_cursor.row = std::clamp(row, 0, kScreenRows - 1);
  g_cursor.col = std::clamp(col, 0, kScreenCols - 1);
  g_changed = true;
}
CursorPos GetCursorPos() { return g_cursor; }
void SetCursorVisible(bool visible) {
  g_cursorVisible = visible;
  g_changed = true;
}
bool CursorVisible() { return g_cursorVisible; }

}  // namespace kit
