// Writing a language into an image: which block's records, service texts and table bytes land
// where, and that nothing else changes.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "image/pager_image.h"
#include "tests/image/image_fixture.h"
#include "tests/image/language_test_blocks.h"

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
  ImageSession s;
  ApplyLanguageTexts(s, 31, false);
  Image image;
  std::memcpy(image.data(), s.PagerImage, kImageSize);
  EXPECT_EQ(image, Expected(Filled(0), UpperCaseEnglishBlock, HebrewBlock, false));
}

// The language step inside the whole fix-up: the block's single bytes, presets, table bytes and
// Permanent On text, on the start-up image. Values as the language tables give them, after the
// fixed presets (14: 0x40 | 0x81; 50: 0x01 before the language's E0 pair).
class FinaliseWithLanguage : public ImageTest {
 protected:
  void Finalise(int code, bool permanentOn, bool services) {
    InitialiseImage(s);
    s.PagerImage[LanguageCode] = static_cast<std::uint8_t>(code);
    if (permanentOn) s.PagerImage[ReceiverFlags] |= 0x08;
    if (services) s.PagerImage[InfoServicesPresent] = 0x01;
    FinaliseImage(s);
  }
  Image Snapshot() const {
    Image image;
    std::memcpy(image.data(), s.PagerImage, kImageSize);
    return image;
  }
};

struct ByteCase {
  int offset;
  std::uint8_t value;
};

struct FinaliseCase {
  int code;
  bool permanentOn;
  std::vector<ByteCase> bytes;  // 14, 38 (a single byte), 47, 50, 51, 55 (presets), 1010 (table)
  std::string at0x0050;         // the first display text
  std::string at0x00F0;         // menu text or, with bit 0x20 of 14, the alternative text
};

TEST_F(FinaliseWithLanguage, EachCodeWritesWhatItsBlockPrescribes) {
  const FinaliseCase cases[] = {
      {0, false, {{14, 0xC1}, {38, 0x72}, {47, 0}, {50, 0x61}, {51, 0x06}, {55, 0x08}, {1010, 0xC8}},
       "On\xA0", "Alarm/Radio/Time"},
      {0, true, {{14, 0xE9}, {61, 0x01}}, "On\xA0", "Alarm/Time\r     "},
      {1, true, {{14, 0xE9}, {38, 0x72}, {47, 0}, {50, 0x61}, {51, 0x06}, {55, 0x08}, {1010, 0xC8}},
       "On\xA0", "Alarm/Time\r     "},
      // Turkish sets 0x20 of 14 by its pair, so its alternative text comes without Permanent On.
      {16, false, {{14, 0xE1}, {38, 0x71}, {47, 1}, {50, 0x01}, {51, 0x07}, {55, 0x00}, {60, 0x00}, {1010, 0xFF}},
       "A\x15\xEB", "Alarm/Zaman\r    "},
      {4, false, {{38, 0x49}, {47, 1}, {50, 0x01}, {51, 0x06}, {54, 0x60}, {55, 0x07}, {1010, 0xFF}},
       "Ei\xEE", "Alarm/Radio/Zeit"},
      {18, true, {{14, 0xE9}, {38, 0x6E}, {44, 0x0A}, {47, 1}, {50, 0x01}, {51, 0x07}, {55, 0x08}, {1010, 0xC8}},
       "\x62\x6A\xEB", "asdhk|mhj/bpel\x7F\r"},
      {22, true, {{14, 0xE9}, {38, 0x72}, {47, 1}, {50, 0x61}, {51, 0x06}, {55, 0x08}, {1010, 0xC8}},
       "ON\xA0", "ALARM/TIME\r     "},
      // The upper-case codes: upper-case English texts with the Cyrillic or Hebrew pairs.
      {30, false, {{14, 0xC1}, {38, 0x72}, {47, 1}, {50, 0x01}, {51, 0x07}, {55, 0x08}, {1010, 0xC8}},
       "ON\xA0", "ALARM/RADIO/TIME"},
      {30, true, {{14, 0xE9}}, "ON\xA0", "ALARM/TIME\r     "},
      {31, true, {{14, 0xE9}, {38, 0x72}, {47, 1}, {50, 0x61}, {51, 0x06}, {55, 0x08}, {1010, 0xC8}},
       "ON\xA0", "ALARM/TIME\r     "},
      {32, false, {{14, 0xC1}, {47, 0}, {50, 0x61}, {1010, 0xFF}}, "On\xA0", "Alarm/Radio/Time"},
  };
  for (const FinaliseCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + (c.permanentOn ? " Permanent On" : ""));
    Finalise(c.code, c.permanentOn, false);
    for (const ByteCase& b : c.bytes) EXPECT_EQ(s.PagerImage[b.offset], b.value) << "offset " << b.offset;
    const Image image = Snapshot();
    EXPECT_EQ(At(image, 0x0050, 3), c.at0x0050);
    EXPECT_EQ(At(image, 0x00F0, 16), c.at0x00F0);
    EXPECT_EQ(At(image, 0x1F20, 32), std::string(32, '\0'));  // no service, no service texts
  }
}

// Of the 33 codes in the list, those without a name of their own, and any byte value beyond the
// list (an image from a file or a pager may hold one), give exactly the English image; every named
// code gives another.
TEST_F(FinaliseWithLanguage, CodesWithoutANameFinaliseAsEnglish) {
  const std::set<int> named = {0, 2, 4, 6, 8, 10, 12, 16, 17, 18, 20, 22, 30, 31, 32};
  Finalise(0, true, true);
  Image english = Snapshot();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    Finalise(code, true, true);
    Image image = Snapshot();
    EXPECT_EQ(image[LanguageCode], code);
    image[LanguageCode] = 0;
    if (code == 0 || !named.contains(code)) {
      EXPECT_EQ(image, english);
    } else {
      EXPECT_NE(image, english);
    }
  }
}

// French texts with a service, then English without one: the service texts are the only bytes the
// French records reach that the English ones do not, and they stay French.
TEST_F(FinaliseWithLanguage, EnglishAfterFrenchKeepsTheFrenchBytesOnlyBeyondTheEnglishRecords) {
  Finalise(0, false, false);
  const Image english = Snapshot();

  Finalise(2, false, true);
  EXPECT_EQ(s.PagerImage[55], 0x09);
  s.PagerImage[LanguageCode] = 0;
  s.PagerImage[InfoServicesPresent] = 0;
  FinaliseImage(s);
  Image image = Snapshot();
  EXPECT_EQ(At(image, 0x1F20, 16), "Aucun message\x03  ");
  EXPECT_EQ(At(image, 0x1F30, 16), "Menu\r           ");
  std::fill(image.begin() + 0x1F20, image.begin() + 0x1F40, 0);
  EXPECT_EQ(image, english);
}

}  // namespace
}  // namespace image::testing
