// The Hex Display on the headless terminal: its grid and headings, pages of 256 bytes wrapping
// both ways for both memory sizes, the character column in the language's own letters, F5 printing
// the whole dump, and F10 off while the screen is up.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/hex_dump.h"
#include "files_fixture.h"
#include "host/printer.h"
#include "image/pager_image.h"
#include "intl/intl_state.h"
#include "kit/key_reader.h"
#include "kit/window.h"
#include "screens/hex_display.h"

namespace files_test {
namespace {

using kit::kEsc;
using kit::kPgDn;
using kit::kPgUp;

// Screen position of window row r, column c.
constexpr int Row(int r) { return 1 + r; }
// The window's corner sits at screen row 1, column 2, so expectations can use the window's own
// coordinates: Col(53) is screen column 55.
constexpr int Col(int c) { return 2 + c; }

// Starts from an initialised and finalised image, so a test sets just the bytes it cares about
// before it opens the screen.
class HexDisplayScreenTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    intl::ResetIntlState();
    image::InitialiseImage(s);
    image::FinaliseImage(s);
  }
  void TearDown() override {
    // The variable belongs to the process, so a printer set by one test would otherwise still be
    // there for the next.
    unsetenv(host::kPrinterVariable);
    FilesTest::TearDown();
  }
  // The offset shown in the first row of each waiting screen.
  std::vector<std::string> PageStarts() const {
    // A captured screen holds 80 cells and a newline per row, hence the stride of 81. The first
    // data row is window row 3, so its offset starts at 4 * 81 + 4 = 328.
    std::vector<std::string> starts;
    for (const std::string& screen : screens_)
      starts.push_back(screen.substr(static_cast<std::size_t>(Row(3)) * 81 + Col(2), 4));
    return starts;
  }
  static std::string RowText(const std::string& screen, int row) {
    return screen.substr(static_cast<std::size_t>(row) * 81, 80);
  }
};

