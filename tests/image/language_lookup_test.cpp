// The language list, the language table from code to block, and the block data other modules read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/image/language_test_blocks.h"

namespace image::testing {
namespace {

struct NamedCode {
  int code;
  const char* name;
  const LanguageBlock* block;
};
const NamedCode kNamedCodes[] = {
    {0, "English", &EnglishBlock},          {2, "French", &FrenchBlock},
    {4, "German", &GermanBlock},            {6, "Dutch", &DutchBlock},
    {8, "Portuguese", &PortugueseBlock},    {10, "Italian", &ItalianBlock},
    {12, "Spanish", &SpanishBlock},         {16, "Turkish", &TurkishBlock},
    {17, "Swedish", &SwedishBlock},         {18, "CYRILLIC", &CyrillicBlock},
    {20, "Norwegian", &NorwegianBlock},     {22, "HEBREW", &HebrewBlock},
    {30, "CYRILLIC (UCE)", &CyrillicBlock}, {31, "HEBREW   (UCE)", &HebrewBlock},
    {32, "USA", &UsaBlock},
};

const NamedCode* Named(int code) {
  for (const NamedCode& n : kNamedCodes)
    if (n.code == code) return &n;
  return nullptr;
}

TEST(LanguageTable, EveryByteValueHasANameAndABlock) {
  for (int code = -3; code <= 255; ++code) {
    SCOPED_TRACE(code);
    const NamedCode* named = Named(code);
    const int number = BlockNumberOfLanguage(code);
    ASSERT_GE(number, 0);
    ASSERT_LT(number, LanguageBlockCount);
    EXPECT_EQ(&LanguageBlockOf(code), LanguageBlocks[number]);
    EXPECT_STREQ(LanguageName(code), named ? named->name : "");
    EXPECT_EQ(&LanguageBlockOf(code), named ? named->block : &EnglishBlock);
    const bool upperCase = code == 30 || code == 31;
    EXPECT_EQ(&DisplayTextBlockOf(code), upperCase ? &UpperCaseEnglishBlock : &LanguageBlockOf(code));
    EXPECT_EQ(&PermanentOnTextOf(code), &DisplayTextBlockOf(code).permanentOnText);
  }
}

TEST(LanguageTable, ListIsTheNamesInCodeOrderEndedByANullPointer) {
  for (int code = 0; code < LanguageListCount; ++code) EXPECT_STREQ(LanguageList[code], LanguageName(code)) << code;
  EXPECT_EQ(LanguageList[LanguageListCount], nullptr);
}

TEST(LanguageTable, BlocksAreInTheirNumberedOrder) {
  const LanguageBlock* expected[LanguageBlockCount] = {
      &EnglishBlock, &FrenchBlock,  &GermanBlock,   &DutchBlock,     &PortugueseBlock,
      &ItalianBlock, &SpanishBlock, &TurkishBlock,  &SwedishBlock,   &CyrillicBlock,
      &NorwegianBlock, &HebrewBlock, &UsaBlock};
  for (int i = 0; i < LanguageBlockCount; ++i) EXPECT_EQ(LanguageBlocks[i], expected[i]) << i;
}

std::string Bytes(const std::uint8_t* data, std::size_t n) { return std::string(reinterpret_cast<const char*>(data), n); }

// The stored default messages, byte for byte, end byte and blanks included.
TEST(LanguageBlockData, DefaultMessagesArePaddedWithBlanksTo24Bytes) {
  struct Case {
    const LanguageBlock* block;
    std::string switchOn, serialPort;
  };
  const Case cases[] = {
      {&EnglishBlock, "Quorvanta\x03" + std::string(14, ' '), "Program Mode" + std::string(12, ' ')},
      {&UpperCaseEnglishBlock, "QUORVANTA\x03" + std::string(14, ' '), "PROGRAM MODE" + std::string(12, ' ')},
      {&FrenchBlock, "Quorvanta" + std::string(15, ' '), "Program Mode" + std::string(12, ' ')},
      {&CyrillicBlock, "QUORVANTA\x03" + std::string(14, ' '), "PROGRAM MODE" + std::string(12, ' ')},
      {&ItalianBlock, "Quorvanta\x03" + std::string(14, ' '), "Program Mode" + std::string(12, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block->name);
    EXPECT_EQ(Bytes(c.block->switchOnDefault.data(), DefaultMessageLength), c.switchOn);
    EXPECT_EQ(Bytes(c.block->serialPortDefault.data(), DefaultMessageLength), c.serialPort);
  }
}

TEST(LanguageBlockData, DefaultMessageTextStopsAtTheFirstEndByteAndPads) {
  auto message = [](const std::string& bytes) {
    DefaultMessage m{};
    std::memcpy(m.data(), bytes.data(), std::min<std::size_t>(bytes.size(), m.size()));
    return m;
  };
  struct Case {
    DefaultMessage message;
    std::string text;
  };
  const Case cases[] = {
      {EnglishBlock.switchOnDefault, "Quorvanta" + std::string(15, ' ')},
      {FrenchBlock.switchOnDefault, "Quorvanta" + std::string(15, ' ')},
      {EnglishBlock.serialPortDefault, "Program Mode" + std::string(12, ' ')},
      {message("Line one\rline two\x03"), "Line one" + std::string(16, ' ')},
      {message(std::string("Ends\0 hidden", 12)), "Ends" + std::string(20, ' ')},
      {message("123456789012345678901234"), "123456789012345678901234"},
      {message(""), std::string(24, ' ')},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultMessageText(c.message), c.text);
}

TEST(LanguageBlockData, AlternativePermanentOnTexts) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {0, "Alarm/Time\r     "},
      {2, "Alarme/Heure\r   "},
      {10, "Tempo Allarme\r  "},
      {18, "asdhk|mhj/bpel\x7F\r"},  // the Cyrillic capitals of the pager code
      {22, "ALARM/TIME\r     "},
      {30, "ALARM/TIME\r     "},    // upper-case English, not the Cyrillic text
      {31, "ALARM/TIME\r     "},
  };
  for (const Case& c : cases) {
    const DisplayTextRecord& r = PermanentOnTextOf(c.code);
    EXPECT_EQ(r.offset, PermanentOnTextOffset) << c.code;
    EXPECT_EQ(Bytes(r.text.data(), r.length), c.text) << c.code;
  }
}

TEST(LanguageBlockData, PresetsAndTableBytesOfTheUpperCaseCodesComeFromTheirOwnBlock) {
  // Cyrillic sets bit 0 of 47 where English clears it; Turkish forces 0x20 of 14.
  EXPECT_EQ(LanguageBlockOf(30).presets[2].mask, 0x01);
  EXPECT_EQ(LanguageBlockOf(30).presets[2].value, 0x01);
  EXPECT_EQ(LanguageBlockOf(0).presets[2].value, 0x00);
  EXPECT_EQ(LanguageBlockOf(16).presets[0].mask & LanguageBlockOf(16).presets[0].value, 0x20);
  EXPECT_EQ(LanguagePresetOffsets[0], 14);
  EXPECT_EQ(LanguageBlockOf(31).nationalCharacters[9], 0x9A);  // Hebrew, not the English 0x7B
  EXPECT_EQ(LanguageBlockOf(30).nationalCharacters[8], 0x41);
}

}  // namespace
}  // namespace image::testing
