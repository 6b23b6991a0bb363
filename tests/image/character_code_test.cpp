/*
 * Checks the conversion between PC characters and pager codes, for single bytes and for whole
 * messages held in the image. Both directions depend on the language state in the session, so a
 * language is selected before anything is converted. Single bytes are tested with chosen pairs,
 * then the glyph tables, then a sweep over all languages and byte values. The message tests put
 * bytes into the image and decode them, or encode a text and compare the image bytes, and also
 * look at what happens at the limits of the field and of the image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/character_code.h"
#include "image/pager_image.h"
#include "tests/image/image_fixture.h"

namespace image {
namespace {

using testing::ImageTest;

// Values for the image's language byte. 18 and 30 differ in character set: 'a' has no code under
// 18 but stays 'a' under 30.
constexpr int kEnglish = 0, kGerman = 4, kCyrillic = 18, kHebrew = 22, kCyrillicUce = 30;

class CharacterCodeTest : public ImageTest {
 protected:
  // The conversions take only the session, not a language, so the image byte and the selected set
  // must be changed together; setting one alone would mix two languages.
  void UseLanguage(int code) {
    s.PagerImage[LanguageCode] = static_cast<std::uint8_t>(code);
    SelectCharacterSet(s, code);
  }
};

TEST_F(CharacterCodeTest, ConversionsByLanguage) {
  // An expected 8 means that there is no equivalent. Two PC characters may share a code: in
  // English both 0x9C and '#' give 0x23.
  struct Case { int language; std::uint8_t pc; std::uint8_t pager; } toPager[] = {
      {kEnglish, 0x9C, 0x23},   // pound sign at the national position of '#'
      {kEnglish, '#', 0x23},
      {kEnglish, 0xE1, 8},      // sharp s: no code in English
      {kGerman, 0xE1, 0x7E},
      {kEnglish, 0x03, 0x03},   {kEnglish, 0x0D, 0x0D},
      {kEnglish, 0xDB, 0x10},   {kEnglish, 0x81, 0x1F},  // glyphs
      {kEnglish, 0x00, 8},      {kEnglish, 0x0A, 8},
      {kCyrillic, 0x01, 0x23},  // the Cyrillic table is searched before the national characters
      {kCyrillic, 0x80, 0x60},  {kCyrillic, 0x9F, 0x7F},
      {kCyrillic, 'a', 8},      // lower-case Latin has no code in the Cyrillic set
      {kCyrillic, 0xF0, 0x12},  {kCyrillic, 0xA0, 0x13},
      {kHebrew, 0x27, 0x27},    {kHebrew, 0x80, 0x61},   {kHebrew, 0x9A, 0x7B},
      {kHebrew, 0x9B, 8},
      {kCyrillicUce, 'a', 'a'}, // Latin set with the Cyrillic block's national characters
  };
  for (const Case& c : toPager) {
    UseLanguage(c.language);
    EXPECT_EQ(PcToPager(s, c.pc), c.pager) << "language " << c.language << " pc " << std::hex << int(c.pc);
  }

  // The fields keep their order but swap roles: pager is now the input and pc the expected result.
  // The directions are not exact inverses: in Cyrillic PC 0x01 goes to 0x23, yet 0x23 comes back
  // as 0x9C.
  Case toPc[] = {
      {kEnglish, 0x9C, 0x23},   {kGerman, 0xE1, 0x7E},  {kEnglish, 'A', 'A'},
      {kEnglish, 0x98, 0x1D},   {kEnglish, 0x03, 0x03}, {kEnglish, 8, 0x0C},
      {kEnglish, 8, 0x80},      {kEnglish, 8, 0xFF},
      {kCyrillic, 0x9C, 0x23},  // the Cyrillic block's national character
      {kCyrillic, 0x41, 0x60},  {kCyrillic, 0x81, 0x61}, {kCyrillic, 0xF0, 0x12},
      {kHebrew, 0x60, 0x60},    {kHebrew, 0x80, 0x61},  {kHebrew, 0x9A, 0x7B},  // 0x60, 0x7B are national
      {kHebrew, 0x99, 0x7A},
  };
  for (const Case& c : toPc) {
    UseLanguage(c.language);
    EXPECT_EQ(PagerToPc(s, c.pager), c.pc) << "language " << c.language << " pager " << std::hex << int(c.pager);
  }
}

TEST_F(CharacterCodeTest, GlyphsConvertBothWaysInEverySet) {
  for (int language : {kEnglish, kCyrillic, kHebrew}) {
    UseLanguage(language);
    // State 0 is the Latin set; the other two sets share one glyph table. The index is the code
    // less 0x10, so English 0x98 at index 13 pairs with 0x1D.
    const auto& glyphs = s.CharacterSetState == 0 ? LatinGlyphs : CyrillicHebrewGlyphs;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(PcToPager(s, glyphs[i]), 0x10 + i) << language;
      EXPECT_EQ(PagerToPc(s, static_cast<std::uint8_t>(0x10 + i)), glyphs[i]) << language;
    }
  }
  EXPECT_EQ(CyrillicLetterCharacters[4], 0x84);
  EXPECT_EQ(CyrillicLetterCharacters.back(), 0x9F);
  // The ends agree with the pairs tested above: 0x80 to 0x9A and codes 0x61 to 0x7B both span 26
  // steps.
  EXPECT_EQ(HebrewLetterCharacters.front(), 0x80);
  EXPECT_EQ(HebrewLetterCharacters.back(), 0x9A);
}

TEST_F(CharacterCodeTest, EveryByteOfEveryLanguageConvertsWithinTheTables) {
  for (int language = 0; language < 256; ++language) {
    UseLanguage(language);
    for (int b = 0; b < 256; ++b) {
      const auto code = static_cast<std::uint8_t>(b);
      const std::uint8_t pc = PagerToPc(s, code);
      // The range starts at 0x10, not at the blank, because the sixteen glyph codes count as well.
      const bool printable = b >= 0x10 && b <= 0x7F;
      // Only the Latin set is held to have a PC character for each code in the range.
      if (s.CharacterSetState == 0 && printable) {
        ASSERT_NE(pc, NoEquivalent) << language << " " << b;
      }
      if (!printable && b != 0x03 && b != 0x0D) {
        ASSERT_EQ(pc, NoEquivalent) << language << " " << b;
      }
      // A code that is not a national position comes back unchanged in the Latin set.
      bool isNational = false;
      for (std::uint8_t p : NationalPositions) isNational |= p == code;
      if (s.CharacterSetState == 0 && printable && !isNational) {
        ASSERT_EQ(PcToPager(s, pc), code) << language << " " << b;
      }
      // The same byte is now taken as a PC character. Whatever it is, the result must be a code
      // the pager set has, one of the two marks, or NoEquivalent.
      const std::uint8_t back = PcToPager(s, code);
      ASSERT_TRUE(back == NoEquivalent || back == 0x03 || back == 0x0D || (back >= 0x10 && back <= 0x7F));
    }
  }
}

// Decoding and encoding use the fields in opposite ways: for encoding, bytes holds the PC text and
// text the 24 image bytes expected.
struct MessageCase {
  const char* name;
  std::string bytes;  // image bytes from the message offset
  std::string text;
};

TEST_F(CharacterCodeTest, DecodeMessageEndsAtItsMarks) {
  // Each bytes value is 24 long, since that many are copied, and the 'x' filler would show up if
  // decoding ran past a mark. 'o' | 0x80 still yields its letter before ending the text. Literals
  // are split where a hex escape would otherwise swallow the next character.
  const MessageCase cases[] = {
      {"end of text", std::string("Hello\x03") + std::string(18, 'x'), "Hello"},
      {"last-character bit", std::string("Hell") + char('o' | 0x80) + std::string(19, 'x'), "Hello"},
      {"line end", std::string("Hi\x0D") + std::string(21, 'x'), "Hi"},
      {"full length", std::string("ABCDEFGHIJKLMNOPQRSTUVWX"), "ABCDEFGHIJKLMNOPQRSTUVWX"},
      {"0x80 is code 0 and ends", std::string("AB\x80") + std::string(21, 'x'), "AB "},
      {"no equivalent shows blank", std::string("A\x01" "B\x03") + std::string(20, ' '), "A B"},
      {"national position", std::string("#5\x03") + std::string(21, ' '), "\x9C" "5"},
      {"empty", std::string("\x03") + std::string(23, ' '), ""},
  };
  UseLanguage(kEnglish);
  for (const MessageCase& c : cases) {
    std::memcpy(s.PagerImage + SwitchOnMessage, c.bytes.data(), 24);
    // Room for 24 characters and the terminator; the 'z' fill makes a missing terminator visible.
    char text[25];
    std::memset(text, 'z', sizeof text);
    DecodeMessage(s, SwitchOnMessage, 24, text);
    EXPECT_EQ(std::string(text), c.text) << c.name;
  }
}

TEST_F(CharacterCodeTest, EncodeMessageWritesExactlyItsLength) {
  UseLanguage(kEnglish);
  // Guard bytes on both sides of the field, checked after all cases, reveal a write outside it.
  s.PagerImage[SwitchOnMessage - 1] = 0x55;
  s.PagerImage[SwitchOnMessage + 24] = 0x66;
  // Short texts are padded with blanks and get no end mark of their own; 30 characters are cut to
  // 24.
  const MessageCase cases[] = {
      {"short", "Hi\x03", std::string("Hi\x03") + std::string(21, ' ')},
      {"empty", "", std::string(24, ' ')},
      {"no pager code", "a\xE1" "b", std::string("a b") + std::string(21, ' ')},
      {"pound", "\x9C" "5", std::string("#5") + std::string(22, ' ')},
      {"too long", std::string(30, 'Q'), std::string(24, 'Q')},
  };
  for (const MessageCase& c : cases) {
    EncodeMessage(s, SwitchOnMessage, 24, c.bytes.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.PagerImage + SwitchOnMessage), 24), c.text) << c.name;
  }
  EXPECT_EQ(s.PagerImage[SwitchOnMessage - 1], 0x55);
  EXPECT_EQ(s.PagerImage[SwitchOnMessage + 24], 0x66);
}

TEST_F(CharacterCodeTest, AnyMessageByteDecodesToAShortText) {
  for (int language : {kEnglish, kCyrillic, kHebrew}) {
    UseLanguage(language);
    for (int b = 0; b < 256; ++b) {
      // A field of one repeated byte tries each value in every position: 0x03 gives an empty text,
      // 'A' in English the full 24 characters.
      std::memset(s.PagerImage + SerialPortMessage, b, 24);
      char text[25];
      DecodeMessage(s, SerialPortMessage, 24, text);
      const std::size_t n = std::strlen(text);
      ASSERT_LE(n, 24u);
      for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        ASSERT_TRUE(c != NoEquivalent && c != 0x03 && c != 0x0D) << language << " " << b;
      }
    }
  }
  // Messages at the very end of the image stop there.
  char text[40];
  // Of the 30 bytes asked for, only 4 lie inside the image.
  DecodeMessage(s, kImageSize - 4, 30, text);
  EXPECT_LE(std::strlen(text), 4u);
}

}  // namespace
}  // namespace image
