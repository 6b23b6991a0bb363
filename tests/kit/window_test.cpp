/*
 * Drives the window calls on the headless terminal and compares the cells they leave: borders,
 * titles, lines, shadows, stacking, moving and text output. Drawing calls act on the active
 * window, the one opened or activated last, so the order of calls decides where output lands.
 * Positions passed to them count from the top left of the window's interior, while the checks use
 * screen positions. ScreenCell and SaveScreen are read without a refresh; Text, Row and Attr
 * refresh first and read what the terminal shows. For a refused call the tests expect 0 and, where
 * they check it, the reason in LastError.
 */
#include <gtest/gtest.h>

#include "kit/kit_error.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "kit_fixture.h"

namespace {

using namespace kit;

class WindowTest : public KitTest {
 protected:
  // A screen full of distinct characters, so a wrongly restored cell shows.
  void FillBackground() {
    for (int r = 0; r < kScreenRows; ++r) {
      // The letter depends on r + c, so a cell differs from those beside, above and below it: (5,
      // 21) holds 'a' and (5, 22) holds 'b'. A restore that is off by one row or column therefore
      // fails the comparison.
      for (int c = 0; c < kScreenCols; ++c) PutCell(r, c, static_cast<std::uint8_t>('a' + (r + c) % 26), 0x07);
    }
  }
};

// The glyphs expected for one box type. Top and bottom are separate because the block border uses
// 0xDC above and 0xDF below; one value serves both sides.
struct BoxCase {
  int type;
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, top, bottom, side;
};

TEST_F(WindowTest, EachBoxTypeDrawsItsBorder) {
  const BoxCase cases[] = {
      {kBoxSingle, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3},
      {kBoxDouble, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA},
      {kBoxDoubleVertical, 0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xC4, 0xBA},
      {kBoxDoubleHorizontal, 0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xCD, 0xB3},
      {kBoxBlocks, 0xDC, 0xDC, 0xDF, 0xDF, 0xDC, 0xDF, 0xDB},
  };
  for (const BoxCase& bc : cases) {
    SCOPED_TRACE(bc.type);
    // Corners are inclusive: the border runs along rows 2 and 6 and columns 3 and 12, which leaves
    // rows 3 to 5 and columns 4 to 11 as interior.
    ASSERT_NE(OpenWindow(2, 3, 6, 12, bc.type, 0x1F, 0x17), 0);
    // The four corners, then one cell from the middle of each edge.
    const std::uint8_t expected[][3] = {
        {2, 3, bc.topLeft},   {2, 12, bc.topRight},   {6, 3, bc.bottomLeft}, {6, 12, bc.bottomRight},
        {2, 7, bc.top},       {6, 7, bc.bottom},      {4, 3, bc.side},       {4, 12, bc.side},
    };
    for (const auto& e : expected) {
      EXPECT_EQ(ScreenCell(e[0], e[1]).ch, e[2]) << int(e[0]) << "," << int(e[1]);
      EXPECT_EQ(ScreenCell(e[0], e[1]).attr, 0x1F);
    }
    // The first attribute colours the border, the second the blank interior.
    EXPECT_EQ(ScreenCell(3, 4), (Cell{' ', 0x17}));
    // Interior position (0, 0) is screen cell (3, 4), one in from the corner.
    ASSERT_EQ(WindowPrintAt(0, 0, 0x17, "X"), 1);
    EXPECT_EQ(ScreenCell(3, 4).ch, 'X');
    CloseWindow();
  }
}

TEST_F(WindowTest, BorderlessWindowIsAllInterior) {
  ASSERT_NE(OpenWindow(5, 10, 5, 20, kBoxNone, 0x1F, 0x17), 0);
  WindowGeometry g;
  // Handle 0 asks for the active window. Rows 5 to 5 and columns 10 to 20 give 1 by 11, with
  // nothing taken off for a border.
  ASSERT_EQ(GetWindowGeometry(0, g), 1);
  EXPECT_EQ(g.rows, 1);
  EXPECT_EQ(g.cols, 11);
  WindowWrite("hi");
  EXPECT_EQ(Text(5, 10, 3), "hi ");
  // A title is written into the top border, so a window without one refuses it.
  EXPECT_EQ(WindowTitle("T", TitlePos::kCentre, 0x1F), 0);
  EXPECT_EQ(LastError(), ErrorCode::kNoBorder);
}

TEST_F(WindowTest, RefusedWindowsSetTheErrorCode) {
  struct Case {
    int top, left, bottom, right, box;
    ErrorCode error;
  };
  // Valid rows are 0 to 24 and columns 0 to 79. A border takes a row or column on each side, so a
  // bordered window needs at least three of both: rows 3 to 4 would be border only.
  const Case cases[] = {
      {-1, 0, 5, 5, kBoxSingle, ErrorCode::kInvalidCoordinates},
      {0, 0, 25, 10, kBoxSingle, ErrorCode::kInvalidCoordinates},
      {0, 0, 5, 80, kBoxSingle, ErrorCode::kInvalidCoordinates},
      {6, 0, 5, 10, kBoxSingle, ErrorCode::kInvalidCoordinates},
      {3, 3, 4, 10, kBoxSingle, ErrorCode::kInvalidCoordinates},  // no interior row
      {3, 3, 8, 4, kBoxDouble, ErrorCode::kInvalidCoordinates},   // no interior column
      {3, 3, 8, 10, 6, ErrorCode::kInvalidBoxType},
      {3, 3, 8, 10, -1, ErrorCode::kInvalidBoxType},
  };
  for (const Case& c : cases) {
    // Clears the code left by the case before, which could otherwise pass for this one's.
    SetError(ErrorCode::kNoError);
    EXPECT_EQ(OpenWindow(c.top, c.left, c.bottom, c.right, c.box, 0x07, 0x07), 0);
    EXPECT_EQ(LastError(), c.error) << c.top << "," << c.left << "," << c.bottom << "," << c.right;
    EXPECT_EQ(ActiveWindow(), 0);
  }
  EXPECT_STREQ(ErrorText(ErrorCode::kInvalidCoordinates), "Invalid coordinates");
  EXPECT_NE(OpenWindow(0, 0, 24, 79, kBoxSingle, 0x07, 0x07), 0);  // the whole screen is fine
}

// The middle window is closed while another is above it, so this covers removal from inside the
// stack and not just from the top.
TEST_F(WindowTest, CloseWindowIfOpenClosesOneWindowWhereverItStands) {
  const WindowHandle low = OpenWindow(1, 1, 5, 20, kBoxSingle, 0x1F, 0x1E);
  const WindowHandle middle = OpenWindow(3, 3, 8, 30, kBoxSingle, 0x2F, 0x2E);
  const WindowHandle top = OpenWindow(6, 6, 10, 40, kBoxSingle, 0x3F, 0x3E);
  ASSERT_NE(low, 0);
  ASSERT_NE(middle, 0);
  ASSERT_NE(top, 0);
  EXPECT_TRUE(CloseWindowIfOpen(middle));
  EXPECT_FALSE(WindowIsOpen(middle));
  EXPECT_TRUE(WindowIsOpen(low));
  EXPECT_TRUE(WindowIsOpen(top));
  EXPECT_EQ(Attr(4, 4), 0x1E);  // what the middle window covered is the low window's again
  // A handle already closed and handle 0 both give false, so a caller may close without asking
  // first.
  EXPECT_FALSE(CloseWindowIfOpen(middle));
  EXPECT_FALSE(CloseWindowIfOpen(0));
  EXPECT_TRUE(CloseWindowIfOpen(top));
  // The closed middle window is skipped: activity passes to the next one still open.
  EXPECT_EQ(ActiveWindow(), low);
}

TEST_F(WindowTest, TooManyWindowsIsAMemoryError) {
  // The smallest bordered window, with one interior cell; windows in the same place still count
  // separately towards the limit.
  for (int i = 0; i < kMaxWindows; ++i) ASSERT_NE(OpenWindow(0, 0, 2, 2, kBoxSingle, 7, 7), 0);
  EXPECT_EQ(OpenWindow(0, 0, 2, 2, kBoxSingle, 7, 7), 0);
  EXPECT_EQ(LastError(), ErrorCode::kMemory);
  CloseAllWindows();
  EXPECT_EQ(ActiveWindow(), 0);
  // With nothing open, closing is refused and replaces the earlier memory error with its own code.
  EXPECT_EQ(CloseWindow(), 0);
  EXPECT_EQ(LastError(), ErrorCode::kNoActiveWindow);
}

TEST_F(WindowTest, TitlesSitLeftCentredOrRightAndReplaceEachOther) {
  ASSERT_NE(OpenWindow(0, 10, 4, 29, kBoxSingle, 0x1F, 0x17), 0);  // 20 columns wide
  // Between the corners lie 18 columns, so a title of 2 leaves 8 on each side and starts at column
  // 10 + 1 + 8 = 19.
  WindowTitle("AB", TitlePos::kCentre, 0x4F);
  EXPECT_EQ(Text(0, 10, 20), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4" "AB" "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Attr(0, 19), 0x4F);
  // Only the title's own cells take its attribute; the border next to it keeps 0x1F.
  EXPECT_EQ(Attr(0, 21), 0x1F);
  WindowTitle("AB", TitlePos::kLeftSide, 0x4F);
  EXPECT_EQ(Text(0, 10, 4), "\xDA" "AB\xC4");
  EXPECT_EQ(Text(0, 19, 2), "\xC4\xC4");  // the centred title is gone
  WindowTitle("AB", TitlePos::kRightSide, 0x4F);
  EXPECT_EQ(Text(0, 26, 4), "\xC4" "AB\xBF");
  WindowTitle("[ Help ]", TitlePos::kCentre, 0x4F);
  // The shorter title must also wipe the brackets of the longer one it replaces.
  WindowTitle("Help", TitlePos::kCentre, 0x4F);
  EXPECT_EQ(Text(0, 10, 20), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4" "Help" "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  WindowTitle(std::string(30, 'x'), TitlePos::kCentre, 0x4F);  // cut between the corners
  EXPECT_EQ(Text(0, 10, 20), "\xDA" + std::string(18, 'x') + "\xBF");
}

TEST_F(WindowTest, BorderTextStaysWhenTheTitleChanges) {
  ASSERT_NE(OpenWindow(3, 8, 21, 71, kBoxSingle, 0x21, 0x21), 0);
  // The offset counts from the corner: corner at column 8, line at 9, text from 10.
  WindowBorderText(BorderSide::kBottom, 2, "ESC=Exit", 0x21);
  WindowTitle("Help", TitlePos::kCentre, 0x21);
  EXPECT_EQ(Text(21, 8, 11), "\xC0\xC4" "ESC=Exit\xC4");
  // A move by one row up, so the old and new places overlap in all but one row. The border text
  // and the title must travel along: the title of 4 in 62 columns starts at 8 + 1 + 29 = 38.
  ASSERT_EQ(MoveWindow(2, 8), 1);
  EXPECT_EQ(Text(20, 10, 8), "ESC=Exit");
  EXPECT_EQ(Text(2, 38, 4), "Help");
  EXPECT_EQ(Text(21, 8, 11), std::string(11, ' '));  // the old bottom row is uncovered
}

// The joint depends on both the side border and the line: a double side takes 0xC7 for a single
// line and 0xCC for a double one.
TEST_F(WindowTest, LinesJoinTheSideBorders) {
  struct Case {
    int box;
    bool doubleLine;
    std::uint8_t left, line, right;
  };
  const Case cases[] = {
      {kBoxSingle, false, 0xC3, 0xC4, 0xB4},           {kBoxDouble, false, 0xC7, 0xC4, 0xB6},
      {kBoxDoubleVertical, false, 0xC7, 0xC4, 0xB6},   {kBoxDoubleHorizontal, false, 0xC3, 0xC4, 0xB4},
      {kBoxDouble, true, 0xCC, 0xCD, 0xB9},            {kBoxSingle, true, 0xC6, 0xCD, 0xB5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ASSERT_NE(OpenWindow(0, 0, 24, 79, c.box, 0x74, 0x70), 0);
    // Interior row 20 is screen row 21, since the top border takes row 0.
    ASSERT_EQ(WindowLine(20, 0x74, c.doubleLine), 1);
    WindowTitle("Title", TitlePos::kCentre, 0x4F);  // redrawing the border keeps the joints
    EXPECT_EQ(ScreenCell(21, 0), (Cell{c.left, 0x74}));
    EXPECT_EQ(ScreenCell(21, 40), (Cell{c.line, 0x74}));
    EXPECT_EQ(ScreenCell(21, 79), (Cell{c.right, 0x74}));
    EXPECT_EQ(ScreenCell(20, 0).ch, ScreenCell(22, 0).ch);  // plain side border above and below
    CloseWindow();
  }
  ASSERT_NE(OpenWindow(5, 5, 9, 14, kBoxNone, 0x70, 0x70), 0);
  // Without a border there is nothing to join, so the line fills the 10 columns from 5 to 14 and
  // stops; the cells on either side stay blank.
  WindowLine(2, 0x74);
  EXPECT_EQ(Text(7, 4, 12), " " + std::string(10, '\xC4') + " ");
  // The window has rows 0 to 4.
  EXPECT_EQ(WindowLine(5, 0x74), 0);
  EXPECT_EQ(LastError(), ErrorCode::kInvalidCoordinates);
}

TEST_F(WindowTest, LinesDrawnOneByOneMeetInJunctions) {
  // A grid as the hex display draws it, in a borderless window at (1, 2).
  ASSERT_NE(OpenWindow(1, 2, 23, 78, kBoxNone, 0x70, 0x71), 0);
  // A length of 75 from column 0 ends at column 74, so these lines stop just short of the vertical
  // one at column 75. That is why (0, 75) and (2, 75) are expected as a plain 0xB3 and not as a
  // joint.
  for (int row : {0, 2, 19}) ASSERT_EQ(WindowHorizontalLine(row, 0, 75, 0x70), 1);
  // Each line runs from row 0 to row 19. Where it crosses or touches a horizontal line the glyph
  // follows the arms that meet: 0xDA at (0, 0) with right and down, 0xC5 at (2, 6) with all four.
  for (int col : {0, 6, 56, 75}) ASSERT_EQ(WindowVerticalLine(0, col, 20, 0x70), 1);
  // The interior has columns 0 to 76, so the line ends there. It runs directly below the grid but
  // has no arm upwards, so (19, 0) stays the corner 0xC0.
  WindowHorizontalLine(20, 0, 200, 0x74);  // cut at the edge
  WindowPrintAt(10, 30, 0x71, "x");
  WindowVerticalLine(9, 30, 3, 0x70, true);  // over text, and meeting nothing
  WindowHorizontalLine(15, 20, 20, 0x70);
  WindowVerticalLine(14, 25, 3, 0x70, true);  // a double line across a single one
  struct Expect {
    int row, col;  // inside the window
    std::uint8_t ch;
  };
  const Expect cells[] = {
      {0, 0, 0xDA},  {0, 3, 0xC4},  {0, 6, 0xC2},  {0, 74, 0xC4}, {0, 75, 0xB3},  {2, 0, 0xC3},
      {2, 6, 0xC5},  {2, 56, 0xC5}, {2, 75, 0xB3}, {10, 6, 0xB3}, {19, 0, 0xC0},  {19, 6, 0xC1},
      {1, 3, ' '},   {20, 76, 0xC4}, {10, 30, 0xBA}, {9, 30, 0xBA}, {15, 25, 0xD7}, {14, 25, 0xBA},
  };
  for (const Expect& e : cells) EXPECT_EQ(Text(1 + e.row, 2 + e.col, 1)[0], static_cast<char>(e.ch)) << e.row << "," << e.col;
  EXPECT_EQ(Attr(1 + 20, 2 + 5), 0x74);
  // A line that starts inside is cut at the bottom and succeeds; one that starts outside, at row
  // 23 or column 77, is refused.
  EXPECT_EQ(WindowVerticalLine(21, 0, 5, 0x70), 1);
  EXPECT_EQ(WindowVerticalLine(23, 0, 5, 0x70), 0);
  EXPECT_EQ(LastError(), ErrorCode::kInvalidCoordinates);
  EXPECT_EQ(WindowHorizontalLine(0, 77, 1, 0x70), 0);
}

TEST_F(WindowTest, ShadowFallsTwoColumnsRightAndOneRowBelowAndGoesWithTheWindow) {
  FillBackground();
  const ScreenCopy before = SaveScreen();
  ASSERT_NE(OpenWindow(5, 10, 8, 20, kBoxSingle, 0x1F, 0x17), 0);
  ASSERT_EQ(WindowShadow(0x08), 1);
  // A shadow changes the attribute and keeps the character below it. The copy is stored row by
  // row, hence the index r * kScreenCols + c.
  auto shaded = [&](int r, int c) {
    Cell now = ScreenCell(r, c), was = before[static_cast<std::size_t>(r * kScreenCols + c)];
    return now.ch == was.ch && now.attr == 0x08;
  };
  // The window ends at row 8 and column 20, so the shadow takes columns 21 and 22 from row 6 down
  // to row 9.
  for (int r = 6; r <= 9; ++r) {
    EXPECT_TRUE(shaded(r, 21)) << r;
    EXPECT_TRUE(shaded(r, 22)) << r;
    EXPECT_EQ(ScreenCell(r, 23).attr, 0x07);
  }
  for (int c = 12; c <= 22; ++c) EXPECT_TRUE(shaded(9, c)) << c;
  // Just outside the shadow: left of where its bottom strip begins, beside the window's top row,
  // and one row below the strip.
  EXPECT_EQ(ScreenCell(9, 11).attr, 0x07);
  EXPECT_EQ(ScreenCell(5, 21).attr, 0x07);
  EXPECT_EQ(ScreenCell(10, 15).attr, 0x07);
  CloseWindow();
  EXPECT_EQ(SaveScreen(), before);
}

TEST_F(WindowTest, ShadowAtTheScreenEdgeIsCut) {
  FillBackground();
  const ScreenCopy before = SaveScreen();
  ASSERT_NE(OpenWindow(20, 70, 24, 79, kBoxSingle, 0x1F, 0x17), 0);
  // The window ends in the last row and column, so the whole shadow falls off the screen. That
  // still counts as success, and closing must not put anything back in the wrong cells.
  EXPECT_EQ(WindowShadow(0x08), 1);
  CloseWindow();
  EXPECT_EQ(SaveScreen(), before);
}

TEST_F(WindowTest, ClosingRestoresWhatEachWindowCovered) {
  FillBackground();
  const ScreenCopy s0 = SaveScreen();
  WindowHandle a = OpenWindow(2, 2, 12, 40, kBoxDouble, 0x1F, 0x17);
  WindowWrite("first window");
  WindowShadow(0x08);
  const ScreenCopy s1 = SaveScreen();
  // Overlaps both the first window and its shadow, which reaches columns 41 and 42, so closing it
  // has to bring back both and not just the background.
  WindowHandle b = OpenWindow(8, 30, 20, 60, kBoxSingle, 0x4F, 0x47);
  WindowWrite("second");
  WindowShadow(0x08);
  EXPECT_NE(a, b);
  EXPECT_EQ(ActiveWindow(), b);
  CloseWindow();
  EXPECT_EQ(SaveScreen(), s1);
  EXPECT_EQ(ActiveWindow(), a);
  CloseWindow();
  EXPECT_EQ(SaveScreen(), s0);
  EXPECT_EQ(ActiveWindow(), 0);
}

TEST_F(WindowTest, ActivatingBringsAWindowToTheTopIntact) {
  FillBackground();
  const ScreenCopy s0 = SaveScreen();
  WindowHandle a = OpenWindow(2, 2, 10, 30, kBoxSingle, 0x1F, 0x17);  // 7 rows of 27
  WindowShadow(0x08);
  // Each string fills a row exactly. The wrap waits for the next character, so each further call
  // starts on a new row, and the cursor ends up after row 4.
  for (int i = 0; i < 5; ++i) WindowWrite("AAAAAAAAAAAAAAAAAAAAAAAAAAA");
  WindowHandle b = OpenWindow(5, 20, 15, 50, kBoxDouble, 0x4F, 0x47);  // 9 rows of 29
  for (int i = 0; i < 9; ++i) WindowWrite("BBBBBBBBBBBBBBBBBBBBBBBBBBBBB");
  WindowHandle c = OpenWindow(12, 5, 20, 25, kBoxSingle, 0x2F, 0x27);
  WindowWrite("C");
  const ScreenCopy withAll = SaveScreen();

  // Raises the lowest of three overlapping windows; the other two must keep their order and their
  // hidden contents.
  ASSERT_EQ(ActivateWindow(a), 1);
  EXPECT_EQ(ActiveWindow(), a);
  EXPECT_EQ(ScreenCell(7, 25), (Cell{'A', 0x17}));  // where b covered a
  EXPECT_EQ(ScreenCell(12, 22), (Cell{0xC4, 0x2F}));  // c is still above b
  WindowWrite("z");  // output goes to a, now on top: row 5, column 0

  // Bringing b and c back in their old order gives the old picture, but for a's new letter.
  ASSERT_EQ(ActivateWindow(b), 1);
  ASSERT_EQ(ActivateWindow(c), 1);
  ScreenCopy expect = withAll;
  // Interior row 5, column 0 of a window at (2, 2) is screen cell (2 + 1 + 5, 2 + 1) = (8, 3).
  expect[8 * kScreenCols + 3] = Cell{'z', 0x17};
  EXPECT_EQ(SaveScreen(), expect);

  // Closing everything from the top gives back the background.
  CloseWindow();
  CloseWindow();
  CloseWindow();
  EXPECT_EQ(SaveScreen(), s0);
  // The handle of a closed window can't be activated.
  EXPECT_EQ(ActivateWindow(a), 0);
  EXPECT_EQ(LastError(), ErrorCode::kNoActiveWindow);
}

TEST_F(WindowTest, MoveTakesContentsAndUncoversTheOldPlace) {
  FillBackground();
  const ScreenCopy s0 = SaveScreen();
  ASSERT_NE(OpenWindow(3, 8, 6, 20, kBoxSingle, 0x1F, 0x17), 0);
  WindowWrite("moved");
  // The new position is that of the top left corner, so the text, first in the interior, lands at
  // (11, 41).
  ASSERT_EQ(MoveWindow(10, 40), 1);
  EXPECT_EQ(Text(11, 41, 5), "moved");
  for (int r = 3; r <= 6; ++r) {
    for (int c = 8; c <= 20; ++c) EXPECT_EQ(ScreenCell(r, c), s0[static_cast<std::size_t>(r * kScreenCols + c)]);
  }
  // Four rows from row 22 would end at row 25. The refused move must leave the window where it
  // was.
  EXPECT_EQ(MoveWindow(22, 40), 0);  // would leave the screen
  EXPECT_EQ(LastError(), ErrorCode::kInvalidCoordinates);
  EXPECT_EQ(Text(11, 41, 5), "moved");
  // After a move, closing has to restore what lies under the new place, not the old one.
  CloseWindow();
  EXPECT_EQ(SaveScreen(), s0);
}

TEST_F(WindowTest, TextWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  ASSERT_NE(OpenWindow(0, 0, 2, 4, kBoxNone, 0x07, 0x17), 0);  // 3 rows of 5
  WindowWrite("abcdeFGHIJklmno");  // fills the window exactly: no scroll yet
  EXPECT_EQ(Text(0, 0, 5), "abcde");
  EXPECT_EQ(Text(2, 0, 5), "klmno");
  int r = 0, c = 0;
  // The wrap is still pending, so the column is 5, one past the last. A caller can therefore get a
  // column that is no valid cell.
  WindowWhere(r, c);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(c, 5);
  // This character carries out the pending wrap, and as row 2 is the last, the window scrolls by
  // one.
  WindowWrite("p");
  EXPECT_EQ(Text(0, 0, 5), "FGHIJ");
  EXPECT_EQ(Text(2, 0, 5), "p    ");
  EXPECT_EQ(Attr(2, 4), 0x17);  // the new row is blank in the text attribute
  WindowClear();
  // Four lines in three rows: the last newline scrolls "1" away.
  WindowWrite("1\n2\n3\n4");
  EXPECT_EQ(Text(0, 0, 1) + Text(1, 0, 1) + Text(2, 0, 1), "234");
  // A carriage return goes back to column 0 of the same row, so X overwrites the 4.
  WindowWrite("\rX");
  EXPECT_EQ(Text(2, 0, 1), "X");
  // The window is borderless at (0, 0), so screen and window positions are the same here.
  EXPECT_EQ(GetCursorPos().row, 2);
  EXPECT_EQ(GetCursorPos().col, 1);
}

TEST_F(WindowTest, WordWrapMovesWholeWords) {
  struct Case {
    bool wordWrap;
    const char* text;
    const char* rows[3];
  };
  // In the first case "hello " takes 6 of 10 columns and "world" needs 5, so the word moves down
  // whole. Without word wrap the same text breaks after "worl". A word longer than a row can't be
  // kept whole and breaks at the edge.
  const Case cases[] = {
      {true, "hello world again", {"hello     ", "world     ", "again     "}},
      {false, "hello world again", {"hello worl", "d again   ", "          "}},
      {true, "0123456789 abc", {"0123456789", "abc       ", "          "}},   // blank at the break dropped
      {true, "abcdefghijklmno", {"abcdefghij", "klmno     ", "          "}},  // longer than a row
      {true, "ab\ncdefghijk lm", {"ab        ", "cdefghijk ", "lm        "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_NE(OpenWindow(0, 0, 4, 11, kBoxSingle, 0x07, 0x07), 0);  // 3 rows of 10
    SetWordWrap(c.wordWrap);
    WindowWrite(c.text);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Text(1 + r, 1, 10), c.rows[r]) << r;
    CloseWindow();
  }
  ASSERT_NE(OpenWindow(0, 0, 4, 11, kBoxSingle, 0x07, 0x07), 0);
  SetWordWrap(true);
  WindowWrite("hello ");
  // Four columns are left after "hello ", so "worl" would fit and only the d runs over; the whole
  // word must still end up on the next row.
  WindowWrite("world");  // a word begun by a later call still moves whole
  EXPECT_EQ(Text(2, 1, 5), "world");
}

TEST_F(WindowTest, PrintAtKeepsTheCursorAndGotoMovesIt) {
  ASSERT_NE(OpenWindow(4, 10, 9, 20, kBoxSingle, 0x1F, 0x17), 0);  // 4 rows of 9
  // The interior starts at (5, 11), so (1, 2) is screen cell (6, 13).
  ASSERT_EQ(WindowGoto(1, 2), 1);
  EXPECT_EQ(GetCursorPos().row, 6);
  EXPECT_EQ(GetCursorPos().col, 13);
  // Columns 5 to 8 hold the first four digits; the rest is dropped rather than wrapped, and the
  // border at column 20 stays.
  WindowPrintAt(3, 5, 0x4E, "0123456789");
  WindowPrintAt(0, 0, 0x4E, "ab\ncd");
  EXPECT_EQ(Text(8, 16, 5), "0123\xB3");  // cut at the right edge
  EXPECT_EQ(Text(6, 11, 2), "cd");
  EXPECT_EQ(Attr(8, 16), 0x4E);
  int r = 0, c = 0;
  // Neither print moved the cursor from where WindowGoto put it.
  WindowWhere(r, c);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 2);
  // Sets the attribute for later writes; WindowPrintAt brings its own.
  SetWindowAttr(0x70);
  EXPECT_EQ(WindowAttr(), 0x70);
  WindowWrite("x");
  EXPECT_EQ(ScreenCell(6, 13), (Cell{'x', 0x70}));
  // Row 4 and column 9 are each one past the interior's 4 rows of 9.
  EXPECT_EQ(WindowGoto(4, 0), 0);
  EXPECT_EQ(WindowPrintAt(0, 9, 0x07, "x"), 0);
}

TEST_F(WindowTest, ScreenCopyPutsBackEveryCell) {
  FillBackground();
  OpenWindow(3, 3, 10, 30, kBoxSingle, 0x1F, 0x17);
  const ScreenCopy copy = SaveScreen();
  // Blanks the whole screen, the open window's cells included, so whatever matches afterwards
  // comes from the copy.
  ClearScreen(0x07);
  EXPECT_EQ(Row(5), std::string(80, ' '));
  RestoreScreen(copy);
  EXPECT_EQ(SaveScreen(), copy);
  // Read through the terminal as well, to show that the restored cells reach it on the next
  // refresh.
  EXPECT_EQ(Text(3, 3, 1), "\xDA");
}

}  // namespace
