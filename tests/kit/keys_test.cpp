/*
 * Checks the kit's lookups: key codes for characters, code pages in both directions and error
 * texts. The code page in force is shared state: UnicodeForByte, ByteForUnicode and the conversion
 * of the screen to Unicode go by the last SetCodePage, while CodePageTable is asked for a page
 * directly.
 */
#include <gtest/gtest.h>

#include "kit/code_page.h"
#include "kit/keys.h"
#include "kit/kit_error.h"
#include "kit/screen.h"
#include "kit_fixture.h"

namespace {

using namespace kit;

TEST(KeyForChar, GivesThePcKeyCodeOfTheTypingKey) {
  struct Case {
    int ch;
    Key key;
  };
  // The high byte is the scan code and the low byte the character: 'a' is 0x1E61, scan code 0x1E
  // and character 0x61, and 'A' shares its scan code. The two bytes above 0x7F have scan code 0.
  const Case cases[] = {
      {'a', 0x1E61}, {'A', 0x1E41}, {'x', 0x2D78}, {'X', 0x2D58}, {'1', 0x0231}, {'!', 0x0221},
      {'0', 0x0B30}, {')', 0x0B29}, {'/', 0x352F}, {'?', 0x353F}, {'~', 0x297E}, {'"', 0x2822},
      {' ', kSpace}, {'\r', kEnter}, {'\n', kCtrlEnter}, {'\t', kTab}, {'\b', kBackspace},
      {0x1B, kEsc},  {0x15, kCtrlU}, {0x19, kCtrlY}, {0x82, 0x0082}, {0xFF, 0x00FF},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyForChar(static_cast<std::uint8_t>(c.ch)), c.key) << c.ch;
  for (int ch = 0x20; ch < 0x7F; ++ch) {
    Key k = KeyForChar(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(KeyChar(k), ch);
    EXPECT_NE(KeyScan(k), 0) << ch;
  }
}

TEST(CodePages, NationalPagesShowTheirLettersAndThePagerGlyphs) {
  struct Case {
    CodePage page;
    int byte;
    char32_t shown;
  };
  const Case cases[] = {
      {CodePage::kLatin, 0x00, U' '},         {CodePage::kLatin, 0x01, U'\u263A'},
      {CodePage::kLatin, 0x7F, U'\u2302'},    {CodePage::kLatin, 0x80, U'\u00C7'},
      {CodePage::kLatin, 0xC4, U'\u2500'},    {CodePage::kLatin, 0xFF, U'\u00A0'},
      {CodePage::kCyrillic, 0x80, U'\u0410'}, {CodePage::kCyrillic, 0x9F, U'\u042F'},
      {CodePage::kCyrillic, 0xE0, U'\u0440'}, {CodePage::kCyrillic, 0xEF, U'\u044F'},
      {CodePage::kCyrillic, 0xA0, U'\u00BA'}, {CodePage::kCyrillic, 0xAC, U'\u00FC'},
      {CodePage::kCyrillic, 0xC4, U'\u2500'}, {CodePage::kHebrew, 0x80, U'\u05D0'},
      {CodePage::kHebrew, 0x9A, U'\u05EA'},   {CodePage::kHebrew, 0x9B, U'\u00A2'},
      {CodePage::kHebrew, 0xA4, U'\u03A3'},   {CodePage::kHebrew, 0xE0, U'\u03B1'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageTable(c.page)[c.byte], c.shown) << static_cast<int>(c.page) << " " << c.byte;
  }
}

TEST(CodePages, TypedCharactersMapBackThroughThePageInForce) {
  for (CodePage page : {CodePage::kLatin, CodePage::kCyrillic, CodePage::kHebrew}) {
    SetCodePage(page);
    for (int b = 0; b < 256; ++b) {
      char32_t u = UnicodeForByte(static_cast<std::uint8_t>(b));
      // The byte that comes back may differ from b, because two bytes can show the same character:
      // on the Latin page 0x00 and 0x20 are both a blank. That is why the characters are compared,
      // not the bytes.
      int back = ByteForUnicode(u);
      ASSERT_GE(back, 0);
      EXPECT_EQ(UnicodeForByte(static_cast<std::uint8_t>(back)), u) << b;
    }
  }
  SetCodePage(CodePage::kCyrillic);
  // The page's capitals start with U+0410 at 0x80, so U+0416 lies six further on, at 0x86.
  EXPECT_EQ(ByteForUnicode(U'\u0416'), 0x86);  // Ж
  SetCodePage(CodePage::kLatin);
  EXPECT_EQ(ByteForUnicode(U'\u0416'), -1);
  EXPECT_EQ(ByteForUnicode(U'\u00E9'), 0x82);  // é
}

class CodePageScreenTest : public KitTest {};

TEST_F(CodePageScreenTest, SwitchingThePageRedrawsTheScreen) {
  PutCell(0, 0, 0x80, 0x07);
  PutCell(0, 1, 'A', 0x07);
  EXPECT_EQ(Row(0).substr(0, 2), "\x80" "A");
  // The first letter takes two bytes in UTF-8 and the 'A' one, hence three.
  EXPECT_EQ(term_.RowUtf8(0).substr(0, 3), "\u00C7A");
  // The cell keeps its byte 0x80; what changes is the character that Refresh sends for it.
  SetCodePage(CodePage::kCyrillic);
  Refresh();
  EXPECT_EQ(term_.RowUtf8(0).substr(0, 3), "\u0410A");
  EXPECT_EQ(BytesToUtf8("\x80\xE0"), "\u0410\u0440");
}

TEST(KitErrors, TextsFollowTheCodes) {
  EXPECT_STREQ(ErrorText(0), "No error");
  EXPECT_STREQ(ErrorText(ErrorCode::kMemory), "Memory allocation error");
  EXPECT_STREQ(ErrorText(ErrorCode::kHelpStackOverflow), "Help stack overflow");
  EXPECT_STREQ(ErrorText(26), "Path invalid or not found");
  // 26 is the last code with a text of its own; the numbers just outside the range, 27 and -1, get
  // the general text.
  EXPECT_STREQ(ErrorText(27), "Unknown error");
  EXPECT_STREQ(ErrorText(-1), "Unknown error");
}

}  // namespace
