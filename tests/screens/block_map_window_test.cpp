#include "screens/block_map_window.h"

#include "link/adaptor_protocol.h"
#include "link/person_terms.h"
#include "tests/link/link_fixture.h"

namespace linktest {
namespace {

// Screen position of interior (row, col) of the map window.
kit::Cell MapCell(int row, int col) { return kit::ScreenCell(screens::kMapTop + 1 + row, screens::kMapLeft + 1 + col); }

std::string MapText(int row, int col, int len) {
  std::string s;
  for (int i = 0; i < len; ++i) s += static_cast<char>(MapCell(row, col + i).ch);
  return s;
}

using BlockMapTest = LinkTest;

TEST_F(BlockMapTest, OpenDrawsTheFrameHeadingsAndLabels) {
  s.BlockState[5] = 3;
  zlink::ProgressOpen(s, zlink::RunPhase::kReading);
  EXPECT_FALSE(kit::CursorVisible());
  kit::WindowGeometry g;
  ASSERT_EQ(kit::GetWindowGeometry(0, g), 1);
  EXPECT_EQ(g.top, 2);
  EXPECT_EQ(g.left, 22);
  EXPECT_EQ(g.bottom, 20);
  EXPECT_EQ(g.right, 57);
  EXPECT_EQ(kit::ScreenCell(2, 22).ch, 0xC9);  // double-line box
  EXPECT_EQ(kit::ScreenCell(20, 57).ch, 0xBC);
  EXPECT_EQ(kit::ScreenCell(2, 22).attr, 0x1F);
  // " Reading from ZEL " or "Reading from ZEL", centred in the 34-column top border.
  std::string top;
  for (int c = 23; c < 57; ++c) top += static_cast<char>(kit::ScreenCell(2, c).ch);
  const std::size_t at = top.find("Reading from ZEL");
  ASSERT_NE(at, std::string::npos) << top;
  EXPECT_LE(std::abs(static_cast<int>(at) - (34 - 16) / 2), 1);
  EXPECT_EQ(kit::ScreenCell(2, 23 + static_cast<int>(at)).attr, 0x1F);

  EXPECT_EQ(MapText(0, 2, 32), "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(MapCell(0, 2).attr, 0x1E);
  // Each row maps 512 bytes (32 blocks of 16); its label is the high byte of its first offset.
  const char* const labels[16] = {"00", "02", "04", "06", "08", "0A", "0C", "0E",
                                  "10", "12", "14", "16", "18", "1A", "1C", "1E"};
  for (int row = 1; row <= 16; ++row) {
    EXPECT_EQ(MapText(row, 0, 2), labels[row - 1]) << row;
    EXPECT_EQ(MapCell(row, 1).attr, 0x1E);
    EXPECT_EQ(MapCell(row, 5).attr, 0x1E);
  }
  for (std::int16_t state : s.BlockState) ASSERT_EQ(state, -1);
  zlink::ProgressClose(s);
}

TEST_F(BlockMapTest, ABlockOnlyRises) {
  struct Case {
    std::vector<int> marks;
    int state;
    std::uint8_t ch;
  } cases[] = {
      {{0}, 0, 0xB0},     {{1}, 1, 0xB1},    {{2}, 2, 0xB2},       {{3}, 3, 0xFB}, {{4}, 4, 'X'},
      {{3, 1}, 3, 0xFB},  {{1, 2}, 2, 0xB2}, {{1, 4, 3}, 4, 'X'},  {{2, 2}, 2, 0xB2},
  };
  zlink::ProgressOpen(s, zlink::RunPhase::kReading);
  int block = 0;
  for (const Case& c : cases) {
    // Blocks spread over the map: the first and last offsets of a block name the same cell.
    const int offset = block * 16 + (block % 2 ? 15 : 0);
    for (int m : c.marks) zlink::ProgressMark(s, m, offset);
    EXPECT_EQ(s.BlockState[block], c.state) << block;
    const kit::Cell cell = MapCell(screens::BlockCellRow(block), screens::BlockCellCol(block));
    EXPECT_EQ(cell.ch, c.ch) << block;
    EXPECT_EQ(cell.attr, 0x1E);
    block += 61;
  }
  zlink::ProgressMark(s, 1, 8191);
  EXPECT_EQ(kit::ScreenCell(19, 56).ch, 0xB1);  // block 511: last row, last column
  EXPECT_EQ(s.BlockState[511], 1);
  zlink::ProgressClose(s);
}

// A mark goes to the terminal in the mark pause of the next frame, not between the frames where
// its drawing would add to the transfer's time.
TEST_F(BlockMapTest, AMarkReachesTheTerminalInTheNextFramesPause) {
  ASSERT_EQ(zlink::SerialOpen(s, 0, 1200, 0x47), 1);
  s.ThePerson().ProgressOpen(zlink::RunPhase::kReading);
  kit::Refresh();
  const int shown = terminal_.PresentCount();
  s.ThePerson().ProgressBlock(2, zlink::kBlockFailed);
  EXPECT_EQ(MapCell(screens::BlockCellRow(2), screens::BlockCellCol(2)).ch, 'X');
  EXPECT_EQ(terminal_.PresentCount(), shown);
  ASSERT_EQ(zlink::ReadBlock(s, s.ReadBuffer, 0, 16), 1);
  EXPECT_EQ(terminal_.PresentCount(), shown + 1);
  s.ThePerson().ProgressClose();
}

TEST_F(BlockMapTest, CloseRestoresTheScreenAndTheCursor) {
  kit::SetCursorVisible(true);
  const kit::ScreenCopy before = kit::SaveScreen();
  zlink::ProgressOpen(s, zlink::RunPhase::kReading);
  zlink::ProgressMark(s, 1, 0);
  zlink::ProgressClose(s);
  EXPECT_TRUE(kit::SaveScreen() == before);
  EXPECT_TRUE(kit::CursorVisible());
  EXPECT_EQ(kit::ActiveWindow(), 0);
  zlink::ProgressClose(s);  // nothing left to close
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

TEST_F(BlockMapTest, MarksGoToTheMapUnderANoticeAndTheNoticeStaysOnTop) {
  zlink::ProgressOpen(s, zlink::RunPhase::kReading);
  ui::ShowNotice("Insert ZEL into adaptor");
  const kit::WindowHandle notice = ui::NoticeWindow();
  ASSERT_NE(notice, 0);
  zlink::ProgressMark(s, 1, 0);
  EXPECT_EQ(kit::ActiveWindow(), notice);
  ui::CloseNotice();
  EXPECT_EQ(MapCell(1, 2).ch, 0xB1);
  zlink::ProgressClose(s);
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

}  // namespace
}  // namespace linktest
