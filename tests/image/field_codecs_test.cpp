/*
 * Checks how the pager image is turned into editable texts and back: bit fields, packed RIC
 * digits, codeword check bits, options and titles. The image is the global PagerImage, and the
 * load functions fill global text arrays from it. A test edits those texts and calls the matching
 * store function, then looks at the image bytes. Options and RIC functions share FieldTexts, so a
 * load of one kind overwrites the texts of the other and has to come right before the edits and
 * the store of its own kind. Neighbouring bits that belong to other fields must survive a store.
 */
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
  PagerImage[29] = 0x0F;
  // 0x1A is cut to 0x0A and shifted to 0xA0, and the low nibble 0x0F stays, which gives 0xAF.
  SetField(29, 0xF0, 0x1A);  // bits beyond the field's four are dropped
  EXPECT_EQ(PagerImage[29], 0xAF);
  EXPECT_EQ(GetField(29, 0xF0), 0x0A);
  SetField(31, 0xC0, 3);
  EXPECT_EQ(PagerImage[31], 0xC0);
  EXPECT_EQ(GetField(OptionTable[5]), 3);
}

TEST_F(ImageTest, GetFieldReadsTheImageOrAnotherCopyOfItsBytes) {
  const FieldDescriptor field{"x", nullptr, 3, 28, 0x30};
  std::uint8_t pager[kImageSize] = {};
  pager[28] = 0xEF;  // bits 4-5: 2
  PagerImage[28] = 0x1F;  // bits 4-5: 1
  EXPECT_EQ(GetField(field), 1);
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
  // RIC 1 starts at byte 0 with its last two digits: 2097151 is stored as 0x51, 0x71, 0x09, and
  // the leading 2 goes into the low two bits of byte 3. RIC 2 begins half a byte later, in the
  // high nibble of byte 3, and ends in bits 4-5 of byte 6. Blanks count as zeros, and a short text
  // is aligned to the right, so "123" reads back as 0000123.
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
    std::memset(PagerImage, 0, 16);
    // Enabled and silent bits share the 7th-digit nibbles and must survive.
    PagerImage[3] = 0x0C, PagerImage[6] = 0xC0, PagerImage[10] = 0x0C, PagerImage[13] = 0xC0;
    ASSERT_EQ(EncodeRic(c.ric, c.text), 0);
    for (const Bytes& b : c.bytes)
      EXPECT_EQ(PagerImage[b.offset] & b.mask, b.value) << c.ric << " " << c.text << " offset " << b.offset;
    EXPECT_EQ(PagerImage[3] & 0x0C, 0x0C);
    EXPECT_EQ(PagerImage[6] & 0xC0, 0xC0);
    EXPECT_EQ(PagerImage[10] & 0x0C, 0x0C);
    EXPECT_EQ(PagerImage[13] & 0xC0, 0xC0);
    // Seven digits and the terminator.
    char text[8];
    ASSERT_EQ(DecodeRic(c.ric, text), 0);
    EXPECT_STREQ(text, c.decoded);
  }
}

TEST_F(ImageTest, RicNumbersOutsideOneToFourAreRefused) {
  // The known text shows whether a refused decode wrote to the buffer.
  char text[8] = "unset";
  for (int ric : {0, 5, -1}) {
    EXPECT_EQ(DecodeRic(ric, text), 1);
    EXPECT_EQ(EncodeRic(ric, "1234567"), 1);
  }
  EXPECT_STREQ(text, "unset");
  // A refused encode must store nothing: the digits of 1234567 would leave bytes that are not
  // zero.
  EXPECT_EQ(ImageChecksum(), 0u);
}

