// Leaving a national text field: the Hebrew right-alignment and the check for characters without
// a pager code.
#include <string>

#include "tests/intl/intl_fixture.h"

namespace intl_test {
namespace {

constexpr int kFieldScreenCol = FieldScreenCol(0);

// The text's size also sets the field's length, so the trailing blanks in a case are the room the
// alignment can use.
struct JustifyCase {
  const char* name;
  int language;
  std::string text;
  std::string left;  // the field after leaving it
};

class JustifyTest : public IntlTest, public ::testing::WithParamInterface<JustifyCase> {};

// Both the buffer and the screen are compared, since moving the blanks in the buffer alone would
// leave the old text showing.
TEST_P(JustifyTest, OnLeavingTheField) {
  const JustifyCase& c = GetParam();
  UseLanguage(c.language);
  const int length = static_cast<int>(c.text.size());
  EXPECT_EQ(RunNationalForm(c.text, length, {{kit::kTab}, {kit::kCtrlEnter}}), 1);
  ASSERT_EQ(WaitCount(), 2);
  EXPECT_EQ(national_, c.left);
  const Snapshot& s = Wait(1);
  EXPECT_EQ(s.rows[kFieldScreenRow].substr(kFieldScreenCol, c.left.size()), c.left) << s.Dump();
  EXPECT_EQ(s.Attr(kFieldScreenRow, kFieldScreenCol), ui::Attr(ui::kFormField));
}

// The first letter decides, and digits, signs and blanks before it are passed over. In the third
// case 0x9A is that letter, so the 3 trailing blanks move to the front while the 2 blanks before X
// stay where they are. A Latin capital found first leaves the text alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, JustifyTest,
    ::testing::Values(
        JustifyCase{"LatinCapitalFirstStays", 22, "ABC   ", "ABC   "},
        JustifyCase{"HebrewFirstMovesBlanksToTheFront", 22, "\x80\x81    ", "    \x80\x81"},
        JustifyCase{"HebrewAfterDigitsAndSigns", 22, "1 -\x9A  X   ", "   1 -\x9A  X"},
        JustifyCase{"CapitalAfterHebrewStillHebrew", 22, " \x85Z  ", "   \x85Z"},
        JustifyCase{"NoLetterStays", 22, "12 3   ", "12 3   "},
        JustifyCase{"AlreadyRightAligned", 22, "  \x80\x81", "  \x80\x81"},
        JustifyCase{"HebrewUceIsNotJustified", 31, "\x81\x9A    ", "\x81\x9A    "},
        JustifyCase{"CyrillicIsNotJustified", 18, "\x80\x81    ", "\x80\x81    "}),
    [](const ::testing::TestParamInfo<JustifyCase>& tpi) { return std::string(tpi.param.name); });

// F4 ends the form without a move to another field, and the work done on leaving must still
// happen: the alignment and the switching off of the popup.
TEST_F(IntlTest, HebrewTextIsAlignedWhenTheFormEndsFromTheField) {
  UseLanguage(22);
  EXPECT_EQ(RunNationalForm("\x80", 4, {{kit::kF4}}), 1);
  EXPECT_EQ(national_, "   \x80");
  EXPECT_EQ(intl::NationalPopupEnabled, 0);
}

TEST_F(IntlTest, CharacterWithoutPagerCodeIsRefusedWithTheCursorOnIt) {
  UseLanguage(0);
  // The literal is split because a hex escape takes in every hex digit after it, and C is one. The
  // blank in the second batch closes the error box and must not reach the text.
  EXPECT_EQ(RunNationalForm("AB\xE1" "C", 8,
                            {{kit::kCtrlEnter}, {kit::KeyForChar(' ')}, {kit::KeyForChar('X'), kit::kCtrlEnter}}),
            1);
  ASSERT_EQ(WaitCount(), 3);
  const Snapshot& error = Wait(1);
  EXPECT_TRUE(error.Shows(" Invalid character used. Check Language setting.")) << error.Dump();
  EXPECT_TRUE(error.Shows("Error"));
  EXPECT_FALSE(error.cursorShown);
  const Snapshot& back = Wait(2);
  EXPECT_FALSE(back.Shows("Invalid character")) << back.Dump();
  EXPECT_TRUE(back.cursorShown);
  EXPECT_EQ(back.cursor.row, kFieldScreenRow);
  // The refused character is at index 2, after A and B.
  EXPECT_EQ(back.cursor.col, kFieldScreenCol + 2);
  EXPECT_EQ(national_, "ABXC    ");  // X typed over the refused character
}

// Tab is refused just as accepting the form is. Ctrl+U then clears from the cursor at index 1 to
// the end, which removes both bad characters, so the next check passes.
TEST_F(IntlTest, FirstRefusedCharacterDecidesWhereTheCursorGoes) {
  UseLanguage(0);
  EXPECT_EQ(RunNationalForm("A\xE1\xE1", 6, {{kit::kTab}, {kit::KeyForChar(' ')}, {kit::kCtrlU, kit::kCtrlEnter}}), 1);
  ASSERT_EQ(WaitCount(), 3);
  const Snapshot& back = Wait(2);
  EXPECT_EQ(back.cursor.col, kFieldScreenCol + 1) << back.Dump();
  EXPECT_TRUE(back.rows[kHintScreenRow].find("Shift+F1") != std::string::npos) << "the field was left";
  EXPECT_EQ(national_, "A     ");  // blanked from the refused character on, then accepted
}

TEST_F(IntlTest, SameCharacterIsAcceptedWhereTheLanguageHasIt) {
  UseLanguage(4);  // German: 0xE1 is its sharp s
  EXPECT_EQ(RunNationalForm("AB\xE1" "C", 8, {{kit::kCtrlEnter}}), 1);
  // A single wait means no error box came up to ask for a key.
  EXPECT_EQ(WaitCount(), 1);
  EXPECT_EQ(national_, "AB\xE1" "C    ");
}

}  // namespace
}  // namespace intl_test
