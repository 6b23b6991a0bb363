// Windows on the virtual screen. A window is opened with its outer rectangle in screen coordinates
// (border included), a box type and two attributes; it keeps its own picture and what it covers,
// so closing it puts back exactly what was below and activating it brings it to the top intact.
// The active window is always the topmost one, and every output call below works on it. Positions
// inside a window count from its first interior row and column (row 0, column 0).
// Calls return 1 (or a handle) on success and 0 on failure with the kit error code set.
#pragma once
#include <cstdint>
#include <string_view>

namespace kit {

using WindowHandle = int;  // 0 = no window

// Box types.
inline constexpr int kBoxSingle = 0;
inline constexpr int kBoxDouble = 1;
inline constexpr int kBoxDoubleVertical = 2;    // double vertical, single horizontal lines
inline constexpr int kBoxDoubleHorizontal = 3;  // single vertical, double horizontal lines
inline constexpr int kBoxBlocks = 4;            // solid half blocks
inline constexpr int kBoxNone = 5;              // no border: the whole rectangle is interior

inline constexpr int kMaxWindows = 64;  // one more is refused with kMemory

enum class TitlePos { kLeftSide, kCentre, kRightSide };
enum class BorderSide { kTop, kBottom };

struct WindowGeometry {
  int top = 0, left = 0, bottom = 0, right = 0;  // outer rectangle, screen coordinates
  bool border = false;
  int rows = 0, cols = 0;                        // interior size
  int interiorTop = 0, interiorLeft = 0;         // screen position of interior (0, 0)
};

// Opens a window and makes it active. Errors: kInvalidBoxType, kInvalidCoordinates (outside the
// screen, reversed, or no interior cell left inside the border), kMemory (too many windows).
// The interior is cleared in textAttr, the cursor put at (0, 0); word wrap is off.
WindowHandle OpenWindow(int top, int left, int bottom, int right, int boxType, int borderAttr,
                        int textAttr);
// Closes the active window (and its shadow), restoring what it covered; the window below becomes
// active and its recorded help category, if not 0, becomes current. Error: kNoActiveWindow.
int CloseWindow();
// Closes the window wherever it stands (brought to the top first, so the windows above it stay);
// nothing when the handle names no open window (0 included). True when it closed one.
bool CloseWindowIfOpen(WindowHandle handle);
// Closes every window, topmost first.
void CloseAllWindows();
// Brings a window to the top and makes it active (redrawn whole, shadow included); its recorded
// help category, if not 0, becomes current. Error: kNoActiveWindow for an unknown handle.
int ActivateWindow(WindowHandle handle);
// The active window's handle, 0 when none is open.
WindowHandle ActiveWindow();
// Whether a handle names an open window.
bool WindowIsOpen(WindowHandle handle);
// Outer rectangle and interior of an open window (the active one for handle 0).
int GetWindowGeometry(WindowHandle handle, WindowGeometry& out);

// Moves the active window so that its top-left corner is at (top, left); its size, contents and
// shadow go with it. Error: kInvalidCoordinates when it would leave the screen.
int MoveWindow(int top, int left);
// Puts a title into the top border, replacing an earlier title; cut to the border's width.
// Error: kNoBorder.
int WindowTitle(std::string_view text, TitlePos pos, int attr);
// Writes a text into the top or bottom border starting at column col of the window (the corner is
// column 0); it stays there until the window closes. Error: kNoBorder.
int WindowBorderText(BorderSide side, int col, std::string_view text, int attr);
// Draws a horizontal line across interior row row; with a border its ends are joined to the side
// borders by junction characters. doubleLine picks the double line. Error: kInvalidCoordinates.
int WindowLine(int row, int attr, bool doubleLine = false);
// Draws a line of length cells from interior (row, col), rightwards or downwards, cut at the
// interior's edge. Where it meets or crosses a line drawn before (by these two calls or any line
// character already there) the cell shows the junction: a grid drawn line by line gets its
// corners, tees and crossings. Error: kInvalidCoordinates when (row, col) is outside the interior.
int WindowHorizontalLine(int row, int col, int length, int attr, bool doubleLine = false);
int WindowVerticalLine(int row, int col, int length, int attr, bool doubleLine = false);
// Gives the active window a shadow in attr: two columns to its right, one row below it (the
// characters there keep showing, in attr); removed when the window closes.
int WindowShadow(int attr);

// Text output at the window's cursor in its text attribute. '\n' starts a new line at column 0,
// '\r' returns to column 0; a line that reaches the right edge wraps (with word wrap on, a word that
// would cross the edge moves whole to the next line, and a blank at a line break is dropped); text
// below the last row scrolls the interior up. Other bytes show as their glyph.
int WindowWrite(std::string_view text);
// Word wrap for WindowWrite in the active window.
int SetWordWrap(bool on);
// Writes text at interior (row, col) in attr without moving the cursor; '\n' continues at column 0
// of the next row; text is cut at the right edge and below the last row.
int WindowPrintAt(int row, int col, int attr, std::string_view text);
// Writes count copies of ch at interior (row, col) in attr, cut at the right edge; cursor unmoved.
int WindowFillAt(int row, int col, int attr, std::uint8_t ch, int count);
// Moves the window's text cursor (and the hardware cursor). Error: kInvalidCoordinates.
int WindowGoto(int row, int col);
// The window's text cursor; col may equal the interior width after the last column was written.
int WindowWhere(int& row, int& col);
// The text attribute used by WindowWrite and WindowClear.
int SetWindowAttr(int attr);
int WindowAttr();  // -1 when no window is open
// Clears the interior in the text attribute and puts the cursor at (0, 0).
int WindowClear();

// The help category recorded for a window (see help.h); 0 = none.
int SetWindowHelpCategory(WindowHandle handle, std::uint16_t category);
std::uint16_t WindowHelpCategory(WindowHandle handle);

}  // namespace kit
