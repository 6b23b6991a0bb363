// The working copy of the pager's EEPROM, its three companion buffers, the fix-up run after every
// change and the flags that describe the state of the image.
#pragma once
#include <cstdint>

#include "image/data_file_record.h"
#include "image/image_session.h"

namespace image {

enum class BufferAllocation {
  Ok,
  NoReadBuffer,  // "No memory for read buffer\n"
  NoDataArrays,  // "No memory for data arrays\n"
};
// ReadBuffer, then TransferMask, then PresetValues. TransferMask's image part and PresetValues are
// cleared; ReadBuffer is not. On a failure nothing stays allocated. Buffers already allocated are
// freed and allocated again. failing (1 ReadBuffer, 2 TransferMask, 3 PresetValues) makes that
// allocation fail, so the start-up failure paths can be exercised.
BufferAllocation AllocateImageBuffers(ImageSession& s, int failing = 0);
void FreeImageBuffers(ImageSession& s);

// Offsets and limits other modules name.
inline constexpr int SwitchOnMessage = 768;
inline constexpr int SerialPortMessage = 840;
inline constexpr int MessageLength = 24;
inline constexpr int LanguageCode = 221;
inline constexpr long LowestAddress = 8;
inline constexpr long HighestAddress = 2097151;

inline constexpr int ReceiverFlags = 14;
inline constexpr int ProgramYear = 15;
inline constexpr int MemoryByte = 65;            // option "MEMORY": 0x40 set = large memory
inline constexpr int NotIntrinsicallySafe = 200; // bit 0x01
inline constexpr int SerialNumber = 230;         // 10 ASCII digits
inline constexpr int SerialNumberLength = 10;
inline constexpr int ServiceEnableByte = 992;
inline constexpr int InfoServicesPresent = 994;  // bits 0-3; service flags follow in 4-7 and 995
inline constexpr int ServiceMaxLength = 996;     // 12 bytes, one per service
inline constexpr int LanguageTableBytes = 1010;  // 14 bytes
inline constexpr int ReceiverTitles = 0x600;     // 16 slots of 32 bytes
inline constexpr int ReceiverTitleSlotSize = 32;
inline constexpr int ServiceTitles = 0x1F40;     // 12 slots of 16 bytes
inline constexpr int ServiceTitleSlotSize = 16;
inline constexpr int ServiceCount = 12;
inline constexpr int WeakCodewordByte = 31;      // bit 0x02
inline constexpr std::uint8_t WeakCodewordBit = 0x02;
inline constexpr std::uint8_t TitleStoredMark = 0x60;

// Offset of the receiver title slot of RIC r (1..4), function code f (0..3).
constexpr int ReceiverTitleSlot(int ric, int fc) { return ReceiverTitles + 128 * (ric - 1) + 32 * fc; }
// Offset of the service title slot of RIC r (2..4), function code f (0..3).
constexpr int ServiceTitleSlot(int ric, int fc) { return 0x1F00 + 64 * (ric - 1) + 16 * fc; }
static_assert(ServiceTitleSlot(2, 0) == ServiceTitles);
static_assert(ServiceTitleSlot(4, 3) + ServiceTitleSlotSize == kImageSize);
static_assert(ReceiverTitleSlot(4, 3) + ReceiverTitleSlotSize == 0x800);

// Byte 65 (MemoryByte) from 0x40 up: an 8 KB pager (with room for information services).
inline constexpr std::uint8_t LargeMemoryMark = 0x40;
constexpr bool LargeMemory(std::uint8_t memoryByte) { return memoryByte >= LargeMemoryMark; }
bool LargeMemory(const ImageSession& s);      // the image's byte 65
bool ServicesPresent(const ImageSession& s);  // bits 0-3 of byte 994 are non-zero

// The TransferMask over the bytes first .. end - 1 (end itself not included): every bit marked,
// or none. Every range of the mask is given this way.
void MarkTransfer(ImageSession& s, int first, int end);
void UnmarkTransfer(ImageSession& s, int first, int end);
void ClearTransferMask(ImageSession& s);

// image[i] = (image[i] & ~mask[i]) | (mask[i] & PresetValues[i]) where the mask is set, for i < n;
// then TransferMask[0..n-1] = 0. PresetValues keeps its contents.
void ApplyPresets(ImageSession& s, int n);
// Takes the masked bits of ReadBuffer into the image and clears the mask, byte by byte.
void MergeRead(ImageSession& s);
// Sum of the 8192 image bytes.
std::uint32_t ImageChecksum(const ImageSession& s);

// Writes the built-in defaults over a cleared image and sets DefaultDataFlag.
void InitialiseImage(ImageSession& s);
// Language texts, forced bits, ProgramYear, Permanent On, memory partition and RicEnabled flags.
void FinaliseImage(ImageSession& s);
void UpdateRicEnabledFlags(ImageSession& s);
// Makes the image an intrinsically safe pager's and marks the changed bytes for transfer.
void PresetIntrinsicallySafe(ImageSession& s);

// Follows the language code with CharacterSetState (18 Cyrillic, 22 Hebrew, else Latin) and, on a
// change only, tells the person, so the screen can load the matching font.
void SelectCharacterSet(ImageSession& s, int languageCode);

}  // namespace image
