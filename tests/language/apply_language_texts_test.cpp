// Writing a language into an image: which block's records, service texts and table bytes land
// where, and that nothing else changes.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstring>
#include <string>

#include "image/pager_image.h"
#include "tests/language/language_test_blocks.h"

namespace image::testing {
namespace {

using Image = std::array<std::uint8_t, kImageSize>;

Image Filled(std::uint8_t value) {
  Image image;
  image.fill(value);
  return image;
}

void Overlay(Image& image, const DisplayTextRecord* records, int slots) {
  for (int i = 0; i < slots && records[i].offset != 0; ++i)
    std::memcpy(image.data() + records[i].offset, records[i].text.data(), records[i].length);
}

// What a language must leave in an image that held `before`: the main list of `texts`, its
// service texts if asked, and the table bytes of `table`; every other byte as it was.
Image Expected(Image image, const LanguageBlock& texts, const LanguageBlock& table, bool services) {
  Overlay(image, texts.mainList->data(), MainListSlots);
  if (services) Overlay(image, texts.serviceList->data(), ServiceListSlots);
  std::memcpy(image.data() + 1010, table.languageTableBytes.data(), LanguageTableByteCount);
  return image;
}

std::string At(const Image& image, int offset, int n) {
  return std::string(reinterpret_cast<const char*>(image.data() + offset), static_cast<std::size_t>(n));
}

struct ApplyCase {
  int code;
  const LanguageBlock* texts;
  const LanguageBlock* table;
  std::uint8_t byte38;      // a one-byte value that tells the blocks apart
  std::string at0x0050;     // the first display text
  std::uint8_t tableByte0;  // image byte 1010
};

const ApplyCase kCases[] = {
    {0, &EnglishBlock, &EnglishBlock, 0x72, "On\xA0", 0xC8},
    {1, &EnglishBlock, &EnglishBlock, 0x72, "On\xA0", 0xC8},  // no name: English
    {16, &TurkishBlock, &TurkishBlock, 0x71, "", 0xFF},
    {18, &CyrillicBlock, &CyrillicBlock, 0x6E, "", 0xC8},
    {22, &HebrewBlock, &HebrewBlock, 0x72, "ON\xA0", 0xC8},
    {30, &UpperCaseEnglishBlock, &CyrillicBlock, 0x72, "ON\xA0", 0xC8},
    {31, &UpperCaseEnglishBlock, &HebrewBlock, 0x72, "ON\xA0", 0xC8},
    {32, &UsaBlock, &UsaBlock, 0x72, "", 0xFF},
    {200, &EnglishBlock, &EnglishBlock, 0x72, "On\xA0", 0xC8},
};

TEST(ApplyLanguageTexts, WritesTheRecordsOfItsBlockAndNothingElse) {
  for (const ApplyCase& c : kCases) {
    for (bool services : {false, true}) {
      SCOPED_TRACE("code " + std::to_string(c.code) + (services ? " with services" : ""));
      const Image before = Filled(0x5A);
      Image image = before;
      ApplyLanguageTexts(image.data(), c.code, services);
      EXPECT_EQ(image, Expected(before, *c.texts, *c.table, services));
      EXPECT_EQ(image[38], c.byte38);
      EXPECT_EQ(image[1010], c.tableByte0);
      if (!c.at0x0050.empty()) {
        EXPECT_EQ(At(image, 0x0050, 3), c.at0x0050);
      }
      // Without a service the service area keeps what it held.
      if (!services) {
        EXPECT_EQ(At(image, 0x1F20, 32), std::string(32, '\x5A'));
      }
    }
  }
}

TEST(ApplyLanguageTexts, UpperCaseCodesTakeTheirTableBytesFromTheNationalBlock) {
  Image cyrillic = Filled(0);
  Image hebrew = Filled(0);
  ApplyLanguageTexts(cyrillic.data(), 30, true);
  ApplyLanguageTexts(hebrew.data(), 31, true);
  // The same texts, different table bytes only where the blocks' table bytes differ.
  EXPECT_EQ(At(cyrillic, 0, 1010), At(hebrew, 0, 1010));
  EXPECT_EQ(At(cyrillic, 1010, 14), At(Expected(Filled(0), UpperCaseEnglishBlock, CyrillicBlock, true), 1010, 14));
  EXPECT_EQ(At(cyrillic, 0x1F20, 16), "NO MESSAGE\x03     ");
}

// Every block's records cover the same bytes (each translation keeps the English slot), so a
// language written over another replaces all of it: no byte of the earlier language survives.
TEST(ApplyLanguageTexts, EnglishAfterFrenchLeavesNoFrenchByte) {
  auto coverage = [](const LanguageBlock& block) {
    std::bitset<kImageSize> covered;
    const MainTextList& list = *block.mainList;
    for (int i = 0; i < MainListSlots && list[static_cast<std::size_t>(i)].offset != 0; ++i)
      for (int k = 0; k < list[static_cast<std::size_t>(i)].length; ++k)
        covered.set(static_cast<std::size_t>(list[static_cast<std::size_t>(i)].offset + k));
    return covered;
  };
  for (const BlockCase& c : AllBlocks) EXPECT_EQ(coverage(*c.block), coverage(EnglishBlock)) << c.block->name;

  Image englishOnly = Filled(0x5A);
  ApplyLanguageTexts(englishOnly.data(), 0, true);
  Image frenchThenEnglish = Filled(0x5A);
  ApplyLanguageTexts(frenchThenEnglish.data(), 2, true);
  EXPECT_NE(frenchThenEnglish, englishOnly);
  ApplyLanguageTexts(frenchThenEnglish.data(), 0, true);
  EXPECT_EQ(frenchThenEnglish, englishOnly);

  // With services written by French and none for English, the French service texts stay.
  Image services = Filled(0x5A);
  ApplyLanguageTexts(services.data(), 2, true);
  ApplyLanguageTexts(services.data(), 0, false);
  EXPECT_EQ(At(services, 0x1F20, 16), At(Expected(Filled(0), FrenchBlock, FrenchBlock, true), 0x1F20, 16));
}

TEST(ApplyLanguageTexts, WritesIntoThePagerImage) {
  ResetImageState();
  ApplyLanguageTexts(31, false);
  Image image;
  std::memcpy(image.data(), PagerImage, kImageSize);
  EXPECT_EQ(image, Expected(Filled(0), UpperCaseEnglishBlock, HebrewBlock, false));
  ResetImageState();
}

// The language step inside the whole fix-up: the block's presets and its Permanent On text.
class FinaliseWithLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetImageState();
    InitialiseImage();
  }
  void TearDown() override { ResetImageState(); }
  std::string Slot0x00F0() const { return std::string(reinterpret_cast<const char*>(PagerImage + 0xF0), 16); }
};

