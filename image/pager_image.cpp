/*
 * Builds the session's image of the pager memory and keeps its dependent fields consistent.
 * InitialiseImage lays down the defaults, and FinaliseImage then forces fixed bits and derives
 * fields such as the year, the memory partition and the RIC flags. TransferMask serves two paths:
 * with PresetValues it selects bits to force into the image, with ReadBuffer it selects bits to
 * take from a read. ApplyPresets and MergeRead clear the marks they consume, and FinaliseImage
 * clears the whole image part, so marks meant for a transfer have to be made after it.
 */
#include "image/pager_image.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "image/character_code.h"
#include "image/editor_texts.h"
#include "image/language_blocks.h"
#include "image/ric_address.h"

namespace image {
namespace {

// The result is null both for the buffer numbered failing and when memory runs out, so callers
// need one check for both. The default failing of 0 matches no buffer.
std::uint8_t* Allocate(int number, int failing, int size) {
  if (number == failing) return nullptr;
  return new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)];
}

int SystemYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// Gives a writable byte even from a const session, so functions that promise not to change the
// image must only read through it.
std::uint8_t& Byte(const ImageSession& s, int offset) { return s.PagerImage[offset]; }

// Here last is included, unlike the end of MarkTransfer and UnmarkTransfer.
void Fill(ImageSession& s, int first, int last, std::uint8_t value) {
  std::fill(s.PagerImage + first, s.PagerImage + last + 1, value);
}

// Replaces the mask of that byte instead of adding to it: two presets for one offset need an
// ApplyPresets between them, or the first is lost.
void PutPreset(ImageSession& s, int offset, std::uint8_t mask, std::uint8_t value) {
  s.TransferMask[offset] = mask;
  s.PresetValues[offset] = value;
}

// Pagers of these software versions must have bit 0x80 of the receiver flags clear.
bool SoftwareClearsFlag80(int id) {
  return id == 0x85 || id == 0x86 || id == 0x87 || id == 0x97 || id == 0x9D;
}

// Bits the firmware expects in fixed states whatever the configuration.
struct ForcedBits {
  int offset;
  std::uint8_t mask;
  std::uint8_t value;
};
// Bits outside the mask keep their configured state. The entry for byte 200, for instance, leaves
// bit 0x01 alone, which PresetIntrinsicallySafe clears.
constexpr ForcedBits kForcedBits[] = {
    // offset  mask  value
    {3,        0x08, 0x00},  // SilentOverride 1
    {10,       0x08, 0x00},  // SilentOverride 3
    {13,       0x80, 0x00},  // SilentOverride 4
    {28,       0x2F, 0x0F},
    {41,       0xFC, 0x00},
    {47,       0xFE, 0x00},
    {50,       0x1F, 0x01},
    {51,       0xE0, 0x00},
    {54,       0x1F, 0x00},
    {55,       0x1F, 0x00},
    {200,      0xFE, 0xFE},
    {992,      0x0F, 0x0F},
};

// Whole bytes with a fixed value, first and last both included. They are written straight into the
// image without the mask, and no offset here also appears in kForcedBits, so the order of the two
// tables does not matter.
struct ForcedBytes {
  int first;
  int last;
  std::uint8_t value;
};
constexpr ForcedBytes kForcedBytes[] = {
    {33, 33, 0},     {35, 35, 0},     {37, 37, 1},     {43, 43, 0},     {45, 45, 0},
    {48, 48, 0x93},  {49, 49, 1},     {52, 52, 0},     {53, 53, 0},     {56, 56, 0},
    {57, 57, 0},     {58, 58, 0},     {59, 59, 0x12},  {61, 61, 1},     {67, 67, 0},
    {69, 69, 1},     {91, 93, 0xFF},  {94, 94, 0xFB},  {95, 95, 0xFF},  {201, 207, 0xFF},
    {219, 219, 0x8E}, {392, 399, 0xFF}, {632, 639, 0xFF}, {798, 799, 0xFF}, {1008, 1009, 0xFF},
};

