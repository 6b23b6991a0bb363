/*
 * Builds and completes the pager's byte image, changing it bit by bit through masks.
 * AllocateImageBuffers must succeed before the mask, merge or finalising functions run, since they
 * use the buffers unchecked. InitialiseImage lays down defaults, and FinaliseImage then adds
 * language texts, fixed bits, the year and values derived from the configuration. For a read,
 * marked bits of TransferMask tell MergeRead what to take from ReadBuffer. Presets use that same
 * mask, so the two uses must not overlap.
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

// Owned here, and null until AllocateImageBuffers succeeds. A set bit in TransferMask means the
// matching image bit is to be replaced.
std::uint8_t* TransferMask = nullptr;
std::uint8_t* ReadBuffer = nullptr;
std::uint8_t* PresetValues = nullptr;

int DataEditedFlag = 0;
int DefaultDataFlag = 0;
// -1 matches none of the versions in SoftwareClearsFlag80, so an unknown pager gets flag 0x80 set.
int SoftwareId = -1;
int CharacterSetState = 0;
int ReceiverTitleCount = 0;

namespace {

int allocationFault = 0;
CharacterSetHook characterSetHook = nullptr;
YearSource yearSource = nullptr;

// The nothrow form reports a lack of memory as null, just like the simulated fault, so callers
// need one check.
std::uint8_t* Allocate(int number, int size) {
  if (number == allocationFault) return nullptr;
  return new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)];
}

int SystemYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

std::uint8_t& Byte(int offset) { return PagerImage[offset]; }

// Here last is included, unlike the end of MarkTransfer.
void Fill(int first, int last, std::uint8_t value) {
  std::fill(PagerImage + first, PagerImage + last + 1, value);
}

// Stages a change; the image stays as it is until ApplyPresets. A second call for the same offset
// replaces the first instead of adding to it.
void PutPreset(int offset, std::uint8_t mask, std::uint8_t value) {
  TransferMask[offset] = mask;
  PresetValues[offset] = value;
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
// Each offset appears once, because PutPreset keeps one mask per byte. The default 0x80 at 28
// becomes 0x8F: mask 0x2F leaves bit 0x80 and value 0x0F fills the low four.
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

// Picks one of three layouts: small memory, large without services, large with services. Needs
// final values for the title count, the memory byte and the service lengths.
void ComputeMemoryPartition() {
  const int n = ReceiverTitleCount;
  if (Byte(MemoryByte) <= 0x3F) {
    Byte(65) = 0x3F;
    Byte(62) = 0;
    const bool manyTitles = n >= 13;
    Byte(63) = manyTitles ? 0x0B : 0x0F;
    Byte(64) = manyTitles ? 0x23 : 0x24;
    Byte(79) = manyTitles ? 9 : 0x0C;
    Byte(992) = Byte(993) = 0xFF;
  } else if (!ServicesPresent()) {
    Byte(62) = 0;
    Byte(63) = 0x3F;
    Byte(64) = 0x30;
    Byte(65) = 0xFF;
    Byte(79) = 0x30;
    Byte(992) = Byte(993) = 0xFF;
  } else {
    // f is a multiple of four, at most 52. With length codes of at most 15 it never falls below 0
    // for an image the editors produced; other bytes give wrapped values, never a fault.
    int total = 0;
    for (int s = 0; s < ServiceCount; ++s) total += Byte(ServiceMaxLength + s);
    Byte(62) = 0x0C;
    // With 20 titles and a total of 90, 4 * 87 / 9 gives 38, rounded down to 36. Bytes 63, 64, 65
    // and 79 become 47, 44, 157 and 27. At the cap of 52, bytes 63 and 64 equal those of the
    // layout without services.
    int f = (4 * (197 - n - total)) / 9;
    f -= f & 3;
    f = std::min(f, 52);
    Byte(63) = static_cast<std::uint8_t>(f + 11);
    Byte(64) = static_cast<std::uint8_t>(f / 4 + 35);
    Byte(65) = static_cast<std::uint8_t>(247 - total);
    Byte(79) = static_cast<std::uint8_t>((3 * f) / 4);
  }
  // The mask keeps the difference to one byte. In the example above, 157 - 44 = 113 and (113 - 20
  // + 1) * 75 / 100 = 70.
  const int free = (Byte(65) - Byte(64)) & 0xFF;
  Byte(220) = static_cast<std::uint8_t>((free - n + 1) * 75 / 100);
}

}  // namespace

// Frees earlier buffers first, so it can be called again without a leak. If either data array
// fails, all three are released, so the pointers end up all set or all null. ReadBuffer is not
// cleared.
BufferAllocation AllocateImageBuffers() {
  FreeImageBuffers();
  ReadBuffer = Allocate(1, kTransferBufferSize);
  if (ReadBuffer == nullptr) return BufferAllocation::NoReadBuffer;
  TransferMask = Allocate(2, kTransferBufferSize);
  PresetValues = Allocate(3, kImageSize);
  if (TransferMask == nullptr || PresetValues == nullptr) {
    FreeImageBuffers();
    return BufferAllocation::NoDataArrays;
  }
  std::memset(TransferMask, 0, kImageSize);
  TransferMask[kImageSize] = 0;
  std::memset(PresetValues, 0, kImageSize);
  return BufferAllocation::Ok;
}

void FreeImageBuffers() {
  delete[] ReadBuffer;
  delete[] TransferMask;
  delete[] PresetValues;
  ReadBuffer = TransferMask = PresetValues = nullptr;
}

// 1 fails the read buffer, 2 the mask, 3 the presets; 0 matches none. The setting stays until
// changed.
void SetImageAllocationFault(int allocation) { allocationFault = allocation; }

bool LargeMemory() { return LargeMemory(Byte(MemoryByte)); }

// Covers first up to but not including end. The test also keeps a negative length from turning
// into a huge size_t.
void MarkTransfer(int first, int end) {
  if (end > first) std::memset(TransferMask + first, 0xFF, static_cast<std::size_t>(end - first));
}

void UnmarkTransfer(int first, int end) {
  if (end > first) std::memset(TransferMask + first, 0, static_cast<std::size_t>(end - first));
}

void ClearTransferMask() { UnmarkTransfer(0, kImageSize); }
bool ServicesPresent() { return (Byte(InfoServicesPresent) & 0x0F) != 0; }

// Uses up the marks: the mask is cleared for the first n bytes, so a later round starts empty,
// while marks from n onwards survive.
void ApplyPresets(int n) {
  n = std::clamp(n, 0, kImageSize);
  for (int i = 0; i < n; ++i) {
    const std::uint8_t mask = TransferMask[i];
    if (mask != 0)
      PagerImage[i] = static_cast<std::uint8_t>((PagerImage[i] & ~mask) | (mask & PresetValues[i]));
  }
  std::memset(TransferMask, 0, static_cast<std::size_t>(n));
}

void MergeRead() {
  for (int i = 0; i < kImageSize; ++i) {
    const std::uint8_t mask = TransferMask[i];
    if (mask == 0) continue;
    // Mask 0xF0 with image 0x12 and read 0xAB gives 0xA2. Clearing the mask afterwards makes a
    // repeated call harmless to later edits.
    PagerImage[i] = static_cast<std::uint8_t>((PagerImage[i] & ~mask) | (ReadBuffer[i] & mask));
    TransferMask[i] = 0;
  }
}

std::uint32_t ImageChecksum() {
  std::uint32_t sum = 0;
  for (std::uint8_t b : PagerImage) sum += b;
  return sum;
}

void InitialiseImage() {
  std::memset(PagerImage, 0, kImageSize);
  // Place in the array is the image offset, so an added or dropped value shifts all later ones.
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
  std::memcpy(PagerImage, defaults, sizeof defaults);
  Byte(MemoryByte) = 0xFF;
  Byte(95) = 0xFF;
  Byte(NotIntrinsicallySafe) = 0xFF;
  Byte(LanguageCode) = 0;
  Byte(992) = Byte(993) = 0xFF;

  // A character without a pager code becomes a space, which keeps the message at its full length.
  auto store = [](int offset, const DefaultMessage& message) {
    for (int i = 0; i < MessageLength; ++i) {
      const std::uint8_t code = PcToPager(message[static_cast<std::size_t>(i)]);
      PagerImage[offset + i] = code == NoEquivalent ? ' ' : code;
    }
  };
  store(SwitchOnMessage, EnglishBlock.switchOnDefault);
  store(SerialPortMessage, EnglishBlock.serialPortDefault);
  DefaultDataFlag = 1;
}

// The order matters: later steps overwrite or read what earlier ones wrote. Marks pending in
// TransferMask are discarded.
void FinaliseImage() {
  const int language = Byte(LanguageCode);
  ApplyLanguageTexts(language, ServicesPresent());

  std::memset(TransferMask, 0, kImageSize);
  for (const ForcedBits& f : kForcedBits) PutPreset(f.offset, f.mask, f.value);
  // Mask 0x97 leaves bits 0x08, 0x20 and 0x40 as configured; the first two are read further down.
  PutPreset(ReceiverFlags, 0x97, SoftwareClearsFlag80(SoftwareId) ? 0x01 : 0x81);

  for (const ForcedBytes& f : kForcedBytes) Fill(f.first, f.last, f.value);
  ApplyPresets(kImageSize);

  // A separate round, because staging these with the forced bits could replace a mask already set
  // for the same byte.
  const LanguageBlock& block = LanguageBlockOf(language);
  for (int i = 0; i < LanguagePresetCount; ++i)
    PutPreset(LanguagePresetOffsets[i], block.presets[i].mask, block.presets[i].value);
  ApplyPresets(kImageSize);

  const int y = (yearSource != nullptr ? yearSource() : SystemYear()) - 1900;
  // Tens go in the high nibble, units in the low: 2024 gives 124, stored as 0xC4.
  Byte(ProgramYear) = static_cast<std::uint8_t>((y / 10) * 16 + y % 10);

  // Bit 0x08 implies 0x20. The text is written after ApplyLanguageTexts, which would otherwise put
  // the normal one back.
  if (Byte(ReceiverFlags) & 0x08) Byte(ReceiverFlags) |= 0x20;
  if (Byte(ReceiverFlags) & 0x20) {
    Byte(61) |= 0x01;
    WriteDisplayText(PagerImage, PermanentOnTextOf(language));
  }

  // Bit 0x02 follows the high nibble: 0x47 stays, 0x07 becomes 0x05.
  if (Byte(30) & 0xF0)
    Byte(30) |= 0x02;
  else
    Byte(30) &= static_cast<std::uint8_t>(~0x02);

  if (Byte(31) & 0x10) Byte(39) &= static_cast<std::uint8_t>(~0x01);  // VIBRATE No
  if (Byte(31) & 0x20) Byte(37) |= 0x01;                              // Silent Disable

  ComputeMemoryPartition();
  UpdateRicEnabledFlags();
}

// Derives the enable bits from the addresses, so run it again after an address changes.
void UpdateRicEnabledFlags() {
  struct EnabledBit {
    int offset;
    std::uint8_t bit;
  };
  constexpr EnabledBit kEnabled[4] = {{3, 0x04}, {6, 0x40}, {10, 0x04}, {13, 0x40}};
  for (int ric = 1; ric <= 4; ++ric) {
    const EnabledBit& e = kEnabled[ric - 1];
    if (RicAddressIsZero(ric))
      Byte(e.offset) &= static_cast<std::uint8_t>(~e.bit);
    else
      Byte(e.offset) |= e.bit;
  }
}

// Edits the image directly and marks the bytes whole. Do not run ApplyPresets while these marks
// stand, or PresetValues would replace the edits.
void PresetIntrinsicallySafe() {
  for (int offset : {200, 31, 39, 67, 68}) TransferMask[offset] = 0xFF;
  Byte(200) &= static_cast<std::uint8_t>(~0x01);
  Byte(31) |= 0x14;  // VIBRATE No, and bit 0x04
  Byte(39) &= static_cast<std::uint8_t>(~0x01);
  Byte(67) = 0;
  Byte(68) = static_cast<std::uint8_t>((Byte(68) & 0x1F) | 0x60);
}

// The hook runs on a change of state, not on each call, and sees CharacterSetState already
// updated.
void SelectCharacterSet(int languageCode) {
  const int state = languageCode == 18 ? 1 : languageCode == 22 ? 2 : 0;
  if (state == CharacterSetState) return;
  CharacterSetState = state;
  if (characterSetHook != nullptr) characterSetHook(state);
}

void SetCharacterSetHook(CharacterSetHook hook) { characterSetHook = hook; }
void SetYearSource(YearSource source) { yearSource = source; }

// Reuses the buffers when all three exist. The hook, the year source and the allocation fault keep
// their settings.
void ResetImageState() {
  std::memset(&TheDataFileRecord(), 0, sizeof(DataFileRecord));
  if (ReadBuffer == nullptr || TransferMask == nullptr || PresetValues == nullptr) {
    AllocateImageBuffers();
  } else {
    std::memset(TransferMask, 0, kTransferBufferSize);
    std::memset(PresetValues, 0, kImageSize);
  }
  DataEditedFlag = 0;
  DefaultDataFlag = 0;
  SoftwareId = -1;
  CharacterSetState = 0;
  ReceiverTitleCount = 0;
  ClearEditorTexts();
}

}  // namespace image