TEST_F(FinaliseWithLanguage, TurkishAlwaysWritesItsAlternativeText) {
  PagerImage[LanguageCode] = 16;
  ASSERT_EQ(PagerImage[ReceiverFlags] & 0x08, 0);  // Permanent On is off
  FinaliseImage();
  EXPECT_EQ(PagerImage[ReceiverFlags] & 0x20, 0x20);
  EXPECT_EQ(Slot0x00F0(), "Alarm/Zaman\r    ");
}

TEST_F(FinaliseWithLanguage, EnglishWithoutPermanentOnKeepsTheMenuText) {
  FinaliseImage();
  EXPECT_EQ(Slot0x00F0(), "Alarm/Radio/Time");
  EXPECT_EQ(PagerImage[47] & 0x01, 0x00);
}

TEST_F(FinaliseWithLanguage, CyrillicUpperCaseUsesEnglishTextsAndCyrillicPresets) {
  PagerImage[LanguageCode] = 30;
  PagerImage[ReceiverFlags] |= 0x08;  // Permanent On
  FinaliseImage();
  EXPECT_EQ(Slot0x00F0(), "ALARM/TIME\r     ");
  EXPECT_EQ(PagerImage[47] & 0x01, 0x01);  // the Cyrillic pair 01/01
  EXPECT_EQ(PagerImage[0x0090], 'L');      // "LAMP"
  EXPECT_EQ(PagerImage[1010], 0xC8);
}

}  // namespace
}  // namespace image::testing
