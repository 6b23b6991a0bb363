// The national character hooks as the two editors use them: the Shift+F1 and Shift+F2 pickers in
// a text field, Hebrew titles and messages right-aligned on leaving, and a character the pager
// cannot show refused with the cursor put on it.
#include <cstring>
#include <string>
#include <vector>

#include "image/editor_texts.h"
#include "image/pager_image.h"
#include "kit/text.h"
#include "tests/editors/editors_fixture.h"
#include "ui/colour_table.h"

namespace editors_test {
namespace {


constexpr int kTitleCol = 43;
constexpr int kMessageCol = 21;
constexpr int kPickerItemsRow = 20;  // screen row of the pickers' items
constexpr int kCyrillic = 18, kHebrew = 22;

void UseLanguage(int code) {
  S().PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(code);
  image::FinaliseImage(S());
  image::SelectCharacterSet(S(), code);
}

using NationalTest = EditorTest;

TEST_F(NationalTest, ShiftF1InATitleOffersTheGlyphsAndWritesTheOneChosen) {
  RunRic({Repeat(kit::kTab, 2), {kit::kShiftF1}, {kit::kRight, kit::kRight, kit::kEnter}, {kit::kEsc}});
  ASSERT_EQ(waits_.size(), 4u);
  const Snapshot& picker = Wait(2);
  EXPECT_EQ(static_cast<std::uint8_t>(picker.Text(kPickerItemsRow, 25, 1)[0]), 0xDB) << picker.Dump();
  EXPECT_EQ(static_cast<std::uint8_t>(picker.Text(kPickerItemsRow, 27, 1)[0]), 0xA0);
  EXPECT_TRUE(Wait(1).Shows(" Shift+F1: Language Characters (\x83\xE1) ")) << Wait(1).Dump();
  const Snapshot& after = Wait(3);
  EXPECT_EQ(static_cast<std::uint8_t>(At(after, 2, kTitleCol, 1)[0]), 0xA0) << after.Dump();
  EXPECT_TRUE(CursorAt(after, 2, kTitleCol + 1));
  const int slot = image::ReceiverTitleSlot(1, 0);
  EXPECT_EQ(S().PagerImage[slot], 0x60);
  EXPECT_EQ(S().PagerImage[slot + 1], 0x12);  // the pager's special glyph 2
  EXPECT_EQ(S().PagerImage[slot + 2], 0x0D);
}

TEST_F(NationalTest, ShiftF2InACyrillicMessageEntersLetterAfterLetterUntilEsc) {
  UseLanguage(kCyrillic);
  RunOptions({{kit::kShiftF2}, {kit::kRight, kit::kRight, kit::kRight, kit::kRight, kit::kEnter}, {kit::kEnter},
              {kit::kEsc}, {kit::kCtrlU, kit::kEsc}});
  ASSERT_EQ(waits_.size(), 5u);
  const Snapshot& first = Wait(1);
  EXPECT_TRUE(first.Shows("Cyrillic Characters")) << first.Dump();
  EXPECT_TRUE(first.Shows("Esc to End"));
  EXPECT_EQ(static_cast<std::uint8_t>(first.Text(kPickerItemsRow, 25, 1)[0]), 0x80);
  // The 5th letter chosen: written, and the picker open again on it.
  const Snapshot& again = Wait(2);
  EXPECT_EQ(static_cast<std::uint8_t>(At(again, 3, kMessageCol, 1)[0]), 0x84) << again.Dump();
  EXPECT_EQ(again.Attr(kPickerItemsRow, 25 + 4), ui::Attr(ui::kMenuBar));
  EXPECT_TRUE(again.Shows("Cyrillic Characters"));
  // Enter takes it once more; Esc ends the run with the cursor past the two letters.
  const Snapshot& ended = Wait(4);
  EXPECT_FALSE(ended.Shows("Esc to End")) << ended.Dump();
  EXPECT_EQ(At(ended, 3, kMessageCol, 2), "\x84\x84");
  EXPECT_TRUE(CursorAt(ended, 3, kMessageCol + 2));
  EXPECT_EQ(S().PagerImage[image::SwitchOnMessage], 0x64);
  EXPECT_EQ(S().PagerImage[image::SwitchOnMessage + 1], 0x64);
  EXPECT_EQ(S().PagerImage[image::SwitchOnMessage + 2], 0x03);
}

TEST_F(NationalTest, ShiftF2DoesNothingUnderALatinLanguage) {
  RunOptions({{kit::kShiftF2}, {kit::kEsc}});
  ASSERT_EQ(waits_.size(), 2u);
  EXPECT_EQ(Wait(1).rows, Wait(0).rows);
  EXPECT_FALSE(Wait(0).Shows("Shift+F2"));
}

// Leaving a title or a message under the Hebrew language.
struct HebrewCase {
  const char* name;
  bool ricEditor;
  std::string typed;
  std::string shown;  // the field afterwards
};

class HebrewTest : public EditorTest, public ::testing::WithParamInterface<HebrewCase> {};

TEST_P(HebrewTest, AHebrewTextIsRightAlignedALatinOneIsNot) {
  const HebrewCase& c = GetParam();
  UseLanguage(kHebrew);
  const int width = 24;  // a receiver title and a message alike
  if (c.ricEditor) {
    RunRic({Then(Repeat(kit::kTab, 2), Then(Typed(c.typed), {kit::kTab})), {kit::kEsc}});
    EXPECT_EQ(At(Wait(1), 2, kTitleCol, width), c.shown) << Wait(1).Dump();
    EXPECT_STREQ(S().TitleTexts[0][0], kit::TrimRight(c.shown).c_str());
  } else {
    RunOptions({Then(Then(Typed(c.typed), {kit::kCtrlU}), {kit::kTab}), {kit::kEsc}});
    EXPECT_EQ(At(Wait(1), 3, kMessageCol, width), c.shown) << Wait(1).Dump();
    EXPECT_STREQ(S().SwitchOnText, kit::TrimRight(c.shown).c_str());
  }
}

const std::string kAlefBet = "\x80\x81";

INSTANTIATE_TEST_SUITE_P(
    Cases, HebrewTest,
    ::testing::Values(HebrewCase{"HebrewTitle", true, kAlefBet, std::string(22, ' ') + kAlefBet},
                      HebrewCase{"LatinTitle", true, "ABC", "ABC" + std::string(21, ' ')},
                      HebrewCase{"HebrewBeforeLatinTitle", true, kAlefBet + " AB", std::string(19, ' ') + kAlefBet + " AB"},
                      HebrewCase{"HebrewMessage", false, kAlefBet, std::string(22, ' ') + kAlefBet},
                      HebrewCase{"LatinBeforeHebrewMessage", false, "AB " + kAlefBet, "AB " + kAlefBet + std::string(19, ' ')}),
    [](const ::testing::TestParamInfo<HebrewCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(NationalTest, ACharacterWithoutPagerCodeIsRefusedWithTheCursorOnIt) {
  RunRic({Then(Repeat(kit::kTab, 2), Then(Typed("AB\xE1" "C"), {kit::kTab})), {kit::kEnter},
          Then(Typed("D"), {kit::kEsc})});
  ASSERT_EQ(waits_.size(), 3u);
  EXPECT_TRUE(Wait(1).Shows("Invalid character used. Check Language setting.")) << Wait(1).Dump();
  EXPECT_TRUE(CursorAt(Wait(2), 2, kTitleCol + 2)) << Wait(2).cursor.row << "," << Wait(2).cursor.col;
  EXPECT_STREQ(S().TitleTexts[0][0], "ABDC");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(S().PagerImage + image::ReceiverTitleSlot(1, 0) + 1), 4), "ABDC");
}

}  // namespace
}  // namespace editors_test