TEST_F(ImageTest, AnyNibbleDecodesToOneCharacter) {
  for (int v = 0; v < 256; ++v) {
    // Bytes 0 to 13 hold all four addresses.
    std::memset(PagerImage, v, 14);
    for (int ric = 1; ric <= 4; ++ric) {
      char text[8];
      DecodeRic(ric, text);
      ASSERT_EQ(std::strlen(text), 7u);
      // A nibble above 9 is not refused but becomes the character that many places after '0', so
      // 0x0F gives '?'. The leading digit has only two bits and ends at '3'.
      for (int i = 0; i < 7; ++i) ASSERT_TRUE(text[i] >= '0' && text[i] <= (i == 0 ? '3' : '?')) << v;
    }
  }
  // The low nibble of byte 0 is the last digit of RIC 1, so 10 appears as ':' at the end of the
  // text.
  PagerImage[0] = 0x0A;
  char text[8];
  DecodeRic(1, text);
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
  // The decode byte has two bits for each function code, with code 0 lowest: 0x04 turns on code 1
  // and 0xC0 code 3. Only codes that are turned on are weighed. That is why 0000016 is weak with
  // 0x01, where code 0 weighs 6, but not with 0xC0, where code 3 weighs 10.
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
      // Cleared for each case, so that a flag set by the case before cannot pass for this one.
      PagerImage[WeakCodewordByte] = 0;
      std::memset(PagerImage + 16, 0, 4);
      // Bytes 16 to 19 are the decode bytes of RICs 1 to 4; the other three stay 0.
      PagerImage[16 + ric - 1] = c.decode;
      CheckCodewordWeight(c.text, ric);
      EXPECT_EQ((PagerImage[WeakCodewordByte] & WeakCodewordBit) != 0, c.weak) << c.text << " RIC " << ric;
    }
  }
  // Another RIC's decode types do not count.
  PagerImage[WeakCodewordByte] = 0;
  PagerImage[16] = 0, PagerImage[17] = 0xFF;
  CheckCodewordWeight("0000008", 1);
  EXPECT_EQ(PagerImage[WeakCodewordByte], 0);
}

// ---- Options -------------------------------------------------------------------------------------

TEST_F(ImageTest, OptionTextsOfTheDefaultImage) {
  BuildDefaults();
  LoadOptionFields();
  const char* expected[OptionCount] = {
      "Yes", "512", "7k", "Normal", " ", "None", "Yes", "5 mins", "Visual Only", "Yes", "2 mins",
      "No", "English", "No", "No", "No", "Disabled", "Yes", "Continuous", "7 days", "No"};
  for (int n = 0; n < OptionCount; ++n) EXPECT_STREQ(FieldTexts[n], expected[n]) << OptionTable[n].name;
  // The digit texts are indexed from 0, so entry 3 belongs to RIC 4.
  EXPECT_STREQ(RicDigitTexts[0], "0011501");
  EXPECT_STREQ(RicDigitTexts[3], "0000000");
  EXPECT_STREQ(SwitchOnText, "Quorvanta");
  EXPECT_STREQ(SerialPortText, "Program Mode");
  EXPECT_STREQ(SerialNumberText, "XXXXXXXXXX-XX");
}

TEST_F(ImageTest, StoringUnchangedOptionsKeepsTheImage) {
  BuildDefaults();
  // Copied before the load, because LoadOptionFields may itself rewrite the memory byte and byte
  // 30, and such a change has to show here too.
  std::vector<std::uint8_t> before(PagerImage, PagerImage + kImageSize);
  LoadOptionFields();
  StoreOptionFields();
  // The default serial-port text fills its slot with blanks; written back it is ended by 0x03.
  before[SerialPortMessage + 12] = 0x03;
  EXPECT_EQ(std::vector<std::uint8_t>(PagerImage, PagerImage + kImageSize), before);
}