TEST_F(HexDisplayScreenTest, GridHeadingsAndTheFirstPage) {
  // The two bytes are the corners of the first page. 0xC1 is 0x41 with the top bit set, and the
  // character column drops that bit, so both show as A.
  s.PagerImage[0] = 0x41;
  s.PagerImage[0xFF] = 0xC1;
  TypeAtWaits({{kEsc}});
  screens::HexDisplay(s);
  ASSERT_EQ(screens_.size(), 1u);
  const std::string& screen = screens_[0];
  EXPECT_EQ(RowText(screen, Row(0)).substr(35, 11), "Hex Display");
  EXPECT_EQ(RowText(screen, Row(1)).substr(Col(0), 76),
            "\xB3 Addr\xB3 0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F  \xB3      ASCII       \xB3");
  // Code 0x15 is one of the pager's glyphs; 0, 1 and 4 have no character.
  EXPECT_EQ(RowText(screen, Row(3)).substr(Col(0), 76),
            "\xB3 0000\xB3 41 15 01 04 00 00 00 00 00 00 00 00 00 00 C1 C6 \xB3 A\x87............AF \xB3");
  // Sixteen rows of sixteen bytes fill window rows 3 to 18, so the last row starts at 0x00F0.
  EXPECT_EQ(RowText(screen, Row(18)).substr(Col(2), 4), "00F0");
  // A byte takes three columns from column 8 on, so the sixteenth is at 8 + 15 * 3 = 53. Its
  // character is at 58 + 15 = 73.
  EXPECT_EQ(RowText(screen, Row(18)).substr(Col(8 + 45), 2), "C1");
  EXPECT_EQ(RowText(screen, Row(18))[Col(58 + 15)], 'A');
  EXPECT_EQ(RowText(screen, Row(21)).substr(Col(0), 69), "F1:Help          F5:Print                                    Esc:Exit");
  // Junctions of the grid, and the separator.
  EXPECT_EQ(static_cast<unsigned char>(screen[Row(0) * 81 + Col(0)]), 0xDA);
  // Columns 6 and 56 carry the inner vertical lines. They need a tee where they meet the top or
  // bottom edge and a cross where they meet the rule under the headings.
  EXPECT_EQ(static_cast<unsigned char>(screen[Row(0) * 81 + Col(6)]), 0xC2);
  EXPECT_EQ(static_cast<unsigned char>(screen[Row(2) * 81 + Col(0)]), 0xC3);
  EXPECT_EQ(static_cast<unsigned char>(screen[Row(2) * 81 + Col(56)]), 0xC5);
  EXPECT_EQ(static_cast<unsigned char>(screen[Row(19) * 81 + Col(0)]), 0xC0);
  EXPECT_EQ(static_cast<unsigned char>(screen[Row(19) * 81 + Col(6)]), 0xC1);
  // The separator is 77 columns long, one more than the grid above it.
  EXPECT_EQ(RowText(screen, Row(20)).substr(Col(0), 77), std::string(77, '\xC4'));
  EXPECT_EQ(term_.AttrAt(Row(3), Col(2)), ui::Attr(ui::kHexHeading));
  EXPECT_EQ(term_.AttrAt(Row(1), Col(2)), ui::Attr(ui::kHexHeading));
  EXPECT_EQ(term_.AttrAt(Row(3), Col(8)), ui::Attr(ui::kPanelText));
  EXPECT_EQ(term_.AttrAt(Row(0), Col(6)), ui::Attr(ui::kPanelBorder));
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

TEST_F(HexDisplayScreenTest, PagesWrapBothWaysForBothSizes) {
  // The cases sit on both sides of the boundary: up to 0x3F there are 8 pages (2 KB, last page
  // 0x0700), from 0x40 on 32 pages (8 KB, last page 0x1F00). 0xBF also checks that the byte is
  // compared as unsigned.
  const struct {
    std::uint8_t memory;
    int pages;
    const char* last;
  } cases[] = {{0x3F, 8, "0700"}, {0x40, 32, "1F00"}, {0xBF, 32, "1F00"}, {0x00, 8, "0700"}};
  for (const auto& c : cases) {
    s.PagerImage[image::MemoryByte] = c.memory;
    // The record of screens grows over the whole test, so it is emptied for each case to keep the
    // indexes below valid.
    screens_.clear();
    std::vector<Keys> steps;
    for (int i = 0; i < c.pages; ++i) steps.push_back({kPgDn});  // round to the first page again
    steps.push_back({kPgUp});                                     // back over the start
    steps.push_back({kPgDn});
    steps.push_back({kEsc});
    TypeAtWaits(steps);
    screens::HexDisplay(s);
    const std::vector<std::string> starts = PageStarts();
    // One screen is recorded before each key. With 8 pages that makes 11: screens 0 to 7 walk the
    // pages, 8 is the wrap to the start, 9 the step back to the last page and 10 the first page
    // again.
    ASSERT_EQ(starts.size(), static_cast<std::size_t>(c.pages + 3)) << int{c.memory};
    for (int i = 0; i < c.pages; ++i) {
      char want[16];
      std::snprintf(want, sizeof want, "%04X", i * 256);
      EXPECT_EQ(starts[static_cast<std::size_t>(i)], want) << int{c.memory};
    }
    EXPECT_EQ(starts[static_cast<std::size_t>(c.pages)], "0000");
    EXPECT_EQ(starts[static_cast<std::size_t>(c.pages) + 1], c.last);
    EXPECT_EQ(starts[static_cast<std::size_t>(c.pages) + 2], "0000");
  }
}

TEST_F(HexDisplayScreenTest, TheCharacterColumnShowsTheLanguagesLetters) {
  // 0xDB is 0x5B with the top bit set and must show the same character. 0x08 and 0x01 have none
  // and show as dots.
  const std::uint8_t bytes[] = {0x5B, 0x5C, 0x7E, 0xDB, 0x61, 0x62, 0x7B, 0x41, 0x08, 0x01};
  std::memcpy(s.PagerImage + 0x20, bytes, sizeof bytes);
  // In the Cyrillic case 0x61, 0x62, 0x7B and 0x7E move up by 0x20 while 0x5B, 0x5C and 0x41 stay.
  // The literals are split because a hex escape would swallow a following a, b or A as another
  // digit.
  const struct {
    int language;
    std::string want;
  } cases[] = {
      {0, "[\\~[ab{A.."},                           // English
      {4, "\x8E\x99\xE1\x8E" "ab\x84" "A.."},       // German: umlauts and sharp s
      {18, "[\\\x9E[\x81\x82\x9B" "A.."},               // Cyrillic letters of code page 866
  };
  for (const auto& c : cases) {
    s.PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(c.language);
    image::SelectCharacterSet(s, c.language);
    screens_.clear();
    TypeAtWaits({{kEsc}});
    screens::HexDisplay(s);
    ASSERT_EQ(screens_.size(), 1u);
    // Offset 0x20 is the third row of the page, window row 5, and its characters start at column
    // 58.
    EXPECT_EQ(RowText(screens_[0], Row(5)).substr(Col(58), 10), c.want) << c.language;
  }
}

TEST_F(HexDisplayScreenTest, F5PrintsTheWholeDumpAndTheSamePageComesBack) {
  const std::string prn = scratch_.Path() + "/dump.prn";
  setenv(host::kPrinterVariable, prn.c_str(), 1);
  s.PagerImage[image::MemoryByte] = 0xBF;  // the screen shows 8 KB, the dump 2 KB
  TypeAtWaits({{kPgDn}, {kit::kF5}, {kEsc}});
  screens::HexDisplay(s);
  const std::vector<std::string> starts = PageStarts();
  // The waits are the first page, the second page, and the second page again once F5 has printed.
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[2], "0100");
  const Bytes printed = ReadBytes(prn);
  std::string want;
  for (const char c : files::HexDumpText(s)) {
    if (c == '\n') want += '\r';
    want += c;
  }
  EXPECT_EQ(std::string(printed.begin(), printed.end()), want);
  // A row holds 16 bytes, so 07F0 is the last row of 2 KB and a row at 0800 would mean the larger
  // size was dumped.
  EXPECT_NE(want.find("\r\n07F0   "), std::string::npos);
  EXPECT_EQ(want.find("\r\n0800   "), std::string::npos);
}

TEST_F(HexDisplayScreenTest, F10IsOffWhileTheScreenIsUpAndBackAfter) {
  int shells = 0;
  kit::SetGlobalKey(kit::kF10, [&] { ++shells; }, true);
  TypeAtWaits({{kit::kF10}, {kEsc}});
  const bool cursorShown = kit::CursorVisible();
  screens::HexDisplay(s);
  EXPECT_EQ(shells, 0);
  EXPECT_EQ(PageStarts().size(), 2u);  // F10 only drew the page again
  EXPECT_EQ(kit::CursorVisible(), cursorShown);
  // Running the action by hand shows that the screen put the key's action back instead of dropping
  // it.
  EXPECT_TRUE(kit::RunGlobalKeyAction(kit::kF10));
  EXPECT_EQ(shells, 1);
}

}  // namespace
}  // namespace files_test
