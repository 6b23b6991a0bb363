#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "kit/text.h"
#include "tests/image/image_fixture.h"

namespace image {
namespace {

using testing::ImageTest;

// ---- Tables --------------------------------------------------------------------------------------

struct Table {
  const char* name;
  std::vector<const FieldDescriptor*> fields;
};

// The two service tables go into one entry so that they are also checked against each other for
// shared bits. The loops must bind by reference: the addresses of copies would dangle once the
// loop moves on.
std::vector<Table> AllTables() {
  Table options{"options", {}}, ric{"ric", {}}, services{"services", {}};
  for (const auto& f : OptionTable) options.fields.push_back(&f);
  for (const auto& f : RicFunctionTable) ric.fields.push_back(&f);
  for (const auto& f : ServiceTable) services.fields.push_back(&f);
  for (const auto& f : ServiceFlagTable) services.fields.push_back(&f);
  return {options, ric, services};
}

TEST(FieldTables, FieldsStayInsideTheImageAndNeverShareABit) {
  for (const Table& table : AllTables()) {
    // The map starts afresh for each table, so a bit may appear in two tables but not twice in
    // one.
    std::vector<std::uint8_t> used(kImageSize, 0);
    for (const FieldDescriptor* f : table.fields) {
      // This has to stop the test, since the offset indexes the map below.
      ASSERT_LT(f->offset, kImageSize) << table.name << " " << f->name;
      ASSERT_NE(f->bits, 0) << table.name;
      // A field's bits are contiguous, so the shift of GetField yields 0..mask.
      const unsigned run = f->bits >> std::countr_zero(f->bits);
      // Adding 1 to an unbroken run of ones clears them all: 0x30 gives 3, and 3 & 4 is 0. A gap
      // leaves a bit standing: 0x50 gives 5, and 5 & 6 is 4.
      EXPECT_EQ(run & (run + 1), 0u) << table.name << " " << f->offset;
      EXPECT_EQ(used[f->offset] & f->bits, 0) << table.name << " offset " << f->offset;
      used[f->offset] |= f->bits;
    }
  }
}

TEST(FieldTables, EveryValueListEnds) {
  for (const Table& table : AllTables()) {
    for (const FieldDescriptor* f : table.fields) {
      // A field may have no list of texts, and then there is nothing to count.
      if (f->values == nullptr) continue;
      int n = 0;
      while (n < 64 && f->values[n] != nullptr) ++n;
      // The limit of 64 keeps the count from running on through memory when a list lacks its null
      // end.
      EXPECT_LT(n, 64) << table.name << " " << f->name;
      // A list longer than the field has values would offer texts that cannot be stored: two bits
      // allow four entries at most.
      EXPECT_LE(n, 1 << std::popcount(static_cast<unsigned>(f->bits))) << table.name << " " << f->offset;
    }
  }
}

TEST_F(ImageTest, SetFieldWritesOnlyItsBits) {
  s.PagerImage[29] = 0x0F;
  SetField(s, 29, 0xF0, 0x1A);  // bits beyond the field's four are dropped
  EXPECT_EQ(s.PagerImage[29], 0xAF);
  EXPECT_EQ(GetField(s, 29, 0xF0), 0x0A);
  SetField(s, 31, 0xC0, 3);
  EXPECT_EQ(s.PagerImage[31], 0xC0);
  EXPECT_EQ(GetField(s, OptionTable[5]), 3);
}

TEST_F(ImageTest, GetFieldReadsTheImageOrAnotherCopyOfItsBytes) {
  const FieldDescriptor field{"x", nullptr, 3, 28, 0x30};
  std::uint8_t pager[kImageSize] = {};
  pager[28] = 0xEF;  // bits 4-5: 2
  s.PagerImage[28] = 0x1F;  // bits 4-5: 1
  EXPECT_EQ(GetField(s, field), 1);
  EXPECT_EQ(GetField(field, pager), 2);
  EXPECT_EQ(GetField(FieldDescriptor{"x", nullptr, 0, 28, 0}, pager), 0);  // no bits: no value
}

TEST(FieldTables, ValueTextsEndWithTheirLists) {
  // Value 3 of OptionTable[7] lies below listed values and 11 lies past the last one; both give an
  // empty text. So do -1 and 255, so the lookup has to be bounded at both ends.
  struct Case { const FieldDescriptor& field; int value; const char* text; } cases[] = {
      {OptionTable[7], 10, "5 mins"},  {OptionTable[7], 11, ""},      {OptionTable[7], 15, ""},
      {OptionTable[7], 3, ""},         {OptionTable[10], 9, "5 mins"}, {OptionTable[10], 11, ""},
      {OptionTable[5], 2, ""},         {OptionTable[5], 3, "Visual + Audio"},
      {OptionTable[0], 1, "No"},       {OptionTable[0], 2, ""},        {OptionTable[0], -1, ""},
      {OptionTable[4], 1, "\xFB"},     {OptionTable[LanguageOption], 0, "English"},
      {OptionTable[LanguageOption], 32, "USA"}, {OptionTable[LanguageOption], 33, ""},
      {OptionTable[LanguageOption], 255, ""},
      {ServiceTable[0], 15, "460"},    {ServiceTable[0], 16, ""},      {ServiceTable[0], 255, ""},
      {RicFunctionTable[1], 15, "15"}, {RicFunctionTable[1], 7, " 7"}, {RicFunctionTable[0], 1, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(ValueText(c.field, c.value), c.text) << c.field.name << " " << c.value;
}

// ---- Addresses -----------------------------------------------------------------------------------

struct Bytes { int offset; std::uint8_t mask; std::uint8_t value; };

TEST_F(ImageTest, RicTextsPackIntoNibbles) {
  struct Case { int ric; const char* text; std::vector<Bytes> bytes; const char* decoded; } cases[] = {
      {1, "0011501", {{0, 0xFF, 0x01}, {1, 0xFF, 0x15}, {2, 0xFF, 0x01}, {3, 0x03, 0}}, "0011501"},
      {1, "2097151", {{0, 0xFF, 0x51}, {1, 0xFF, 0x71}, {2, 0xFF, 0x09}, {3, 0x03, 2}}, "2097151"},
      {2, "2097151", {{3, 0xF0, 0x10}, {4, 0xFF, 0x15}, {5, 0xFF, 0x97}, {6, 0x33, 0x20}}, "2097151"},
      {3, "3999999", {{7, 0xFF, 0x99}, {8, 0xFF, 0x99}, {9, 0xFF, 0x99}, {10, 0x03, 3}}, "3999999"},
      {4, "0011501", {{10, 0xF0, 0x10}, {11, 0xFF, 0x50}, {12, 0xFF, 0x11}, {13, 0x33, 0}}, "0011501"},
      {4, "4999999", {{13, 0x30, 0}}, "0999999"},  // the 7th digit has two bits
      {1, " 12 4 6", {{0, 0xFF, 0x06}, {1, 0xFF, 0x04}, {2, 0xFF, 0x12}, {3, 0x03, 0}}, "0120406"},
      {2, "123", {{3, 0xF0, 0x30}, {4, 0xFF, 0x12}, {5, 0xFF, 0}, {6, 0x33, 0}}, "0000123"},
  };
  for (const Case& c : cases) {
    std::memset(s.PagerImage, 0, 16);
    // Enabled and silent bits share the 7th-digit nibbles and must survive.
    s.PagerImage[3] = 0x0C, s.PagerImage[6] = 0xC0, s.PagerImage[10] = 0x0C, s.PagerImage[13] = 0xC0;
    ASSERT_EQ(EncodeRic(s, c.ric, c.text), 0);
    for (const Bytes& b : c.bytes)
      EXPECT_EQ(s.PagerImage[b.offset] & b.mask, b.value) << c.ric << " " << c.text << " offset " << b.offset;
    EXPECT_EQ(s.PagerImage[3] & 0x0C, 0x0C);
    EXPECT_EQ(s.PagerImage[6] & 0xC0, 0xC0);
    EXPECT_EQ(s.PagerImage[10] & 0x0C, 0x0C);
    EXPECT_EQ(s.PagerImage[13] & 0xC0, 0xC0);
    char text[8];
    ASSERT_EQ(DecodeRic(s, c.ric, text), 0);
    EXPECT_STREQ(text, c.decoded);
  }
}

TEST_F(ImageTest, RicNumbersOutsideOneToFourAreRefused) {
  char text[8] = "unset";
  for (int ric : {0, 5, -1}) {
    EXPECT_EQ(DecodeRic(s, ric, text), 1);
    EXPECT_EQ(EncodeRic(s, ric, "1234567"), 1);
  }
  EXPECT_STREQ(text, "unset");
  EXPECT_EQ(ImageChecksum(s), 0u);
}

TEST_F(ImageTest, AnyNibbleDecodesToOneCharacter) {
  for (int v = 0; v < 256; ++v) {
    std::memset(s.PagerImage, v, 14);
    for (int ric = 1; ric <= 4; ++ric) {
      char text[8];
      DecodeRic(s, ric, text);
      ASSERT_EQ(std::strlen(text), 7u);
      for (int i = 0; i < 7; ++i) ASSERT_TRUE(text[i] >= '0' && text[i] <= (i == 0 ? '3' : '?')) << v;
    }
  }
  s.PagerImage[0] = 0x0A;
  char text[8];
  DecodeRic(s, 1, text);
  EXPECT_EQ(text[6], ':');
}

// ---- Codewords -----------------------------------------------------------------------------------

// The 31 code bits (31..1) of a valid codeword, read as a polynomial, are a multiple of the
// generator x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1.
std::uint32_t GeneratorRemainder(std::uint32_t word) {
  // The parity bit is dropped first. Bits 30 to 10 are then the 21 data bits and bits 9 to 0 the
  // check bits.
  std::uint32_t bits = word >> 1;
  // Long division from the top: 0x769 is the generator, and its highest bit is moved onto the bit
  // to be cleared. What is left lies in bits 9 to 0 and is 0 for a valid codeword.
  for (int bit = 30; bit >= 10; --bit)
    if (bits & (1u << bit)) bits ^= 0x769u << (bit - 10);
  return bits;
}

TEST(Codeword, CheckBitsOfKnownCodewords) {
  // The POCSAG idle and synchronisation codewords are valid codewords themselves.
  for (std::uint32_t word : {0x7A89C197u, 0x7CD215D8u}) {
    ASSERT_EQ(GeneratorRemainder(word), 0u) << std::hex << word;
    // The mask picks out bits 10 to 1, where the check bits sit above the parity bit.
    EXPECT_EQ(BchCheckBits(word), word & 0x7FE) << std::hex << word;
    EXPECT_EQ(std::popcount(word) % 2, 0);
  }
  // The address loses its low three bits and moves up by 13, and the function code goes to bits 12
  // and 11. For address 15 with code 1 that is 0x2000 + 0x800, and the check and parity bits 0x3F
  // complete 0x283F.
  struct Case { std::uint32_t address; int fc; std::uint32_t codeword; } cases[] = {
      {8, 0, 0x000026EC}, {15, 1, 0x0000283F}, {11501, 0, 0x00B3A63E},
      {2097151, 3, 0x7FFFF896}, {1234567, 2, 0x4B5A14F6},
  };
  for (const Case& c : cases) {
    const std::uint32_t word = AddressCodeword(c.address, c.fc);
    EXPECT_EQ(word, c.codeword) << c.address;
    EXPECT_EQ(GeneratorRemainder(word), 0u) << c.address;
    EXPECT_EQ(std::popcount(word) % 2, 0) << c.address;
    EXPECT_EQ(word >> 31, 0u) << c.address;
  }
  // Addresses above the highest have no room in the 18 address bits; the codeword keeps bit 31 clear.
  for (std::uint32_t address : {2097152u, 3999999u, 9999999u}) {
    // 2097152 without its low three bits is 1 << 18, which would land on bit 31 after the move by
    // 13. In POCSAG a set bit 31 marks a message codeword.
    const std::uint32_t word = AddressCodeword(address, 0);
    EXPECT_EQ(word >> 31, 0u) << address;
    EXPECT_EQ(GeneratorRemainder(word), 0u) << address;
  }
}

TEST_F(ImageTest, WeakCodewordsSetTheFlag) {
  struct Case { const char* text; std::uint8_t decode; bool weak; } cases[] = {
      {"0000008", 0x04, true},     // weight 8 for every FC
      {"      8", 0x04, true},
      {"8      ", 0x04, true},
      {"0000008", 0x00, false},    // all "D": nothing is received
      {"0000000", 0xFF, false},    // unused address
      {"0011501", 0xFF, false},
      {"2097151", 0x40, true},     // weight 24
      {"0000016", 0x01, true},     // FC 0 weight 6
      {"0000016", 0xC0, false},    // FC 3 weight 10
      {"1234567", 0xFF, false},
  };
  for (const Case& c : cases) {
    for (int ric = 1; ric <= 4; ++ric) {
      s.PagerImage[WeakCodewordByte] = 0;
      std::memset(s.PagerImage + 16, 0, 4);
      s.PagerImage[16 + ric - 1] = c.decode;
      CheckCodewordWeight(s, c.text, ric);
      EXPECT_EQ((s.PagerImage[WeakCodewordByte] & WeakCodewordBit) != 0, c.weak) << c.text << " RIC " << ric;
    }
  }
  // Another RIC's decode types do not count.
  s.PagerImage[WeakCodewordByte] = 0;
  s.PagerImage[16] = 0, s.PagerImage[17] = 0xFF;
  CheckCodewordWeight(s, "0000008", 1);
  EXPECT_EQ(s.PagerImage[WeakCodewordByte], 0);
}

// ---- Options -------------------------------------------------------------------------------------

TEST_F(ImageTest, OptionTextsOfTheDefaultImage) {
  BuildDefaults();
  LoadOptionFields(s);
  const char* expected[OptionCount] = {
      "Yes", "512", "7k", "Normal", " ", "None", "Yes", "5 mins", "Visual Only", "Yes", "2 mins",
      "No", "English", "No", "No", "No", "Disabled", "Yes", "Continuous", "7 days", "No"};
  for (int n = 0; n < OptionCount; ++n) EXPECT_STREQ(s.FieldTexts[n], expected[n]) << OptionTable[n].name;
  EXPECT_STREQ(s.RicDigitTexts[0], "0011501");
  EXPECT_STREQ(s.RicDigitTexts[3], "0000000");
  EXPECT_STREQ(s.SwitchOnText, "Quorvanta");
  EXPECT_STREQ(s.SerialPortText, "Program Mode");
  EXPECT_STREQ(s.SerialNumberText, "XXXXXXXXXX-XX");
}

TEST_F(ImageTest, StoringUnchangedOptionsKeepsTheImage) {
  BuildDefaults();
  std::vector<std::uint8_t> before(s.PagerImage, s.PagerImage + kImageSize);
  LoadOptionFields(s);
  StoreOptionFields(s);
  // The default serial-port text fills its slot with blanks; written back it is ended by 0x03.
  before[SerialPortMessage + 12] = 0x03;
  EXPECT_EQ(std::vector<std::uint8_t>(s.PagerImage, s.PagerImage + kImageSize), before);
}

TEST_F(ImageTest, OptionTextsAreStoredByChoice) {
  BuildDefaults();
  LoadOptionFields(s);
  std::strcpy(s.FieldTexts[20], "yes");        // Test Mode, any case
  std::strcpy(s.FieldTexts[7], "2 mins  ");    // OOR Timeout, trailing blanks
  std::strcpy(s.FieldTexts[2], "1k");          // small memory
  std::strcpy(s.FieldTexts[9], "maybe");       // Time/Date Stamping, in no list: value 0
  std::strcpy(s.FieldTexts[LanguageOption], "German");
  std::strcpy(s.RicDigitTexts[1], "0000008");
  s.PagerImage[17] = 0x55;
  std::strcpy(s.SwitchOnText, "");
  std::strcpy(s.SerialPortText, "123456789012345678901234");
  StoreOptionFields(s);
  EXPECT_EQ(s.PagerImage[29] & 0x08, 0x08);
  EXPECT_EQ(s.PagerImage[29] >> 4, 4);
  EXPECT_EQ(s.PagerImage[30] & 0x01, 0);
  EXPECT_EQ(s.PagerImage[MemoryByte], 0x3F);
  EXPECT_EQ(s.PagerImage[LanguageCode], 4);
  EXPECT_EQ(s.PagerImage[6] & 0x40, 0x40);  // RIC 2 now in use
  EXPECT_EQ(s.PagerImage[WeakCodewordByte] & WeakCodewordBit, WeakCodewordBit);
  EXPECT_EQ(0, std::memcmp(s.PagerImage + SwitchOnMessage, "\x03                       ", 24));
  EXPECT_EQ(0, std::memcmp(s.PagerImage + SerialPortMessage, "123456789012345678901234", 24));

  // The flag is recomputed on every store.
  std::strcpy(s.RicDigitTexts[1], "0000000");
  StoreOptionFields(s);
  EXPECT_EQ(s.PagerImage[WeakCodewordByte] & WeakCodewordBit, 0);
}

TEST_F(ImageTest, SerialNumberTextShowsDigitsAndSoftwareId) {
  std::memcpy(s.PagerImage + SerialNumber, "12345\x00" "6a89", 10);
  struct Case { int id; const char* text; } cases[] = {
      {0x7B, "12345X6X89-7B"}, {0x05, "12345X6X89-05"}, {-1, "12345X6X89-XX"}};
  for (const Case& c : cases) {
    s.SoftwareId = c.id;
    LoadOptionFields(s);
    EXPECT_STREQ(s.SerialNumberText, c.text);
  }
}

TEST_F(ImageTest, LoadingOptionsNormalisesMemoryAndComparator) {
  struct Case { std::uint8_t memory, byte30; std::uint8_t memoryAfter, byte30After; const char* comparator; } cases[] = {
      {0xFF, 0x42, 0x40, 0x42, "2 mins"}, {0x40, 0x40, 0x40, 0x00, "2 mins"},
      {0x3F, 0x92, 0x00, 0x92, "5 mins"}, {0x00, 0xB0, 0x00, 0x00, ""}};
  for (const Case& c : cases) {
    s.PagerImage[MemoryByte] = c.memory;
    s.PagerImage[30] = c.byte30;
    LoadOptionFields(s);
    EXPECT_EQ(s.PagerImage[MemoryByte], c.memoryAfter);
    EXPECT_EQ(s.PagerImage[30], c.byte30After);
    EXPECT_STREQ(s.FieldTexts[10], c.comparator);
    EXPECT_STREQ(s.FieldTexts[2], c.memory >= 0x40 ? "7k" : "1k");
  }
}

// ---- RIC functions and titles ---------------------------------------------------------------------

void SetTitle(ImageSession& s, int ric, int fc, const std::string& text) { std::strcpy(s.TitleTexts[ric - 1][fc], text.c_str()); }

TEST_F(ImageTest, ReceiverTitlesFillTheirSlot) {
  BuildDefaults();
  LoadRicFunctionFields(s);
  const std::string full(31, 'T'), shorter(30, 'S');
  SetTitle(s, 1, 0, full);
  SetTitle(s, 1, 1, shorter);
  SetTitle(s, 4, 3, "Last");
  StoreRicFunctionFields(s);
  EXPECT_EQ(s.ReceiverTitleCount, 3);

  const int a = ReceiverTitleSlot(1, 0), b = ReceiverTitleSlot(1, 1), c = ReceiverTitleSlot(4, 3);
  EXPECT_EQ(s.PagerImage[a], 0x60);
  EXPECT_EQ(0, std::memcmp(s.PagerImage + a + 1, full.data(), 31));  // no room, no 0x0D
  EXPECT_EQ(s.PagerImage[b], 0x60);
  EXPECT_EQ(s.PagerImage[b + 31], 0x0D);
  EXPECT_EQ(0, std::memcmp(s.PagerImage + c, "\x60Last\x0D\0\0", 8));
  EXPECT_EQ(s.PagerImage[0x800], 0);  // nothing past the last slot
  EXPECT_EQ(s.PagerImage[ReceiverTitleSlot(1, 2)], 0);

  LoadRicFunctionFields(s);
  EXPECT_EQ(std::string(s.TitleTexts[0][0]), full);
  EXPECT_EQ(std::string(s.TitleTexts[0][1]), shorter);
  EXPECT_STREQ(s.TitleTexts[3][3], "Last");
  EXPECT_STREQ(s.TitleTexts[2][2], "");

  SetTitle(s, 1, 0, "");
  StoreRicFunctionFields(s);
  EXPECT_EQ(s.ReceiverTitleCount, 2);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(s.PagerImage[a + i], 0) << i;
}

TEST_F(ImageTest, ReceiverTitleKeepsTextsUpToTheirEnd) {
  BuildDefaults();
  const int slot = ReceiverTitleSlot(2, 1);
  std::memcpy(s.PagerImage + slot, "\x60Hi there  \x0DJunk", 16);
  LoadRicFunctionFields(s);
  EXPECT_STREQ(s.TitleTexts[1][1], "Hi there");
  s.PagerImage[slot] = 0x61;  // not marked as stored
  LoadRicFunctionFields(s);
  EXPECT_STREQ(s.TitleTexts[1][1], "");
}

TEST_F(ImageTest, ChoosingAServiceAndBack) {
  BuildDefaults();
  LoadRicFunctionFields(s);
  EXPECT_EQ(s.FieldTexts[ServicesMarkEntry][0], 0);
  EXPECT_TRUE(ServicesAvailable(s));
  EXPECT_STREQ(s.FieldTexts[8], "N");

  std::strcpy(s.FieldTexts[8], "S");  // RIC 2, FC 0: service 0
  std::strcpy(s.FieldTexts[ServiceTextsEntry + 0], "180 ");  // a trailing blank still finds "180"
  std::strcpy(s.FieldTexts[ServiceTextsEntry + 1], "Yes");
  s.PagerImage[ServiceEnableByte] = 0x0F;
  const std::string exact(16, 'I');
  SetTitle(s, 2, 0, exact);
  SetTitle(s, 2, 1, "Weather");
  StoreRicFunctionFields(s);
  EXPECT_EQ(s.PagerImage[17] & 0x03, 3);
  EXPECT_EQ(s.PagerImage[InfoServicesPresent], 0x11);  // present, and flag of service 0
  EXPECT_EQ(s.PagerImage[ServiceMaxLength], 6);
  EXPECT_EQ(s.PagerImage[ServiceEnableByte], 0x1F);
  EXPECT_EQ(s.ReceiverTitleCount, 1);  // "Weather" is a receiver title
  EXPECT_EQ(0, std::memcmp(s.PagerImage + ServiceTitleSlot(2, 0), exact.data(), 16));  // no 0x0D
  EXPECT_EQ(s.PagerImage[ReceiverTitleSlot(2, 0)], 0);
  // Empty titles of RICs 2-4 clear their service slot while a service exists.
  EXPECT_EQ(0, std::memcmp(s.PagerImage + ServiceTitleSlot(3, 2), "\x0D               ", 16));

  LoadRicFunctionFields(s);
  EXPECT_STREQ(s.FieldTexts[8], "S");
  EXPECT_STREQ(s.FieldTexts[ServiceTextsEntry], "180");
  EXPECT_STREQ(s.FieldTexts[ServiceTextsEntry + 1], "Yes");
  EXPECT_EQ(std::string(s.TitleTexts[1][0]), exact);

  std::strcpy(s.FieldTexts[8], "T");
  StoreRicFunctionFields(s);
  EXPECT_EQ(s.PagerImage[17] & 0x03, 1);
  EXPECT_EQ(s.PagerImage[InfoServicesPresent], 0);
  EXPECT_EQ(s.PagerImage[ServiceMaxLength], 0);
  EXPECT_EQ(s.PagerImage[ServiceEnableByte] & 0x10, 0x10);  // the enable bit stays
}

TEST_F(ImageTest, ShortServiceTitleEndsWithALineEnd) {
  BuildDefaults();
  LoadRicFunctionFields(s);
  std::strcpy(s.FieldTexts[30], "S");  // RIC 4, FC 3: service 11
  SetTitle(s, 4, 3, "News");
  StoreRicFunctionFields(s);
  EXPECT_EQ(s.PagerImage[995], 0x80);
  EXPECT_EQ(0, std::memcmp(s.PagerImage + ServiceTitleSlot(4, 3), "News\x0D           ", 16));
  EXPECT_EQ(s.PagerImage[ServiceMaxLength + 11], 0);  // an empty length text is no choice
}

TEST_F(ImageTest, SmallMemoryOffersNoServices) {
  BuildDefaults();
  s.PagerImage[MemoryByte] = 0x3F;
  s.PagerImage[InfoServicesPresent] = 0x11;
  s.PagerImage[17] = 0x03;
  s.PagerImage[ServiceMaxLength] = 6;
  LoadRicFunctionFields(s);
  EXPECT_FALSE(ServicesAvailable(s));
  EXPECT_STREQ(s.FieldTexts[8], "A");
  for (int m = 0; m < ServiceFieldCount; ++m) EXPECT_STREQ(s.FieldTexts[ServiceTextsEntry + m], "");
}

TEST_F(ImageTest, AnyFieldByteLoadsToAListedText) {
  for (int v = 0; v < 256; ++v) {
    std::memset(s.PagerImage, v, 1024);
    std::memset(s.PagerImage + ReceiverTitles, v, 0x200);
    std::memset(s.PagerImage + ServiceTitles, v, kImageSize - ServiceTitles);
    LoadRicFunctionFields(s);
    for (int n = 0; n < RicFunctionCount; ++n) {
      const std::string text = s.FieldTexts[n];
      if (text == "S") continue;
      ASSERT_EQ(text, ListEntry(RicFunctionTable[n].values, kit::FindChoice(text, RicFunctionTable[n].values)))
          << v << " " << n;
    }
    for (const auto& ric : s.TitleTexts)
      for (const auto& title : ric) ASSERT_LT(strnlen(title, TitleTextSize), 32u) << v;
    LoadOptionFields(s);
    for (int n = 0; n < OptionCount; ++n)
      ASSERT_LT(strnlen(s.FieldTexts[n], FieldTextSize), static_cast<std::size_t>(FieldTextSize)) << v;
    ASSERT_EQ(std::strlen(s.SerialNumberText), 13u);
    ASSERT_LE(std::strlen(s.SwitchOnText), 24u);
  }
}

}  // namespace
}  // namespace image
