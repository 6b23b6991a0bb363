/*
 * Checks the code that builds, adjusts and merges the 8192-byte pager image held in a session.
 * Most tests set bytes in the fixture's session s, call one function, and compare single bytes
 * with values worked out by hand. FinaliseImage gets the most attention: it derives bytes from
 * options set before the call, so a test that changes an option must call it again before looking.
 * The transfer mask links several tests: marking fills it, merging and applying presets use its
 * bits and clear them, and finalising clears it whole. The last tests cover character-set notices,
 * buffer allocation and the state of a new session.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "image/character_code.h"
#include "image/pager_image.h"
#include "tests/image/image_fixture.h"

namespace image {
namespace {

using testing::ImageTest;

struct ByteCase {
  int offset;
  std::uint8_t value;
};

// The start-up image with the English block: the built-in defaults plus everything FinaliseImage
// forces, derives and copies from the language block, for the whole configuration head.
constexpr ByteCase kDefaultHead[] = {
    {0, 0x01}, {1, 0x15}, {2, 0x01}, {3, 0x04},  // RIC 1 = 0011501, enabled
    {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0},
    {14, 0xC1}, {15, 0xC6},
    {16, 0xD6}, {17, 0xD6}, {18, 0xD6}, {19, 0xD6},
    {20, 0x21}, {21, 0x43}, {22, 0x21}, {23, 0x43}, {24, 0x21}, {25, 0x43}, {26, 0x21}, {27, 0x43},
    {28, 0x8F}, {29, 0xA7}, {30, 0x47}, {31, 0x00},
    {32, 0x2C}, {33, 0}, {34, 0x30}, {35, 0}, {36, 0x32}, {37, 1}, {38, 0x72}, {39, 0x01},
    {40, 0xB2}, {41, 0x01}, {42, 0xF2}, {43, 0}, {44, 0x06}, {45, 0}, {46, 0x80}, {47, 0},
    {48, 0x93}, {49, 1}, {50, 0x61}, {51, 0x06}, {52, 0}, {53, 0}, {54, 0}, {55, 0x08},
    {56, 0}, {57, 0}, {58, 0}, {59, 0x12}, {60, 0x40}, {61, 1}, {62, 0}, {63, 0x3F},
    {64, 0x30}, {65, 0xFF}, {66, 0x70}, {67, 0}, {68, 0xB0}, {69, 1},
    {70, 0x32}, {71, 0x72}, {72, 0xB2}, {73, 0x32}, {74, 0x72}, {75, 0xB2}, {76, 0x32}, {77, 0x72},
    {78, 0x00}, {79, 0x30},
};

// Spot checks beyond the head; for longer runs of 0xFF, such as 392 to 399, only some bytes,
// including both ends, are listed.
constexpr ByteCase kDefaultOthers[] = {
    {91, 0xFF}, {92, 0xFF}, {93, 0xFF}, {94, 0xFB}, {95, 0xFF},
    {200, 0xFF}, {201, 0xFF}, {207, 0xFF}, {219, 0x8E}, {220, 156}, {221, 0},
    {392, 0xFF}, {399, 0xFF}, {632, 0xFF}, {639, 0xFF}, {798, 0xFF}, {799, 0xFF},
    {992, 0xFF}, {993, 0xFF}, {994, 0}, {1008, 0xFF}, {1009, 0xFF},
    {1010, 0xC8}, {1011, 0xD7}, {1012, 0xFF}, {1023, 0xFF},
};

TEST_F(ImageTest, DefaultImageHoldsTheBuiltInConfiguration) {
  BuildDefaults();
  for (const ByteCase& c : kDefaultHead) EXPECT_EQ(s.PagerImage[c.offset], c.value) << "offset " << c.offset;
  for (const ByteCase& c : kDefaultOthers) EXPECT_EQ(s.PagerImage[c.offset], c.value) << "offset " << c.offset;

  // Each message is compared over 24 bytes, so the blanks that fill the slot after the text count
  // too.
  EXPECT_EQ(0, std::memcmp(s.PagerImage + SwitchOnMessage, "Quorvanta\x03              ", 24));
  EXPECT_EQ(0, std::memcmp(s.PagerImage + SerialPortMessage, "Program Mode            ", 24));
  EXPECT_EQ(0, std::memcmp(s.PagerImage + 0x00F0, "Alarm/Radio/Time", 16));  // Permanent On is off
  EXPECT_EQ(s.DefaultDataFlag, 1);

  // Nothing beyond the configuration area: no messages, no titles, no service texts.
  for (int i = 0x400; i < kImageSize; ++i) ASSERT_EQ(s.PagerImage[i], 0) << "offset " << i;
}

TEST_F(ImageTest, InitialiseImageStartsFromAClearedImage) {
  // A non-zero fill makes any byte that InitialiseImage fails to clear show up.
  std::memset(s.PagerImage, 0x5A, kImageSize);
  InitialiseImage(s);
  EXPECT_EQ(s.PagerImage[31], 0);
  EXPECT_EQ(s.PagerImage[0x1234], 0);
  // Byte 14 is 0x40 at this stage and 0xC1 in the complete default image, so its final value is
  // only reached by the later steps.
  EXPECT_EQ(s.PagerImage[14], 0x40);
}

TEST_F(ImageTest, ProgramYearIsTheYearInPackedDecimal) {
  // The byte is built from the years since 1900, and the tens may pass 9: 2026 gives 126, which is
  // 12 tens and 6, so 0xC6; 2000 gives 10 tens and 0, so 0xA0.
  struct Case { int year; std::uint8_t byte; } cases[] = {{2026, 0xC6}, {1997, 0x97}, {2000, 0xA0}, {2099, 0x39}};  // 199 gives 0x139, kept to 8 bits
  for (const Case& c : cases) {
    // Static, because the lambda below captures nothing and can still read a static local; the
    // assignment gives it a new value on each pass.
    static int year;
    year = c.year;
    s.Year = [] { return year; };
    BuildDefaults();
    EXPECT_EQ(s.PagerImage[ProgramYear], c.byte) << c.year;
  }
}

TEST_F(ImageTest, ReceiverFlagsFollowTheSoftwareId) {
  // The listed ids 0x85 to 0x87, 0x97 and 0x9D leave bit 7 clear; the others, including -1, the id
  // of a new session, get it set.
  struct Case { int id; std::uint8_t forced; } cases[] = {
      {0x85, 0x01}, {0x86, 0x01}, {0x87, 0x01}, {0x97, 0x01}, {0x9D, 0x01},
      {0x88, 0x81}, {0x7B, 0x81}, {-1, 0x81}};
  for (const Case& c : cases) {
    BuildDefaults();
    s.SoftwareId = c.id;
    // Starting from all ones shows the bits that FinaliseImage clears as well as those it leaves
    // set.
    s.PagerImage[ReceiverFlags] = 0xFF;
    FinaliseImage(s);
    // Mask 0x97 picks bits 7, 4, 2, 1 and 0. Bit 0 must be set and bits 4, 2 and 1 clear for every
    // id; the remaining bits are not compared.
    EXPECT_EQ(s.PagerImage[ReceiverFlags] & 0x97, c.forced) << std::hex << c.id;
  }
}

TEST_F(ImageTest, PermanentOnBringsItsFlagAndTheAlternativeText) {
  BuildDefaults();
  s.PagerImage[ReceiverFlags] |= 0x08;
  FinaliseImage(s);
  EXPECT_EQ(s.PagerImage[ReceiverFlags] & 0x28, 0x28);
  EXPECT_EQ(s.PagerImage[61] & 0x01, 0x01);
  // The shorter text ends with 0x0D and is padded with blanks to the full 16 bytes, so nothing of
  // "Alarm/Radio/Time" remains behind it.
  EXPECT_EQ(0, std::memcmp(s.PagerImage + 0x00F0, "Alarm/Time\x0D     ", 16));
}

TEST_F(ImageTest, OptionDerivedBits) {
  BuildDefaults();
  s.PagerImage[30] = 0x02;          // comparator enable without a time
  s.PagerImage[31] = 0x10 | 0x20;   // VIBRATE No, Silent Disable
  FinaliseImage(s);
  EXPECT_EQ(s.PagerImage[30] & 0x02, 0);
  // This bit is set in the default image, so finding it clear shows that the options in byte 31
  // took effect.
  EXPECT_EQ(s.PagerImage[39] & 0x01, 0);
  EXPECT_EQ(s.PagerImage[37] & 0x01, 0x01);
  // The opposite case: with a time present, the enable bit 0x02 is added without being set here,
  // giving 0x90 | 0x02 = 0x92.
  s.PagerImage[30] = 0x90;
  FinaliseImage(s);
  EXPECT_EQ(s.PagerImage[30], 0x92);
}

TEST_F(ImageTest, SmallMemoryPartitionDependsOnTheTitleCount) {
  // The expected bytes change between 12 and 13 titles and not within either group. Byte 79 fits a
  // count taken as 12 or 16: (63 - 36 - 12 + 1) * 3 / 4 = 12, and (63 - 35 - 16 + 1) * 3 / 4 = 9
  // after rounding down.
  struct Case { int titles; std::uint8_t b63, b64, b79; } cases[] = {
      {0, 0x0F, 0x24, 0x0C}, {12, 0x0F, 0x24, 0x0C}, {13, 0x0B, 0x23, 9}, {16, 0x0B, 0x23, 9}};
  for (const Case& c : cases) {
    BuildDefaults();
    s.PagerImage[MemoryByte] = 0x3F;
    s.PagerImage[994] = 0x01;  // services do not count on a small pager
    s.ReceiverTitleCount = c.titles;
    FinaliseImage(s);
    EXPECT_EQ(s.PagerImage[65], 0x3F);
    EXPECT_EQ(s.PagerImage[62], 0);
    EXPECT_EQ(s.PagerImage[63], c.b63) << c.titles;
    EXPECT_EQ(s.PagerImage[64], c.b64) << c.titles;
    EXPECT_EQ(s.PagerImage[79], c.b79) << c.titles;
    EXPECT_EQ(s.PagerImage[992], 0xFF);
    EXPECT_EQ(s.PagerImage[993], 0xFF);
  }
  // 63 - 36 = 27 free blocks, less 12 titles, plus one, three quarters of it.
  s.ReceiverTitleCount = 12;
  // Zero also counts as small memory, and the result still works out from 63 blocks: 27 - 12 + 1 =
  // 16, three quarters of which is 12.
  s.PagerImage[MemoryByte] = 0;
  FinaliseImage(s);
  EXPECT_EQ(s.PagerImage[220], 12);
}

TEST_F(ImageTest, ServicesShareTheLargeMemory) {
  BuildDefaults();
  s.PagerImage[994] = 0x01;
  for (int i = 0; i < 3; ++i) s.PagerImage[ServiceMaxLength + i] = 9;  // T = 27
  s.ReceiverTitleCount = 4;
  FinaliseImage(s);
  EXPECT_EQ(s.PagerImage[62], 0x0C);
  // The capped 52 reappears in two bytes: 52 + 11 = 63 here, and three quarters of 52 is 39 in
  // byte 79.
  EXPECT_EQ(s.PagerImage[63], 63);  // f = 664 / 9 = 73, 72, capped at 52
  EXPECT_EQ(s.PagerImage[64], 48);
  EXPECT_EQ(s.PagerImage[65], 220);
  EXPECT_EQ(s.PagerImage[79], 39);
  // Same sum as for the small pager, with the values from bytes 65 and 64: 220 - 48 - 4 + 1 = 169,
  // and three quarters of that, rounded down, is 126.
  EXPECT_EQ(s.PagerImage[220], 126);

  // Below the cap: T = 180 (twelve services of 460), n = 16: f = 4 / 9 = 0.
  for (int i = 0; i < 12; ++i) s.PagerImage[ServiceMaxLength + i] = 15;
  s.ReceiverTitleCount = 16;
  s.PagerImage[MemoryByte] = 0xFF;
  FinaliseImage(s);
  EXPECT_EQ(s.PagerImage[63], 11);
  EXPECT_EQ(s.PagerImage[64], 35);
  EXPECT_EQ(s.PagerImage[65], 67);
  EXPECT_EQ(s.PagerImage[79], 0);
  // 67 - 35 - 16 + 1 = 17, and three quarters of 17, rounded down, is 12.
  EXPECT_EQ(s.PagerImage[220], 12);
}

TEST_F(ImageTest, TransferMaskIsClearAfterFinalise) {
  BuildDefaults();
  // Marks made before FinaliseImage are lost, so code that wants a transfer has to mark its range
  // afterwards.
  std::memset(s.TransferMask, 0xFF, kImageSize);
  FinaliseImage(s);
  for (int i = 0; i < kImageSize; ++i) ASSERT_EQ(s.TransferMask[i], 0) << i;
}

TEST_F(ImageTest, TransferRangesTakeTheFirstByteAndStopBeforeTheEnd) {
  MarkTransfer(s, 16, 28);
  UnmarkTransfer(s, 20, 22);
  // The end is one past the last byte, so 8192 is the end that reaches byte 8191.
  MarkTransfer(s, 8191, 8192);
  MarkTransfer(s, 100, 100);  // an empty range marks nothing
  const struct {
    int offset;
    std::uint8_t mask;
  } cases[] = {{15, 0x00}, {16, 0xFF}, {19, 0xFF}, {20, 0x00}, {21, 0x00}, {22, 0xFF},
               {27, 0xFF}, {28, 0x00}, {100, 0x00}, {8190, 0x00}, {8191, 0xFF}};
  for (const auto& c : cases) EXPECT_EQ(s.TransferMask[c.offset], c.mask) << c.offset;
  ClearTransferMask(s);
  for (const auto& c : cases) EXPECT_EQ(s.TransferMask[c.offset], 0) << c.offset;
}

TEST_F(ImageTest, TheLargeMemoryMarkIsByte65From0x40) {
  // 0x3F and 0x40 are the neighbours on either side of the limit. Only the first element names the
  // pair type; the list type is deduced from it, which lets the others use bare braces.
  for (const auto& [byte, large] : {std::pair<std::uint8_t, bool>{0x00, false}, {0x3F, false}, {0x40, true},
                                    {0x41, true}, {0xFF, true}})
    EXPECT_EQ(LargeMemory(byte), large) << int{byte};
}

TEST_F(ImageTest, ApplyPresetsForcesOnlyTheMaskedBits) {
  // The result is (image & ~mask) | (value & mask); in the first row 0xFF keeps its high nibble
  // and takes 0 for the low one, giving 0xF0.
  struct Case { std::uint8_t image, mask, value, result; } cases[] = {
      {0xFF, 0x0F, 0x00, 0xF0},  // a preset bit with value 0 clears it
      {0x00, 0x0F, 0xFF, 0x0F},  // value bits outside the mask are ignored
      {0xA5, 0x00, 0xFF, 0xA5},  // no mask, no change
      {0x3C, 0xFF, 0xC3, 0xC3},
  };
  for (int i = 0; i < 4; ++i) {
    s.PagerImage[100 + i] = cases[i].image;
    s.TransferMask[100 + i] = cases[i].mask;
    s.PresetValues[100 + i] = cases[i].value;
  }
  // A mark past the 1000 bytes handled below must survive, along with its image byte.
  s.TransferMask[5000] = 0x01;
  ApplyPresets(s, 1000);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.PagerImage[100 + i], cases[i].result) << i;
    EXPECT_EQ(s.TransferMask[100 + i], 0) << i;
    // The values stay after the mask is cleared, so only the marks are used up.
    EXPECT_EQ(s.PresetValues[100 + i], cases[i].value) << i;
  }
  EXPECT_EQ(s.TransferMask[5000], 0x01);  // beyond n
  EXPECT_EQ(s.PagerImage[5000], 0);
}

TEST_F(ImageTest, MergeReadTakesTheMaskedBitsOfTheReadBuffer) {
  s.PagerImage[10] = 0xF0;
  s.ReadBuffer[10] = 0x0F;
  s.TransferMask[10] = 0x3C;
  s.PagerImage[11] = 0x11;
  s.ReadBuffer[11] = 0x22;
  s.TransferMask[11] = 0;
  // The last byte of the image, to catch a merge that stops one short.
  s.PagerImage[8191] = 0;
  s.ReadBuffer[8191] = 0xAB;
  s.TransferMask[8191] = 0xFF;
  MergeRead(s);
  // 0xF0 keeps 0xC0 outside mask 0x3C, and 0x0F gives 0x0C inside it, together 0xCC.
  EXPECT_EQ(s.PagerImage[10], 0xCC);
  EXPECT_EQ(s.PagerImage[11], 0x11);
  EXPECT_EQ(s.PagerImage[8191], 0xAB);
  for (int i : {10, 11, 8191}) EXPECT_EQ(s.TransferMask[i], 0);
}

TEST_F(ImageTest, ChecksumIsTheByteSum) {
  std::memset(s.PagerImage, 0xFF, kImageSize);
  // The largest possible sum, 2088960, needs more than 16 bits, so a narrower total would fail
  // here.
  EXPECT_EQ(ImageChecksum(s), 8192u * 255u);
  s.PagerImage[0] = 1;
  s.PagerImage[1] = 2;
  const std::uint32_t before = ImageChecksum(s);
  // A plain sum does not depend on byte order, so exchanged bytes go unnoticed by the checksum.
  std::swap(s.PagerImage[0], s.PagerImage[1]);
  EXPECT_EQ(ImageChecksum(s), before);
}

TEST_F(ImageTest, RicEnabledFollowsTheDigits) {
  // Enabled bits are set for a used address and cleared for one whose digits are all zero, whatever
  // else the user left in the 7th-digit nibbles.
  s.PagerImage[3] = 0x0C | 0x00;  // RIC 1 zero, enabled and silent bits set
  s.PagerImage[6] = 0x40;         // RIC 2 zero but enabled
  s.PagerImage[10] = 0x00;
  // Any non-zero nibble counts as a used address, even one that is no decimal digit.
  s.PagerImage[7] = 0x0A;         // RIC 3 has a nibble above 9
  s.PagerImage[13] = 0x10;        // RIC 4's top digit is 1
  UpdateRicEnabledFlags(s);
  // Only the enabled bit 0x04 goes; the silent bit 0x08 is the user's and stays.
  EXPECT_EQ(s.PagerImage[3], 0x08);
  EXPECT_EQ(s.PagerImage[6], 0x00);
  EXPECT_EQ(s.PagerImage[10], 0x04);
  // The digit shares its nibble with the enabled bit: 0x10 | 0x40 = 0x50.
  EXPECT_EQ(s.PagerImage[13], 0x50);
}

TEST_F(ImageTest, IntrinsicallySafePresetMarksWhatItChanges) {
  BuildDefaults();
  // Bytes 68 and 67 get non-zero values first, so that the bits the preset clears can be seen to
  // change.
  s.PagerImage[68] = 0xFF;
  s.PagerImage[67] = 0x12;
  PresetIntrinsicallySafe(s);
  EXPECT_EQ(s.PagerImage[200], 0xFE);
  EXPECT_EQ(s.PagerImage[31] & 0x14, 0x14);
  EXPECT_EQ(s.PagerImage[39] & 0x01, 0);
  EXPECT_EQ(s.PagerImage[67], 0);
  EXPECT_EQ(s.PagerImage[68], 0x7F);
  int marked = 0;
  for (int i = 0; i < kImageSize; ++i) marked += s.TransferMask[i] != 0;
  // Exactly five bytes may be marked, so a new byte in the preset needs this count and the list
  // below changed together. Each is marked whole with 0xFF, even where only some of its bits
  // change.
  EXPECT_EQ(marked, 5);
  for (int i : {200, 31, 39, 67, 68}) EXPECT_EQ(s.TransferMask[i], 0xFF);
}

// Records the character sets the image tells its person about.
class FontRecorder final : public QuietPerson {
 public:
  void CharacterSetChanged(int state) override { loads.push_back(state); }
  std::vector<int> loads;
};

TEST_F(ImageTest, CharacterSetChangesLoadTheirFontOnce) {
  FontRecorder fonts;
  s.SetPerson(&fonts);
  // 146 and 150 are 18 and 22 with bit 7 set; they select set 0, so the code is not reduced to
  // seven bits first.
  struct Step { int code; int state; } steps[] = {
      {0, 0}, {18, 1}, {18, 1}, {30, 0}, {22, 2}, {31, 0}, {0, 0}, {0, 0}, {146, 0}, {150, 0}};
  for (const Step& step : steps) {
    SelectCharacterSet(s, step.code);
    EXPECT_EQ(s.CharacterSetState, step.state) << step.code;
  }
  // Ten selections give four notices, because selecting the set already in force tells the person
  // nothing; the first step, 0 on a session already at 0, is such a case.
  EXPECT_EQ(fonts.loads, (std::vector<int>{1, 0, 2, 0}));
  // The recorder is a local object, so the session must let go of it before the test returns.
  s.SetPerson(nullptr);
}

TEST_F(ImageTest, AllocationFailuresNameTheirBuffer) {
  // The successful case comes last, so the session has its buffers again for the check after the
  // loop.
  struct Case { int fault; BufferAllocation result; } cases[] = {
      {1, BufferAllocation::NoReadBuffer}, {2, BufferAllocation::NoDataArrays},
      {3, BufferAllocation::NoDataArrays}, {0, BufferAllocation::Ok}};
  for (const Case& c : cases) {
    EXPECT_EQ(AllocateImageBuffers(s, c.fault), c.result) << c.fault;
    const bool all = s.ReadBuffer != nullptr && s.TransferMask != nullptr && s.PresetValues != nullptr;
    // A failure at any step leaves none of the three buffers, not a partial set.
    const bool none = s.ReadBuffer == nullptr && s.TransferMask == nullptr && s.PresetValues == nullptr;
    EXPECT_TRUE(c.result == BufferAllocation::Ok ? all : none) << c.fault;
  }
  for (int i = 0; i < kImageSize; ++i) ASSERT_EQ(s.TransferMask[i] | s.PresetValues[i], 0);
}

// A new session starts from the start-up state, whatever another session did before it.
TEST_F(ImageTest, ANewSessionStartsFromTheStartUpState) {
  // The fixture's session is changed in many places first, so anything shared between sessions
  // would show up in the new one.
  BuildDefaults();
  s.SoftwareId = 0x86;
  s.DataEditedFlag = 1;
  s.CharacterSetState = 2;
  s.ReceiverTitleCount = 5;
  s.Record.printComments.date[0] = 'x';
  s.TransferMask[3] = 1;
  const ImageSession fresh;
  EXPECT_EQ(ImageChecksum(fresh), 0u);
  EXPECT_EQ(fresh.SoftwareId, -1);
  EXPECT_EQ(fresh.DataEditedFlag + fresh.DefaultDataFlag + fresh.CharacterSetState + fresh.ReceiverTitleCount, 0);
  EXPECT_EQ(fresh.Record.printComments.date[0], 0);
  ASSERT_NE(fresh.TransferMask, nullptr);
  EXPECT_EQ(fresh.TransferMask[3], 0);
  // The image pointer must lead into the session's own record, not into that of another session.
  EXPECT_EQ(static_cast<const void*>(fresh.PagerImage), static_cast<const void*>(fresh.Record.image));
  EXPECT_EQ(fresh.Year, nullptr);
}

}  // namespace
}  // namespace image
