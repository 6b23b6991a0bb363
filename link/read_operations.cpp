#include "link/read_operations.h"

#include <cstring>

#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/run_guard.h"
#include "link/run_reporter.h"

namespace zlink {
namespace {

using image::PagerImage;
using image::ReadBuffer;
using image::TransferMask;

constexpr int kTitleSlots = 16;
constexpr int kTitleMarkedBytes = 31;          // of each 32-byte slot; the last byte is never read
// Ranges as first byte and the byte after the last.
constexpr int kServiceBytes = 992, kServiceBytesEnd = 1008;
constexpr int kServiceArea = 7968, kServiceAreaEnd = 8192;
constexpr int kRicDigits = 16, kRicDigitsEnd = 28;
constexpr int kFirstSoftwareIdWithServices = 0x7B;

using image::MarkTransfer;
using image::UnmarkTransfer;

void MarkTitles() {
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int s = image::ReceiverTitles + slot * image::ReceiverTitleSlotSize;
    MarkTransfer(s, s + kTitleMarkedBytes);
  }
}

// The masked bits of ReadBuffer into the image over first .. end - 1, their mask bytes cleared.
void MergeRange(int first, int end) {
  for (int i = first; i < end; ++i) {
    const std::uint8_t m = TransferMask[i];
    if (m == 0) continue;
    PagerImage[i] = static_cast<std::uint8_t>((PagerImage[i] & ~m) | (ReadBuffer[i] & m));
    TransferMask[i] = 0;
  }
}

void CopyFromReadBuffer(int first, int end) {
  std::memcpy(PagerImage + first, ReadBuffer + first, static_cast<std::size_t>(end - first));
}


// The frame every read shares: the question, the marks, the read, the operation's taking rule,
// then the information-service rule and the character set of the language just read.
template <typename MarkRule, typename TakeRule>
void RunRead(int comPortIndex, MarkRule mark, TakeRule take) {
  if (image::DataEditedFlag != 0) {
    if (!Reporter().Ask(Question::kLoseChanges, kLoseChangesQuestion)) return;
    image::DataEditedFlag = 0;
  }
  RunGuard run;
  mark();
  if (ReadPager(comPortIndex, 0)) {
    take();
    ApplyMask7BRule();
    image::SelectCharacterSet(PagerImage[image::LanguageCode]);
  }
}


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
  if (image::LargeMemory() && image::SoftwareId < kFirstSoftwareIdWithServices) {
    PagerImage[image::InfoServicesPresent] &= 0xF0;
  }
}

void ReadEditableData(int comPortIndex) {
  RunRead(comPortIndex,
      [] {
        image::ClearTransferMask();
        MarkTransfer(0, 32);
        MarkTransfer(image::LanguageCode, image::LanguageCode + 1);
        MarkTransfer(image::SwitchOnMessage, image::SwitchOnMessage + image::MessageLength);
        MarkTransfer(image::SerialPortMessage, image::SerialPortMessage + image::MessageLength);
        MarkTransfer(kServiceBytes, kServiceBytesEnd);
        MarkTransfer(kServiceArea, kServiceAreaEnd);
        MarkTitles();
      },
      [] {
        MergeRange(0, kServiceBytesEnd);  // byte 65 included: the image is now the pager's size
        if (image::LargeMemory()) MergeRange(kServiceArea, kServiceAreaEnd);
        CopyReceiverTitles();
      });
}

void ReadOptions(int comPortIndex) {
  RunRead(comPortIndex,
      [] {
        image::ClearTransferMask();
        MarkTransfer(0, 16);
        MarkTransfer(28, 32);
        MarkTransfer(image::LanguageCode, image::LanguageCode + 1);
        MarkTransfer(image::SwitchOnMessage, image::SwitchOnMessage + image::MessageLength);
        MarkTransfer(image::SerialPortMessage, image::SerialPortMessage + image::MessageLength);
      },
      [] { image::MergeRead(); });
}

void ReadRicFunc(int comPortIndex) {
  RunRead(comPortIndex,
      [] {
        image::ClearTransferMask();
        MarkTransfer(kRicDigits, kRicDigitsEnd);
        MarkTransfer(kServiceBytes, kServiceBytesEnd);
        MarkTransfer(kServiceArea, kServiceAreaEnd);
        MarkTitles();
      },
      [] {
        CopyReceiverTitles();
        CopyFromReadBuffer(kServiceBytes, kServiceBytesEnd);
        // The service area is taken only where it was read: a 2 KB pager's read stops at 2048
        // and clears the marks above it, leaving the ReadBuffer there stale.
        const bool serviceAreaRead = TransferMask[kServiceArea] != 0;
        if (image::LargeMemory() && (PagerImage[image::InfoServicesPresent] & 0x0F) != 0 && serviceAreaRead) {
          CopyFromReadBuffer(kServiceArea, kServiceAreaEnd);
        }
        CopyFromReadBuffer(kRicDigits, kRicDigitsEnd);
        UnmarkTransfer(kRicDigits, kRicDigitsEnd);
      });
}

void ReadAllButMessages(int comPortIndex) {
  RunRead(comPortIndex,
      [] {
        MarkTransfer(0, 1024);
        UnmarkTransfer(1024, 1536);
        MarkTransfer(1536, 2048);
        UnmarkTransfer(2048, kServiceArea);
        MarkTransfer(kServiceArea, kServiceAreaEnd);
      },
      [] { image::MergeRead(); });
}

void ReadFullPager(int comPortIndex) {
  RunRead(comPortIndex, [] { MarkTransfer(0, kImageBytes); }, [] { image::MergeRead(); });
}

}  // namespace zlink