TEST_F(ImageTest, OptionTextsAreStoredByChoice) {
  BuildDefaults();
  LoadOptionFields();
  std::strcpy(FieldTexts[20], "yes");        // Test Mode, any case
  std::strcpy(FieldTexts[7], "2 mins  ");    // OOR Timeout, trailing blanks
  std::strcpy(FieldTexts[2], "1k");          // small memory
  std::strcpy(FieldTexts[9], "maybe");       // Time/Date Stamping, in no list: value 0
  std::strcpy(FieldTexts[LanguageOption], "German");
  std::strcpy(RicDigitTexts[1], "0000008");
  // Value 1 for all four function codes of RIC 2; without a code turned on, address 8 would not
  // count as weak.
  PagerImage[17] = 0x55;
  // An empty text is stored as the end mark followed by blanks, while the text of 24 characters
  // below fills its slot and has no end mark.
  std::strcpy(SwitchOnText, "");
  std::strcpy(SerialPortText, "123456789012345678901234");
  StoreOptionFields();
  EXPECT_EQ(PagerImage[29] & 0x08, 0x08);
  // "2 mins" is entry 4 of the list, found in spite of the trailing blanks.
  EXPECT_EQ(PagerImage[29] >> 4, 4);
  EXPECT_EQ(PagerImage[30] & 0x01, 0);
  EXPECT_EQ(PagerImage[MemoryByte], 0x3F);
  EXPECT_EQ(PagerImage[LanguageCode], 4);
  EXPECT_EQ(PagerImage[6] & 0x40, 0x40);  // RIC 2 now in use
  EXPECT_EQ(PagerImage[WeakCodewordByte] & WeakCodewordBit, WeakCodewordBit);
  EXPECT_EQ(0, std::memcmp(PagerImage + SwitchOnMessage, "\x03                       ", 24));
  EXPECT_EQ(0, std::memcmp(PagerImage + SerialPortMessage, "123456789012345678901234", 24));

  // The flag is recomputed on every store.
  std::strcpy(RicDigitTexts[1], "0000000");
  // The all-zero address counts as unused, so the second store must take the flag away again.
  StoreOptionFields();
  EXPECT_EQ(PagerImage[WeakCodewordByte] & WeakCodewordBit, 0);
}

TEST_F(ImageTest, SerialNumberTextShowsDigitsAndSoftwareId) {
  // The literal is split because the hex escape would otherwise swallow the digits behind it. The
  // zero byte and the 'a' are no decimal digits, and each shows as 'X'.
  std::memcpy(PagerImage + SerialNumber, "12345\x00" "6a89", 10);
  struct Case { int id; const char* text; } cases[] = {
      {0x7B, "12345X6X89-7B"}, {0x05, "12345X6X89-05"}, {-1, "12345X6X89-XX"}};
  for (const Case& c : cases) {
    SoftwareId = c.id;
    LoadOptionFields();
    EXPECT_STREQ(SerialNumberText, c.text);
  }
}

TEST_F(ImageTest, LoadingOptionsNormalisesMemoryAndComparator) {
  // A memory byte of 0x40 or more becomes 0x40 and a smaller one 0. The high nibble of byte 30
  // selects the comparator text and is cleared when bit 1 is off, but the text still shows the
  // value found: 0x40 becomes 0 and reads "2 mins".
  struct Case { std::uint8_t memory, byte30; std::uint8_t memoryAfter, byte30After; const char* comparator; } cases[] = {
      {0xFF, 0x42, 0x40, 0x42, "2 mins"}, {0x40, 0x40, 0x40, 0x00, "2 mins"},
      {0x3F, 0x92, 0x00, 0x92, "5 mins"}, {0x00, 0xB0, 0x00, 0x00, ""}};
  for (const Case& c : cases) {
    PagerImage[MemoryByte] = c.memory;
    PagerImage[30] = c.byte30;
    LoadOptionFields();
    EXPECT_EQ(PagerImage[MemoryByte], c.memoryAfter);
    EXPECT_EQ(PagerImage[30], c.byte30After);
    EXPECT_STREQ(FieldTexts[10], c.comparator);
    EXPECT_STREQ(FieldTexts[2], c.memory >= 0x40 ? "7k" : "1k");
  }
}

// ---- RIC functions and titles ---------------------------------------------------------------------

void SetTitle(int ric, int fc, const std::string& text) { std::strcpy(TitleTexts[ric - 1][fc], text.c_str()); }

