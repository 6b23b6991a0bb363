// The virtual 80x25 text screen: cells of a code page byte and a PC attribute byte (background in
// the high nibble, foreground in the low one), plus the hardware cursor. Windows draw here; the
// terminal shows it on Refresh (and before every key wait).
#pragma once
#include <array>
#include <cstdint>

namespace kit {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenCols;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 2, "a cell is the character byte and the attribute byte");

// Row-major: cell (row, col) is at row * kScreenCols + col.
using ScreenCells = std::array<Cell, kScreenCells>;
// A whole-screen copy, as the shell saves it around a DOS shell.
using ScreenCopy = ScreenCells;

// The screen's cells as they stand.
const ScreenCells& Screen();
// One cell; positions outside the screen read as a blank in attribute 0x07.
Cell ScreenCell(int row, int col);
// Writes one cell directly (outside any window); positions outside the screen are ignored.
void PutCell(int row, int col, std::uint8_t ch, int attr);
// Fills the whole screen with blanks in attr, under and over any windows (they are not told).
void ClearScreen(int attr);
// A copy of every cell, and putting such a copy back (windows are not told).
ScreenCopy SaveScreen();
void RestoreScreen(const ScreenCopy& copy);

// The hardware cursor, in screen coordinates. Window output and WindowGoto move it to the active
// window's text cursor; nothing else does.
struct CursorPos {
  int row = 0;
  int col = 0;
};
void SetCursorPos(int row, int col);  // clamped to the screen
CursorPos GetCursorPos();
void SetCursorVisible(bool visible);
bool CursorVisible();

}  // namespace kit
