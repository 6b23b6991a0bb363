// Which part of the screen a terminal smaller than 80x25 shows, and what the kit tells it.
#include "kit/pan_view.h"

#include <gtest/gtest.h>

#include "kit/window.h"
#include "kit_fixture.h"

namespace {

using namespace kit;

// One call of PanView: what the frame holds, the size of the view, the origin it had and the
// origin it must get.
struct PanCase {
  const char* name;
  ScreenArea focus;
  bool cursorShown;
  CursorPos cursor;
  int rows, cols;
  ViewOrigin before, expected;
};

// Edges are inclusive, so a far edge at row 23 in a view of 18 rows needs origin 23 - 17 = 6, and
// column 77 in 60 columns needs 77 - 59 = 18. The window is placed first and a shown cursor after
// it: the window at (2, 2) is too large and gives origin (2, 2), which ends at row 19 and column
// 61, so the cursor at (21, 70) pushes it on to (4, 11).
TEST(PanView, KeepsTheActiveWindowAndTheCursorInViewMovingAsLittleAsItCan) {
  const PanCase cases[] = {
      {"a view as large as the screen never moves", {18, 50, 23, 77}, true, {22, 70}, 25, 80, {0, 0}, {0, 0}},
      {"a window in view leaves the view alone", {7, 24, 16, 50}, false, {}, 20, 60, {2, 0}, {2, 0}},
      {"a window below and right is brought in up to its far edges",
       {18, 50, 23, 77},
       false,
       {},
       18,
       60,
       {0, 0},
       {6, 18}},
      {"a window above and left is brought in at its near edges",
       {1, 2, 5, 30},
       false,
       {},
       18,
       60,
       {6, 18},
       {1, 2}},
      {"a window larger than the view shows its top left", {0, 0, 24, 79}, false, {}, 24, 80, {1, 0}, {0, 0}},
      {"a shown cursor outside the window's part in view wins",
       {2, 2, 23, 77},
       true,
       {21, 70},
       18,
       60,
       {0, 0},
       {4, 11}},
      {"a hidden cursor does not move the view", {2, 2, 23, 77}, false, {21, 70}, 18, 60, {0, 0}, {2, 2}},
      {"without a window the cursor alone counts", {}, true, {24, 79}, 10, 40, {0, 0}, {15, 40}},
      {"a view kept past the screen is pulled back", {}, false, {}, 20, 70, {9, 30}, {5, 10}},
  };
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.name);
    Frame frame;
    frame.focus = c.focus;
    frame.cursor = c.cursor;
    frame.cursorVisible = c.cursorShown;
    EXPECT_EQ(PanView(frame, c.rows, c.cols, c.before), c.expected);
  }
}

class FocusTest : public KitTest {};

// The window opened last is active until another is activated, so the focus goes from the third
// window back to the menu. Focus is read straight from the terminal, hence the explicit Refresh
// before the checks.
TEST_F(FocusTest, TheTerminalIsToldWhichWindowIsActive) {
  Refresh();
  // A negative top stands for no active window.
  EXPECT_LT(term_.Focus().top, 0);
  OpenWindow(0, 0, 24, 79, kBoxSingle, 0x07, 0x07);
  WindowHandle menu = OpenWindow(7, 24, 16, 50, kBoxSingle, 0x07, 0x07);
  OpenWindow(13, 44, 17, 65, kBoxSingle, 0x07, 0x07);
  Refresh();
  EXPECT_EQ(term_.Focus().top, 13);
  EXPECT_EQ(term_.Focus().right, 65);
  ActivateWindow(menu);
  Refresh();
  EXPECT_EQ(term_.Focus().top, 7);
  EXPECT_EQ(term_.Focus().left, 24);
  EXPECT_EQ(term_.Focus().bottom, 16);
  EXPECT_EQ(term_.Focus().right, 50);
}

}  // namespace