TEST_F(ImageTest, ReceiverTitlesFillTheirSlot) {
  BuildDefaults();
  LoadRicFunctionFields();
  // A slot has 32 bytes and the first is the 0x60 mark, so 31 characters are the most it can hold.
  // With 30 there is just room for the 0x0D.
  const std::string full(31, 'T'), shorter(30, 'S');
  SetTitle(1, 0, full);
  SetTitle(1, 1, shorter);
  SetTitle(4, 3, "Last");
  StoreRicFunctionFields();
  EXPECT_EQ(ReceiverTitleCount, 3);

  const int a = ReceiverTitleSlot(1, 0), b = ReceiverTitleSlot(1, 1), c = ReceiverTitleSlot(4, 3);
  EXPECT_EQ(PagerImage[a], 0x60);
  EXPECT_EQ(0, std::memcmp(PagerImage + a + 1, full.data(), 31));  // no room, no 0x0D
  EXPECT_EQ(PagerImage[b], 0x60);
  EXPECT_EQ(PagerImage[b + 31], 0x0D);
  EXPECT_EQ(0, std::memcmp(PagerImage + c, "\x60Last\x0D\0\0", 8));
  EXPECT_EQ(PagerImage[0x800], 0);  // nothing past the last slot
  EXPECT_EQ(PagerImage[ReceiverTitleSlot(1, 2)], 0);

  // Loading again shows that a title is read back whole both with and without a 0x0D at its end.
  LoadRicFunctionFields();
  EXPECT_EQ(std::string(TitleTexts[0][0]), full);
  EXPECT_EQ(std::string(TitleTexts[0][1]), shorter);
  EXPECT_STREQ(TitleTexts[3][3], "Last");
  EXPECT_STREQ(TitleTexts[2][2], "");

  SetTitle(1, 0, "");
  StoreRicFunctionFields();
  EXPECT_EQ(ReceiverTitleCount, 2);
  // An emptied title clears its whole slot, the mark included, and no longer counts.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(PagerImage[a + i], 0) << i;
}

TEST_F(ImageTest, ReceiverTitleKeepsTextsUpToTheirEnd) {
  BuildDefaults();
  const int slot = ReceiverTitleSlot(2, 1);
  // The blanks before the 0x0D are dropped and the bytes behind it are ignored.
  std::memcpy(PagerImage + slot, "\x60Hi there  \x0DJunk", 16);
  LoadRicFunctionFields();
  EXPECT_STREQ(TitleTexts[1][1], "Hi there");
  PagerImage[slot] = 0x61;  // not marked as stored
  LoadRicFunctionFields();
  EXPECT_STREQ(TitleTexts[1][1], "");
}

TEST_F(ImageTest, ChoosingAServiceAndBack) {
  BuildDefaults();
  LoadRicFunctionFields();
  EXPECT_EQ(FieldTexts[ServicesMarkEntry][0], 0);
  EXPECT_TRUE(ServicesAvailable());
  EXPECT_STREQ(FieldTexts[8], "N");

  // Each function code takes two entries, so RIC 2, FC 0 is (1 * 4 + 0) * 2 = 8. Services are
  // numbered from RIC 2 on, which makes this one service 0.
  std::strcpy(FieldTexts[8], "S");  // RIC 2, FC 0: service 0
  std::strcpy(FieldTexts[ServiceTextsEntry + 0], "180 ");  // a trailing blank still finds "180"
  std::strcpy(FieldTexts[ServiceTextsEntry + 1], "Yes");
  // The low four bits are set beforehand to show that enabling service 0 adds bit 4 and leaves
  // them alone.
  PagerImage[ServiceEnableByte] = 0x0F;
  // Sixteen characters fill a service title slot completely, so no line end is stored.
  const std::string exact(16, 'I');
  SetTitle(2, 0, exact);
  SetTitle(2, 1, "Weather");
  StoreRicFunctionFields();
  EXPECT_EQ(PagerImage[17] & 0x03, 3);
  EXPECT_EQ(PagerImage[InfoServicesPresent], 0x11);  // present, and flag of service 0
  // "180" is entry 6 of the list of lengths.
  EXPECT_EQ(PagerImage[ServiceMaxLength], 6);
  EXPECT_EQ(PagerImage[ServiceEnableByte], 0x1F);
  EXPECT_EQ(ReceiverTitleCount, 1);  // "Weather" is a receiver title
  EXPECT_EQ(0, std::memcmp(PagerImage + ServiceTitleSlot(2, 0), exact.data(), 16));  // no 0x0D
  // The title of a service lives in the service slot, so its receiver slot has to be empty.
  EXPECT_EQ(PagerImage[ReceiverTitleSlot(2, 0)], 0);
  // Empty titles of RICs 2-4 clear their service slot while a service exists.
  EXPECT_EQ(0, std::memcmp(PagerImage + ServiceTitleSlot(3, 2), "\x0D               ", 16));

  LoadRicFunctionFields();
  EXPECT_STREQ(FieldTexts[8], "S");
  EXPECT_STREQ(FieldTexts[ServiceTextsEntry], "180");
  EXPECT_STREQ(FieldTexts[ServiceTextsEntry + 1], "Yes");
  EXPECT_EQ(std::string(TitleTexts[1][0]), exact);

  // The only service goes away, and with it the mark that services are present and the stored
  // length.
  std::strcpy(FieldTexts[8], "T");
  StoreRicFunctionFields();
  EXPECT_EQ(PagerImage[17] & 0x03, 1);
  EXPECT_EQ(PagerImage[InfoServicesPresent], 0);
  EXPECT_EQ(PagerImage[ServiceMaxLength], 0);
  EXPECT_EQ(PagerImage[ServiceEnableByte] & 0x10, 0x10);  // the enable bit stays
}