// Needs ReceiverTitleCount and the service bytes to be up to date. Byte 65 is both input and
// output: the small branch writes 0x3F, the others 0xFF or 247 - total, which is at least 67 with
// twelve length codes of at most 15. A second run therefore finds the same memory size.
void ComputeMemoryPartition(ImageSession& s) {
  const int n = s.ReceiverTitleCount;
  if (Byte(s, MemoryByte) <= 0x3F) {
    Byte(s, 65) = 0x3F;
    Byte(s, 62) = 0;
    const bool manyTitles = n >= 13;
    Byte(s, 63) = manyTitles ? 0x0B : 0x0F;
    Byte(s, 64) = manyTitles ? 0x23 : 0x24;
    Byte(s, 79) = manyTitles ? 9 : 0x0C;
    Byte(s, 992) = Byte(s, 993) = 0xFF;
  } else if (!ServicesPresent(s)) {
    Byte(s, 62) = 0;
    Byte(s, 63) = 0x3F;
    Byte(s, 64) = 0x30;
    Byte(s, 65) = 0xFF;
    Byte(s, 79) = 0x30;
    Byte(s, 992) = Byte(s, 993) = 0xFF;
  } else {
    // f is a multiple of four, at most 52. With length codes of at most 15 it never falls below 0
    // for an image the editors produced; other bytes give wrapped values, never a fault.
    int total = 0;
    for (int k = 0; k < ServiceCount; ++k) total += Byte(s, ServiceMaxLength + k);
    Byte(s, 62) = 0x0C;
    // With 16 titles and a total of 120 this is 4 * 61 / 9 = 27, rounded down to 24. Bytes 63, 64,
    // 65 and 79 then become 35, 41, 127 and 18.
    int f = (4 * (197 - n - total)) / 9;
    f -= f & 3;
    f = std::min(f, 52);
    Byte(s, 63) = static_cast<std::uint8_t>(f + 11);
    Byte(s, 64) = static_cast<std::uint8_t>(f / 4 + 35);
    Byte(s, 65) = static_cast<std::uint8_t>(247 - total);
    Byte(s, 79) = static_cast<std::uint8_t>((3 * f) / 4);
  }
  // Three quarters of what the titles leave free, rounded down. In the example above, free is 127
  // - 41 = 86 and byte 220 becomes 71 * 75 / 100 = 53.
  const int free = (Byte(s, 65) - Byte(s, 64)) & 0xFF;
  Byte(s, 220) = static_cast<std::uint8_t>((free - n + 1) * 75 / 100);
}

}  // namespace

// The three pointers must be null or own their arrays on entry, because they are deleted first.
BufferAllocation AllocateImageBuffers(ImageSession& s, int failing) {
  FreeImageBuffers(s);
  s.ReadBuffer = Allocate(1, failing, kTransferBufferSize);
  if (s.ReadBuffer == nullptr) return BufferAllocation::NoReadBuffer;
  s.TransferMask = Allocate(2, failing, kTransferBufferSize);
  s.PresetValues = Allocate(3, failing, kImageSize);
  // Either of the two may have failed while the other succeeded. FreeImageBuffers handles both
  // cases, since delete[] accepts null.
  if (s.TransferMask == nullptr || s.PresetValues == nullptr) {
    FreeImageBuffers(s);
    return BufferAllocation::NoDataArrays;
  }
  std::memset(s.TransferMask, 0, kImageSize);
  s.TransferMask[kImageSize] = 0;
  std::memset(s.PresetValues, 0, kImageSize);
  return BufferAllocation::Ok;
}

void FreeImageBuffers(ImageSession& s) {
  delete[] s.ReadBuffer;
  delete[] s.TransferMask;
  delete[] s.PresetValues;
  s.ReadBuffer = s.TransferMask = s.PresetValues = nullptr;
}

bool LargeMemory(const ImageSession& s) { return LargeMemory(Byte(s, MemoryByte)); }

void MarkTransfer(ImageSession& s, int first, int end) {
  // An empty or reversed range is ignored; without the test a negative length would turn into a
  // huge size_t.
  if (end > first) std::memset(s.TransferMask + first, 0xFF, static_cast<std::size_t>(end - first));
}

void UnmarkTransfer(ImageSession& s, int first, int end) {
  if (end > first) std::memset(s.TransferMask + first, 0, static_cast<std::size_t>(end - first));
}

