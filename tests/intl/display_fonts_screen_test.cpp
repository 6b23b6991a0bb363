// The screen follows the character set at once when national characters are on, and never when
// they are off.
#include <string>

#include "intl/display_fonts.h"
#include "tests/intl/intl_fixture.h"

namespace intl_test {
namespace {

// A national letter, a box corner and an ASCII letter on the screen.
void DrawSample() {
  kit::OpenWindow(0, 0, 4, 20, kit::kBoxSingle, 0x07, 0x07);
  kit::WindowPrintAt(0, 0, 0x07, "\x80\xA0" "A");
  kit::Refresh();
}

// The start of screen row 1 as the terminal shows it: the border and the three characters.
std::string SampleUtf8(const kit::HeadlessTerminal& t) {
  const std::string row = t.RowUtf8(1);
  std::size_t end = 0;
  for (int chars = 0; chars < 4 && end < row.size(); ++chars) {
    ++end;
    while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80) ++end;
  }
  return row.substr(0, end);
}

struct SwitchCase {
  int language;
  kit::CodePage page;
  std::string sample;  // the window's left border, then the three characters
};

TEST_F(IntlTest, CharacterSetChangeRedrawsTheWholeScreenAtOnce) {
  intl::StartDisplayFonts(1);
  DrawSample();
  EXPECT_EQ(SampleUtf8(term_), "\u2502\u00C7\u00E1A");
  const SwitchCase cases[] = {
      {18, kit::CodePage::kCyrillic, "\u2502\u0410\u00BAA"},  // 0xA0: the Latin glyph of pager code 0x13
      {22, kit::CodePage::kHebrew, "\u2502\u05D0\u00BAA"},
      {30, kit::CodePage::kLatin, "\u2502\u00C7\u00E1A"},
      {31, kit::CodePage::kLatin, "\u2502\u00C7\u00E1A"},
      {18, kit::CodePage::kCyrillic, "\u2502\u0410\u00BAA"},
      {0, kit::CodePage::kLatin, "\u2502\u00C7\u00E1A"},
  };
  for (const SwitchCase& c : cases) {
    const int presents = term_.PresentCount();
    const kit::CodePage before = term_.FrameCodePage();
    image::SelectCharacterSet(S(), c.language);  // no refresh of our own: the switch shows by itself
    EXPECT_EQ(term_.FrameCodePage(), c.page) << c.language;
    EXPECT_EQ(SampleUtf8(term_), c.sample) << c.language;
    EXPECT_EQ(term_.PresentCount(), presents + (c.page != before ? 1 : 0)) << "shown again only on a change";
  }
}

TEST_F(IntlTest, NationalCharactersOffKeepTheLatinTableForTheRun) {
  intl::StartDisplayFonts(0);
  DrawSample();
  for (int language : {18, 22, 0, 18}) {
    image::SelectCharacterSet(S(), language);
    kit::Refresh();
    EXPECT_EQ(term_.FrameCodePage(), kit::CodePage::kLatin) << language;
    EXPECT_EQ(SampleUtf8(term_), "\u2502\u00C7\u00E1A") << language;
  }
  EXPECT_EQ(S().CharacterSetState, 1);  // the conversions still follow the language
}

TEST_F(IntlTest, StartShowsTheCharacterSetAlreadyInForceAndTheRestoreGoesBackToLatin) {
  image::SelectCharacterSet(S(), 22);
  intl::StartDisplayFonts(1);
  DrawSample();
  EXPECT_EQ(term_.FrameCodePage(), kit::CodePage::kHebrew);
  intl::RestoreDisplayFont();
  kit::Refresh();
  EXPECT_EQ(term_.FrameCodePage(), kit::CodePage::kLatin);
  image::SelectCharacterSet(S(), 18);  // no longer followed
  kit::Refresh();
  EXPECT_EQ(term_.FrameCodePage(), kit::CodePage::kLatin);
  intl::RestoreDisplayFont();  // twice is harmless
  EXPECT_EQ(kit::CurrentCodePage(), kit::CodePage::kLatin);
}

}  // namespace
}  // namespace intl_test
