#include "link/read_operations.h"

#include <cstring>

#include "files/file_commands.h"
#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"

namespace zlink {
namespace {

using image::PagerImage;
using image::ReadBuffer;
using image::TransferMask;

constexpr std::uint8_t kLargeMemoryMark = 64;  // byte 65 from here up: an 8 KB pager
constexpr int kTitleSlots = 16;
constexpr int kTitleMarkedBytes = 31;          // of each 32-byte slot; the last byte is never read
constexpr int kServiceBytes = 992, kServiceBytesEnd = 1007;
constexpr int kServiceArea = 7968, kServiceAreaEnd = 8191;
constexpr int kRicDigits = 16, kRicDigitsEnd = 27;
constexpr int kFirstSoftwareIdWithServices = 0x7B;

void Mark(int first, int last) { std::memset(TransferMask + first, 0xFF, last - first + 1); }
void Unmark(int first, int last) { std::memset(TransferMask + first, 0, last - first + 1); }

void MarkTitles() {
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int s = image::ReceiverTitles + slot * image::ReceiverTitleSlotSize;
    Mark(s, s + kTitleMarkedBytes - 1);
  }
}

// The masked bits of ReadBuffer into the image over first..last, their mask bytes cleared.
void MergeRange(int first, int last) {
  for (int i = first; i <= last; ++i) {
    const std::uint8_t m = TransferMask[i];
    if (m == 0) continue;
    PagerImage[i] = static_cast<std::uint8_t>((PagerImage[i] & ~m) | (ReadBuffer[i] & m));
    TransferMask[i] = 0;
  }
}

void CopyFromReadBuffer(int first, int last) {
  std::memcpy(PagerImage + first, ReadBuffer + first, last - first + 1);
}

bool ImageIsLargePager() { return PagerImage[image::MemoryByte] >= kLargeMemoryMark; }

// The frame every read shares: the question, the marks, the read, the operation's taking rule,
// then the information-service rule and the character set of the language just read.
template <typename MarkRule, typename TakeRule>
void RunRead(int comPortIndex, MarkRule mark, TakeRule take) {
  if (files::ConfirmLoseChanges()) return;
  mark();
  if (ReadPager(comPortIndex, 0)) {
    take();
    ApplyMask7BRule();
    image::SelectCharacterSet(PagerImage[image::LanguageCode]);
  }
  ProgressClose();
}

void ClearMask() { std::memset(TransferMask, 0, kImageBytes); }

}  // namespace

void CopyReceiverTitles() {
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int s = image::ReceiverTitles + slot * image::ReceiverTitleSlotSize;
    if (ReadBuffer[s] == image::TitleStoredMark) {
      int k = 0;
      while (k < kTitleMarkedBytes && ReadBuffer[s + k] != kTextEnd) {
        PagerImage[s + k] = ReadBuffer[s + k];
        ++k;
      }
      if (k < kTitleMarkedBytes) PagerImage[s + k] = kTextEnd;
    } else if (PagerImage[s] == image::TitleStoredMark) {
      PagerImage[s] = 0;  // the pager has no title here
    }
  }
}

void ApplyMask7BRule() {
  if (ImageIsLargePager() && image::SoftwareId < kFirstSoftwareIdWithServices) {
    PagerImage[image::InfoServicesPresent] &= 0xF0;
  }
}

void ReadEditableData(int comPortIndex) {
  RunRead(comPortIndex,
      [] {
        ClearMask();
        Mark(0, 31);
        Mark(image::LanguageCode, image::LanguageCode);
        Mark(image::SwitchOnMessage, image::SwitchOnMessage + image::MessageLength - 1);
        Mark(image::SerialPortMessage, image::SerialPortMessage + image::MessageLength - 1);
        Mark(kServiceBytes, kServiceBytesEnd);
        Mark(kServiceArea, kServiceAreaEnd);
        MarkTitles();
      },
      [] {
        MergeRange(0, kServiceBytesEnd);  // byte 65 included: the image is now the pager's size
        if (ImageIsLargePager()) MergeRange(kServiceArea, kServiceAreaEnd);
        CopyReceiverTitles();
      });
}

void ReadOptions(int comPortIndex) {
  RunRead(comPortIndex,
      [] {
        ClearMask();
        Mark(0, 15);
        Mark(28, 31);
        Mark(image::LanguageCode, image::LanguageCode);
        Mark(image::SwitchOnMessage, image::SwitchOnMessage + image::MessageLength - 1);
        Mark(image::SerialPortMessage, image::SerialPortMessage + image::MessageLength - 1);
      },
      [] { image::MergeRead(); });
}

void ReadRicFunc(int comPortIndex) {
  RunRead(comPortIndex,
      [] {
        ClearMask();
        Mark(kRicDigits, kRicDigitsEnd);
        Mark(kServiceBytes, kServiceBytesEnd);
        Mark(kServiceArea, kServiceAreaEnd);
        MarkTitles();
      },
      [] {
        CopyReceiverTitles();
        CopyFromReadBuffer(kServiceBytes, kServiceBytesEnd);
        // The service area is taken only where it was read: a 2 KB pager's read stops at 2048
        // and clears the marks above it, leaving the ReadBuffer there stale.
        const bool serviceAreaRead = TransferMask[kServiceArea] != 0;
        if (ImageIsLargePager() && (PagerImage[image::InfoServicesPresent] & 0x0F) != 0 && serviceAreaRead) {
          CopyFromReadBuffer(kServiceArea, kServiceAreaEnd);
        }
        CopyFromReadBuffer(kRicDigits, kRicDigitsEnd);
        Unmark(kRicDigits, kRicDigitsEnd);
      });
}

void ReadAllButMessages(int comPortIndex) {
  RunRead(comPortIndex,
      [] {
        Mark(0, 1023);
        Unmark(1024, 1535);
        Mark(1536, 2047);
        Unmark(2048, kServiceArea - 1);
        Mark(kServiceArea, kServiceAreaEnd);
      },
      [] { image::MergeRead(); });
}

void ReadFullPager(int comPortIndex) {
  RunRead(comPortIndex, [] { Mark(0, kImageBytes - 1); }, [] { image::MergeRead(); });
}

}  // namespace zlink