void ClearTransferMask(ImageSession& s) { UnmarkTransfer(s, 0, kImageSize); }
bool ServicesPresent(const ImageSession& s) { return (Byte(s, InfoServicesPresent) & 0x0F) != 0; }

// Takes only the bits under the mask: byte 28 at 0x80 with mask 0x2F and preset 0x0F becomes 0x8F.
// Marks from n upwards stay set.
void ApplyPresets(ImageSession& s, int n) {
  n = std::clamp(n, 0, kImageSize);
  for (int i = 0; i < n; ++i) {
    const std::uint8_t mask = s.TransferMask[i];
    if (mask != 0)
      s.PagerImage[i] = static_cast<std::uint8_t>((s.PagerImage[i] & ~mask) | (mask & s.PresetValues[i]));
  }
  std::memset(s.TransferMask, 0, static_cast<std::size_t>(n));
}

// ReadBuffer is indexed by image offset, so data read must lie at its own address there. Unmarked
// bytes keep their image value.
void MergeRead(ImageSession& s) {
  for (int i = 0; i < kImageSize; ++i) {
    const std::uint8_t mask = s.TransferMask[i];
    if (mask == 0) continue;
    s.PagerImage[i] = static_cast<std::uint8_t>((s.PagerImage[i] & ~mask) | (s.ReadBuffer[i] & mask));
    s.TransferMask[i] = 0;
  }
}

std::uint32_t ImageChecksum(const ImageSession& s) {
  std::uint32_t sum = 0;
  for (std::uint8_t b : s.PagerImage) sum += b;
  return sum;
}

// Leaves the derived fields to FinaliseImage; ProgramYear, for one, is still 0 afterwards.
void InitialiseImage(ImageSession& s) {
  std::memset(s.PagerImage, 0, kImageSize);
  const std::uint8_t defaults[] = {
      0x01, 0x15, 0x01, 0,                                // 0-3: RIC 1 = 0011501
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       // 4-13: RICs 2-4 unused
      0x40,                                               // 14: Display Type Continuous
      0,                                                  // 15: ProgramYear, set by FinaliseImage
      0xD6, 0xD6, 0xD6, 0xD6,                             // 16-19: decode N T T A
      0x21, 0x43, 0x21, 0x43, 0x21, 0x43, 0x21, 0x43,     // 20-27: beep 1 2 3 4
      0x80,                                               // 28: BAUD 512, polarity Normal
      0xA7,                                               // 29: autoview, 7 days, alert, 5 mins
      0x47,                                               // 30: stamping, battery visual, 2 mins
  };
  std::memcpy(s.PagerImage, defaults, sizeof defaults);
  Byte(s, MemoryByte) = 0xFF;
  Byte(s, 95) = 0xFF;
  Byte(s, NotIntrinsicallySafe) = 0xFF;
  Byte(s, LanguageCode) = 0;
  Byte(s, 992) = Byte(s, 993) = 0xFF;

  auto store = [&s](int offset, const DefaultMessage& message) {
    for (int i = 0; i < MessageLength; ++i) {
      const std::uint8_t code = PcToPager(s, message[static_cast<std::size_t>(i)]);
      // A character without a pager code becomes a space, so the message keeps its full length.
      s.PagerImage[offset + i] = code == NoEquivalent ? ' ' : code;
    }
  };
  store(SwitchOnMessage, EnglishBlock.switchOnDefault);
  store(SerialPortMessage, EnglishBlock.serialPortDefault);
  s.DefaultDataFlag = 1;
}

