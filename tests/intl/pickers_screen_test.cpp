// The hint, the two pickers and the key reader of a national text field, on a form like the
// editors'.
#include <string>

#include "intl/character_popups.h"
#include "kit/help.h"
#include "kit/menu.h"
#include "tests/intl/intl_fixture.h"

namespace intl_test {
namespace {

constexpr int kEnglish = 0;
constexpr int kGerman = 4;
constexpr int kCyrillic = 18;
constexpr int kHebrew = 22;
constexpr int kCyrillicUce = 30;
constexpr int kHebrewUce = 31;


// Looks at the four corners alone, so the sides of the box go unchecked. Rows and columns are
// zero-based and both ends belong to the box. The cast to std::uint8_t matters where char is
// signed: without it a byte such as 0xDA would turn negative and match none of the constants.
bool BoxAt(const Snapshot& s, int top, int left, int bottom, int right) {
  auto at = [&](int r, int c) { return static_cast<std::uint8_t>(s.rows[r][c]); };
  return at(top, left) == 0xDA && at(top, right) == 0xBF && at(bottom, left) == 0xC0 && at(bottom, right) == 0xD9;
}

// The column follows from the length of the hint. The Latin hint has 36 characters, so (76 - 36) /
// 2 = 20 blanks come before it, and with the window text starting in screen column 2 that gives
// 22. The Cyrillic hint has 70 characters, which gives 3 + 2 = 5. A change to the hint's wording
// therefore needs a new column here as well.
struct HintCase {
  const char* name;
  int language;
  std::string hint;
  int hintScreenCol;  // centred in the 76 columns of the window
  int popupEnabled;
};

class HintTest : public IntlTest, public ::testing::WithParamInterface<HintCase> {};

// Three batches of keys give three waits: in the national field before any key, in the plain field
// after Tab, and again after Shift+F1 was pressed there.
TEST_P(HintTest, ShowsWhatTheCharacterSetOffersAndGoesWithTheField) {
  const HintCase& c = GetParam();
  UseLanguage(c.language);
  EXPECT_EQ(RunNationalForm("", 8, {{kit::kTab}, {kit::kShiftF1}, {kit::kCtrlEnter}}), 1);
  ASSERT_EQ(WaitCount(), 3);
  const Snapshot& inField = Wait(0);
  EXPECT_EQ(inField.rows[kHintScreenRow].substr(c.hintScreenCol, c.hint.size()), c.hint) << inField.Dump();
  for (std::size_t i = 0; i < c.hint.size(); ++i)
    EXPECT_EQ(inField.Attr(kHintScreenRow, c.hintScreenCol + static_cast<int>(i)), ui::Attr(ui::kEditorStatus));
  // The flag is 0 for the Latin sets, though their hint offers Shift+F1, and 1 for the two sets
  // that also have an alphabet for Shift+F2.
  EXPECT_EQ(inField.popupEnabled, c.popupEnabled);
  // Leaving the field draws the separator line again and takes Shift+F1 away.
  const Snapshot& inPlain = Wait(1);
  EXPECT_EQ(inPlain.rows[kHintScreenRow].substr(kWindowLeft, 76), std::string(76, '\xC4')) << inPlain.Dump();
  EXPECT_EQ(inPlain.Attr(kHintScreenRow, 30), ui::Attr(ui::kBackdropBorder));
  EXPECT_EQ(inPlain.popupEnabled, 0);
  // The same rows before and after the key mean that no picker opened over the plain field.
  EXPECT_EQ(Wait(2).rows, inPlain.rows) << "Shift+F1 acted outside the national field";
}

// The bytes 0x83 and 0xE1 are code page 437 glyphs, one screen column each, so the string's size
// is also its width on the screen.
const std::string kLatinHint = " Shift+F1: Language Characters (\x83\xE1) ";
INSTANTIATE_TEST_SUITE_P(
    Languages, HintTest,
    ::testing::Values(
        HintCase{"English", kEnglish, kLatinHint, 22, 0},
        HintCase{"CyrillicUceIsLatin", kCyrillicUce, kLatinHint, 22, 0},
        HintCase{"HebrewUceIsLatin", kHebrewUce, kLatinHint, 22, 0},
        HintCase{"Cyrillic", kCyrillic,
                 " Shift+F1: Language Characters (\x83\xE1) --- Shift+F2: Cyrillic Characters ", 5, 1},
        HintCase{"Hebrew", kHebrew, " Shift+F1: Language Characters (\x83\xE1) --- Shift+F2: Hebrew Characters ",
                 6, 1}),
    [](const ::testing::TestParamInfo<HintCase>& tpi) { return std::string(tpi.param.name); });

class LatinShiftF2Test : public IntlTest, public ::testing::WithParamInterface<int> {};

// The key must neither open a picker nor reach the text. The form still waits a second time, with
// an unchanged screen, and the two letters come back padded with blanks to the field's length of
// 8. The two Uce languages are in the list because they count as Latin.
TEST_P(LatinShiftF2Test, DoesNothing) {
  UseLanguage(GetParam());
  EXPECT_EQ(RunNationalForm("AB", 8, {{kit::kShiftF2}, {kit::kCtrlEnter}}), 1);
  ASSERT_EQ(WaitCount(), 2);
  EXPECT_EQ(Wait(1).rows, Wait(0).rows) << Wait(1).Dump();
  EXPECT_EQ(national_, "AB      ");
  EXPECT_EQ(ending_.key, kit::kCtrlEnter);
}
INSTANTIATE_TEST_SUITE_P(Languages, LatinShiftF2Test, ::testing::Values(kEnglish, kGerman, kCyrillicUce, kHebrewUce));

// The 16 Latin glyphs and the German block's 14 characters.
const std::string kLatinGlyphs = "\xDB\x10\xA0\xA7\x83\x87\xA1\xE4\xA2\x94\xA3\x9F\x8D\x98\x9A\x81";
const std::string kGermanCharacters = std::string("\x23\x24\x15\x8E\x99\x9A\x5E\x5F\x60\x84\x94\x81\xE1\x20", 14);

// The bar has to cross from the glyphs into the language's own block. Counting choices from 0, 19
// steps right reach choice 19, and 19 - 16 = 3 is the 4th character of the German block.
TEST_F(IntlTest, ShiftF1OffersTheGlyphsThenTheLanguageCharactersAndWritesTheChoice) {
  UseLanguage(kGerman);
  // Right 19 times: past the 16 glyphs to the 4th German character (Ä, 0x8E).
  EXPECT_EQ(RunNationalForm("XYZ", 8,
                            {{kit::kRight}, {kit::kShiftF1}, Join({Repeat(kit::kRight, 19), {kit::kEnter}}),
                             {kit::kEsc}}),
            1);
  ASSERT_EQ(WaitCount(), 4);
  const Snapshot& picker = Wait(2);
  // The inside runs from column 25 to 55, which is 31 columns: 16 glyphs, one blank and 14
  // characters of the language.
  EXPECT_TRUE(BoxAt(picker, 19, 24, 21, 56)) << picker.Dump();
  EXPECT_EQ(picker.rows[20].substr(25, 16), kLatinGlyphs) << picker.Dump();
  // This blank parts the two groups and is not a choice. If the bar stopped on it, 19 steps would
  // end on the 3rd German character, 0x15, and not on 0x8E.
  EXPECT_EQ(picker.rows[20][41], ' ');
  EXPECT_EQ(picker.rows[20].substr(42, 14), kGermanCharacters) << picker.Dump();
  EXPECT_EQ(picker.Attr(20, 25), ui::Attr(ui::kMenuBar));  // the bar starts on the first glyph
  EXPECT_EQ(picker.Attr(20, 26), ui::Attr(ui::kMenuText));
  EXPECT_EQ(picker.Attr(19, 24), ui::Attr(ui::kMenuBorder));
  // The category depends on the language: 130 + 2 * 4 = 138 for German.
  EXPECT_EQ(picker.helpCategory, 130 + 2 * kGerman);

  // The choice replaced the character under the cursor and the cursor stepped past it.
  const Snapshot& after = Wait(3);
  EXPECT_FALSE(BoxAt(after, 19, 24, 21, 56)) << after.Dump();
  EXPECT_EQ(after.rows[kFieldScreenRow].substr(FieldScreenCol(0), 3), "X\x8EZ") << after.Dump();
  EXPECT_EQ(after.Attr(kFieldScreenRow, FieldScreenCol(1)), ui::Attr(ui::kFieldEdited));
  EXPECT_EQ(after.cursor.row, kFieldScreenRow);
  // The first Right had moved the cursor to position 1. The choice went there, so the cursor now
  // stands on position 2 and the letters on both sides are untouched.
  EXPECT_EQ(after.cursor.col, FieldScreenCol(2));
  EXPECT_EQ(after.rows[kHintScreenRow].substr(22, kLatinHint.size()), kLatinHint) << "the hint is back";
  EXPECT_EQ(national_, "X\x8EZ     ");
  EXPECT_EQ(ending_.key, kit::kCtrlEnter);  // Esc accepted the form once the picker had closed
}

// Inside the picker Esc must not act as the key that accepts the form, or the form would end at
// the second batch and the later waits would be missing.
TEST_F(IntlTest, EscClosesTheLanguagePickerOnlyAndShiftF1WorksAgainAfterIt) {
  UseLanguage(kEnglish);
  EXPECT_EQ(RunNationalForm("", 8, {{kit::kShiftF1}, {kit::kEsc}, {kit::kShiftF1}, {kit::kEnter}, {kit::kCtrlEnter}}),
            1);
  ASSERT_EQ(WaitCount(), 5);
  EXPECT_TRUE(BoxAt(Wait(1), 19, 24, 21, 56)) << Wait(1).Dump();
  EXPECT_FALSE(BoxAt(Wait(2), 19, 24, 21, 56)) << Wait(2).Dump();
  // Closing the picker with Esc writes nothing into the field.
  EXPECT_EQ(Wait(2).rows[kFieldScreenRow].substr(FieldScreenCol(0), 8), std::string(8, ' '));
  EXPECT_EQ(Wait(1).helpCategory, 130 + 2 * kEnglish);
  EXPECT_EQ(Wait(2).helpCategory, kNationalHelp);  // the field's category is back
  EXPECT_TRUE(BoxAt(Wait(3), 19, 24, 21, 56)) << "Shift+F1 was not put back";
  EXPECT_EQ(national_, "\xDB       ");  // Enter took the first glyph
}

// The box has one column for each letter between its borders: right - left - 1 is 57 - 24 - 1 = 32
// for Cyrillic and 54 - 26 - 1 = 27 for Hebrew.
struct AlphabetCase {
  const char* name;
  int language;
  int left, right;
  std::string title;
  int titleCol, endCol;  // screen columns of the two border texts
  int letters;
  int help;
  std::string field;  // after the form: Hebrew is right-aligned on leaving
};

class AlphabetTest : public IntlTest, public ::testing::WithParamInterface<AlphabetCase> {};

// Shift+F2 is sent once, yet the picker is open at two waits, because a choice brings it back for
// the next letter. The two Esc keys do different work: the first closes the picker, the second
// accepts the form.
TEST_P(AlphabetTest, FifthLetterIsWrittenAndThePickerReopensOnItUntilEsc) {
  const AlphabetCase& c = GetParam();
  UseLanguage(c.language);
  EXPECT_EQ(RunNationalForm("", 8,
                            {{kit::kShiftF2}, Join({Repeat(kit::kRight, 4), {kit::kEnter}}), {kit::kEsc}, {kit::kEsc}}),
            1);
  ASSERT_EQ(WaitCount(), 4);
  const Snapshot& first = Wait(1);
  ASSERT_TRUE(BoxAt(first, 19, c.left, 21, c.right)) << first.Dump();
  std::string letters;
  // Both alphabets start at 0x80 and run on without a gap, so the letter at index 4 is 0x84, the
  // byte expected in the field below.
  for (int i = 0; i < c.letters; ++i) letters += static_cast<char>(0x80 + i);
  EXPECT_EQ(first.rows[20].substr(c.left + 1, c.letters), letters) << first.Dump();
  EXPECT_EQ(first.rows[19].substr(c.titleCol, c.title.size()), c.title) << first.Dump();
  EXPECT_EQ(first.rows[21].substr(c.endCol, 10), "Esc to End") << first.Dump();
  EXPECT_EQ(first.Attr(19, c.titleCol), ui::Attr(ui::kMenuBorder));
  EXPECT_EQ(first.Attr(20, c.left + 1), ui::Attr(ui::kMenuBar));
  EXPECT_EQ(first.helpCategory, c.help);

  // Reopened after the cursor moved, with the 5th letter under the bar.
  const Snapshot& again = Wait(2);
  ASSERT_TRUE(BoxAt(again, 19, c.left, 21, c.right)) << again.Dump();
  // The letters begin one column right of the border, so the bar on index 4 is at left + 1 + 4.
  EXPECT_EQ(again.Attr(20, c.left + 5), ui::Attr(ui::kMenuBar)) << again.Dump();
  EXPECT_EQ(again.Attr(20, c.left + 1), ui::Attr(ui::kMenuText));
  EXPECT_EQ(again.rows[kFieldScreenRow][FieldScreenCol(0)], '\x84');
  // The choice is kept as a zero-based index, not as a character code.
  EXPECT_EQ(intl::LastAlphabetChoice, 4);

  // Esc ended the sequence: the form edits again, on the position after the letter.
  const Snapshot& done = Wait(3);
  EXPECT_FALSE(BoxAt(done, 19, c.left, 21, c.right)) << done.Dump();
  EXPECT_EQ(done.cursor.row, kFieldScreenRow);
  EXPECT_EQ(done.cursor.col, FieldScreenCol(1));
  // The text is read after the form has ended, so the Hebrew letter has already moved from the
  // first position to the last.
  EXPECT_EQ(national_, c.field);
}

INSTANTIATE_TEST_SUITE_P(
    Alphabets, AlphabetTest,
    ::testing::Values(AlphabetCase{"Cyrillic", kCyrillic, 24, 57, "Cyrillic Characters", 31, 35, 32, 200, "\x84       "},
                      AlphabetCase{"Hebrew", kHebrew, 26, 54, "Hebrew Characters", 31, 35, 27, 202, "       \x84"}),
    [](const ::testing::TestParamInfo<AlphabetCase>& tpi) { return std::string(tpi.param.name); });

// The remembered index is shared by both alphabets. Index 30 fits the 32 Cyrillic letters but lies
// beyond the 27 Hebrew ones, so the picker has to fall back to 0 before it places the bar.
TEST_F(IntlTest, HebrewPickerStartsOnTheFirstLetterAfterALaterCyrillicChoice) {
  UseLanguage(kHebrew);
  intl::LastAlphabetChoice = 30;  // the 31st Cyrillic letter, chosen earlier in the run
  EXPECT_EQ(RunNationalForm("", 8, {{kit::kShiftF2}, {kit::kEsc}, {kit::kEsc}}), 1);
  ASSERT_GE(WaitCount(), 2);
  EXPECT_EQ(Wait(1).Attr(20, 27), ui::Attr(ui::kMenuBar)) << Wait(1).Dump();
  // The fallback is stored too, and stays after Esc closed the picker without a choice.
  EXPECT_EQ(intl::LastAlphabetChoice, 0);
}

// The picker is called directly here, with no form running, so whatever it changes for its own use
// must be back in place when it returns.
TEST_F(IntlTest, AlphabetPickerOutsideAFormOrInALatinSetLeavesEverythingAsItWas) {
  UseLanguage(kEnglish);
  kit::SetGlobalKey(kit::kEsc, {}, true, kit::kCtrlEnter);
  intl::AlphabetPopup();  // no picker for the Latin set
  // No wait at all means the call returned without asking for a key.
  EXPECT_EQ(WaitCount(), 0);
  UseLanguage(kCyrillic);
  // The key is queued before the call because the picker reads it before it returns.
  term_.PushKey(kit::kEnter);
  intl::AlphabetPopup();  // a choice with no field to take it
  // Anything left in this queue would be taken as typed input by whatever reads keys next.
  EXPECT_TRUE(kit::TypeAheadQueue.Empty());
  EXPECT_EQ(kit::HelpStackDepth(), 0);
  // Esc still accepts, as before the picker ran.
  term_.PushKey(kit::kEsc);
  EXPECT_EQ(kit::GetKey(), kit::kCtrlEnter);
}

class EditorKeyTest : public IntlTest, public ::testing::WithParamInterface<kit::Key> {};

// The script holds a single batch, so the key has to end the form at once, and the ending must
// report that same key so the caller can act on it.
TEST_P(EditorKeyTest, EndsTheFormWithThatKey) {
  UseLanguage(kEnglish);
  EXPECT_EQ(RunNationalForm("A", 4, {{GetParam()}}), 1);
  EXPECT_EQ(WaitCount(), 1);
  EXPECT_EQ(ending_.key, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Keys, EditorKeyTest,
                         ::testing::Values(kit::kF2, kit::kF3, kit::kF4, kit::kF5, kit::kF6, kit::kF7, kit::kF8,
                                           kit::kF9, kit::kF10, kit::kAltF10));

class OtherKeyTest : public IntlTest, public ::testing::WithParamInterface<kit::Key> {};

// The second wait shows that the form went on asking for keys, and the reported ending comes from
// Ctrl+Enter and not from the key under test.
TEST_P(OtherKeyTest, LeavesTheFormRunning) {
  UseLanguage(kEnglish);
  EXPECT_EQ(RunNationalForm("A", 4, {{GetParam()}, {kit::kCtrlEnter}}), 1);
  EXPECT_EQ(WaitCount(), 2);
  EXPECT_EQ(ending_.key, kit::kCtrlEnter);
}
INSTANTIATE_TEST_SUITE_P(Keys, OtherKeyTest,
                         ::testing::Values(kit::KeyForChar('b'), kit::kShiftF2, kit::kLeft, kit::kHome));

}  // namespace
}  // namespace intl_test