TEST_F(ImageTest, ShortServiceTitleEndsWithALineEnd) {
  BuildDefaults();
  LoadRicFunctionFields();
  // RIC 4, FC 3 is (3 * 4 + 3) * 2 = 30, the last function code and so the last service.
  std::strcpy(FieldTexts[30], "S");  // RIC 4, FC 3: service 11
  SetTitle(4, 3, "News");
  StoreRicFunctionFields();
  EXPECT_EQ(PagerImage[995], 0x80);
  EXPECT_EQ(0, std::memcmp(PagerImage + ServiceTitleSlot(4, 3), "News\x0D           ", 16));
  EXPECT_EQ(PagerImage[ServiceMaxLength + 11], 0);  // an empty length text is no choice
}

TEST_F(ImageTest, SmallMemoryOffersNoServices) {
  BuildDefaults();
  // 0x3F is below 0x40 and means the small memory. The bytes set next describe a complete service,
  // which the load must then ignore.
  PagerImage[MemoryByte] = 0x3F;
  PagerImage[InfoServicesPresent] = 0x11;
  PagerImage[17] = 0x03;
  PagerImage[ServiceMaxLength] = 6;
  LoadRicFunctionFields();
  EXPECT_FALSE(ServicesAvailable());
  EXPECT_STREQ(FieldTexts[8], "A");
  for (int m = 0; m < ServiceFieldCount; ++m) EXPECT_STREQ(FieldTexts[ServiceTextsEntry + m], "");
}

TEST_F(ImageTest, AnyFieldByteLoadsToAListedText) {
  for (int v = 0; v < 256; ++v) {
    // Three areas are filled with the same value: the first 1024 bytes, the receiver titles, and
    // the service titles up to the end of the image.
    std::memset(PagerImage, v, 1024);
    std::memset(PagerImage + ReceiverTitles, v, 0x200);
    std::memset(PagerImage + ServiceTitles, v, kImageSize - ServiceTitles);
    LoadRicFunctionFields();
    for (int n = 0; n < RicFunctionCount; ++n) {
      const std::string text = FieldTexts[n];
      // The text for a service is exempt from the list check.
      if (text == "S") continue;
      // FindChoice gives 0 for a text it cannot find, so a text from outside the list would be
      // compared with entry 0 and fail.
      ASSERT_EQ(text, ListEntry(RicFunctionTable[n].values, kit::FindChoice(text, RicFunctionTable[n].values)))
          << v << " " << n;
    }
    for (const auto& ric : TitleTexts)
      for (const auto& title : ric) ASSERT_LT(strnlen(title, TitleTextSize), 32u) << v;
    // Only now, since this load overwrites the FieldTexts entries checked above.
    LoadOptionFields();
    for (int n = 0; n < OptionCount; ++n)
      ASSERT_LT(strnlen(FieldTexts[n], FieldTextSize), static_cast<std::size_t>(FieldTextSize)) << v;
    // Ten characters for the number, a hyphen and two for the software id, whatever the bytes
    // hold.
    ASSERT_EQ(std::strlen(SerialNumberText), 13u);
    ASSERT_LE(std::strlen(SwitchOnText), 24u);
  }
}

}  // namespace
}  // namespace image