void FinaliseImage(ImageSession& s) {
  const int language = Byte(s, LanguageCode);
  ApplyLanguageTexts(s, language, ServicesPresent(s));

  std::memset(s.TransferMask, 0, kImageSize);
  for (const ForcedBits& f : kForcedBits) PutPreset(s, f.offset, f.mask, f.value);
  // Mask 0x97 leaves bits 0x08, 0x20 and 0x40 as configured; the Permanent On steps below depend
  // on the first two.
  PutPreset(s, ReceiverFlags, 0x97, SoftwareClearsFlag80(s.SoftwareId) ? 0x01 : 0x81);

  for (const ForcedBytes& f : kForcedBytes) Fill(s, f.first, f.last, f.value);
  ApplyPresets(s, kImageSize);

  // A second batch, applied after the forced bits, so that a language preset wins where both name
  // the same bits.
  const LanguageBlock& block = LanguageBlockOf(language);
  for (int i = 0; i < LanguagePresetCount; ++i)
    PutPreset(s, LanguagePresetOffsets[i], block.presets[i].mask, block.presets[i].value);
  ApplyPresets(s, kImageSize);

  const int y = (s.Year != nullptr ? s.Year() : SystemYear()) - 1900;
  // Years since 1900 with the tens in the high nibble: 1995 gives 0x95, and 2024 gives 12 * 16 + 4
  // = 0xC4.
  Byte(s, ProgramYear) = static_cast<std::uint8_t>((y / 10) * 16 + y % 10);

  // Bit 0x08 implies bit 0x20, so this has to come before the test that writes the Permanent On
  // text.
  if (Byte(s, ReceiverFlags) & 0x08) Byte(s, ReceiverFlags) |= 0x20;
  if (Byte(s, ReceiverFlags) & 0x20) {
    Byte(s, 61) |= 0x01;
    WriteDisplayText(s.PagerImage, PermanentOnTextOf(language));
  }

  if (Byte(s, 30) & 0xF0)
    Byte(s, 30) |= 0x02;
  else
    Byte(s, 30) &= static_cast<std::uint8_t>(~0x02);

  if (Byte(s, 31) & 0x10) Byte(s, 39) &= static_cast<std::uint8_t>(~0x01);  // VIBRATE No
  if (Byte(s, 31) & 0x20) Byte(s, 37) |= 0x01;                              // Silent Disable

  ComputeMemoryPartition(s);
  UpdateRicEnabledFlags(s);
}

// Each flag sits directly above the two-bit top digit of its RIC, in the same byte. The default
// RIC 1, 0011501, sets bit 0x04 of byte 3.
void UpdateRicEnabledFlags(ImageSession& s) {
  struct EnabledBit {
    int offset;
    std::uint8_t bit;
  };
  constexpr EnabledBit kEnabled[4] = {{3, 0x04}, {6, 0x40}, {10, 0x04}, {13, 0x40}};
  for (int ric = 1; ric <= 4; ++ric) {
    const EnabledBit& e = kEnabled[ric - 1];
    if (RicAddressIsZero(s, ric))
      Byte(s, e.offset) &= static_cast<std::uint8_t>(~e.bit);
    else
      Byte(s, e.offset) |= e.bit;
  }
}

// The marks cover whole bytes and must be used for a transfer, not by ApplyPresets, which would
// replace these bytes with PresetValues.
void PresetIntrinsicallySafe(ImageSession& s) {
  for (int offset : {200, 31, 39, 67, 68}) s.TransferMask[offset] = 0xFF;
  Byte(s, 200) &= static_cast<std::uint8_t>(~0x01);
  Byte(s, 31) |= 0x14;  // VIBRATE No, and bit 0x04
  Byte(s, 39) &= static_cast<std::uint8_t>(~0x01);
  Byte(s, 67) = 0;
  // Keeps the low five bits and sets the top three to 011, so 0xFF becomes 0x7F.
  Byte(s, 68) = static_cast<std::uint8_t>((Byte(s, 68) & 0x1F) | 0x60);
}

void SelectCharacterSet(ImageSession& s, int languageCode) {
  const int state = languageCode == 18 ? 1 : languageCode == 22 ? 2 : 0;
  if (state == s.CharacterSetState) return;
  // Stored before the person is told, so a nested call with the same language returns at once.
  s.CharacterSetState = state;
  s.ThePerson().CharacterSetChanged(state);
}


// A new session's read buffer starts clear too, so that nothing of another session's memory is
// ever in it.
ImageSession::ImageSession() {
  // After a failed allocation all three pointers are null, so there is no buffer to clear.
  if (AllocateImageBuffers(*this) == BufferAllocation::Ok) std::memset(ReadBuffer, 0, kTransferBufferSize);
}

ImageSession::~ImageSession() { FreeImageBuffers(*this); }

}  // namespace image
