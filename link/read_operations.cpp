#include "link/read_operations.h"

#include <cstring>

#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/person_terms.h"
#include "link/run_guard.h"

namespace zlink {
namespace {


constexpr int kTitleSlots = 16;
constexpr int kTitleMarkedBytes = 31;          // of each 32-byte slot; the last byte is never read
// Ranges as first byte and the byte after the last.
constexpr int kServiceBytes = 992, kServiceBytesEnd = 1008;
constexpr int kServiceArea = 7968, kServiceAreaEnd = 8192;
constexpr int kRicDigits = 16, kRicDigitsEnd = 28;
constexpr int kFirstSoftwareIdWithServices = 0x7B;

using image::MarkTransfer;
using image::UnmarkTransfer;

void MarkTitles(Session& s) {
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int at = image::ReceiverTitles + slot * image::ReceiverTitleSlotSize;
    MarkTransfer(s, at, at + kTitleMarkedBytes);
  }
}

// The masked bits of ReadBuffer into the image over first .. end - 1, their mask bytes cleared.
void MergeRange(Session& s, int first, int end) {
  for (int i = first; i < end; ++i) {
    const std::uint8_t m = s.TransferMask[i];
    if (m == 0) continue;
    s.PagerImage[i] = static_cast<std::uint8_t>((s.PagerImage[i] & ~m) | (s.ReadBuffer[i] & m));
    s.TransferMask[i] = 0;
  }
}

void CopyFromReadBuffer(Session& s, int first, int end) {
  std::memcpy(s.PagerImage + first, s.ReadBuffer + first, static_cast<std::size_t>(end - first));
}


// The frame every read shares: the question, the marks, the read, the operation's taking rule,
// then the information-service rule and the character set of the language just read.
template <typename MarkRule, typename TakeRule>
void RunRead(Session& s, const Port& port, MarkRule mark, TakeRule take) {
  if (s.DataEditedFlag != 0) {
    if (!s.ThePerson().Ask(Question::kLoseChanges, kLoseChangesQuestion)) return;
    s.DataEditedFlag = 0;
  }
  RunGuard run(s);
  mark();
  if (ReadPager(s, port, 0)) {
    take();
    ApplyMask7BRule(s);
    image::SelectCharacterSet(s, s.PagerImage[image::LanguageCode]);
  }
}


}  // namespace

void CopyReceiverTitles(Session& s) {
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int at = image::ReceiverTitles + slot * image::ReceiverTitleSlotSize;
    if (s.ReadBuffer[at] == image::TitleStoredMark) {
      int k = 0;
      while (k < kTitleMarkedBytes && s.ReadBuffer[at + k] != kTextEnd) {
        s.PagerImage[at + k] = s.ReadBuffer[at + k];
        ++k;
      }
      if (k < kTitleMarkedBytes) s.PagerImage[at + k] = kTextEnd;
    } else if (s.PagerImage[at] == image::TitleStoredMark) {
      s.PagerImage[at] = 0;  // the pager has no title here
    }
  }
}

void ApplyMask7BRule(Session& s) {
  if (image::LargeMemory(s) && s.SoftwareId < kFirstSoftwareIdWithServices) {
    s.PagerImage[image::InfoServicesPresent] &= 0xF0;
  }
}

void ReadEditableData(Session& s, const Port& port) {
  RunRead(s, port,
      [&s] {
        image::ClearTransferMask(s);
        MarkTransfer(s, 0, 32);
        MarkTransfer(s, image::LanguageCode, image::LanguageCode + 1);
        MarkTransfer(s, image::SwitchOnMessage, image::SwitchOnMessage + image::MessageLength);
        MarkTransfer(s, image::SerialPortMessage, image::SerialPortMessage + image::MessageLength);
        MarkTransfer(s, kServiceBytes, kServiceBytesEnd);
        MarkTransfer(s, kServiceArea, kServiceAreaEnd);
        MarkTitles(s);
      },
      [&s] {
        MergeRange(s, 0, kServiceBytesEnd);  // byte 65 included: the image is now the pager's size
        if (image::LargeMemory(s)) MergeRange(s, kServiceArea, kServiceAreaEnd);
        CopyReceiverTitles(s);
      });
}

void ReadOptions(Session& s, const Port& port) {
  RunRead(s, port,
      [&s] {
        image::ClearTransferMask(s);
        MarkTransfer(s, 0, 16);
        MarkTransfer(s, 28, 32);
        MarkTransfer(s, image::LanguageCode, image::LanguageCode + 1);
        MarkTransfer(s, image::SwitchOnMessage, image::SwitchOnMessage + image::MessageLength);
        MarkTransfer(s, image::SerialPortMessage, image::SerialPortMessage + image::MessageLength);
      },
      [&s] { image::MergeRead(s); });
}

void ReadRicFunc(Session& s, const Port& port) {
  RunRead(s, port,
      [&s] {
        image::ClearTransferMask(s);
        MarkTransfer(s, kRicDigits, kRicDigitsEnd);
        MarkTransfer(s, kServiceBytes, kServiceBytesEnd);
        MarkTransfer(s, kServiceArea, kServiceAreaEnd);
        MarkTitles(s);
      },
      [&s] {
        CopyReceiverTitles(s);
        CopyFromReadBuffer(s, kServiceBytes, kServiceBytesEnd);
        // The service area is taken only where it was read: a 2 KB pager's read stops at 2048
        // and clears the marks above it, leaving the ReadBuffer there stale.
        const bool serviceAreaRead = s.TransferMask[kServiceArea] != 0;
        if (image::LargeMemory(s) && (s.PagerImage[image::InfoServicesPresent] & 0x0F) != 0 && serviceAreaRead) {
          CopyFromReadBuffer(s, kServiceArea, kServiceAreaEnd);
        }
        CopyFromReadBuffer(s, kRicDigits, kRicDigitsEnd);
        UnmarkTransfer(s, kRicDigits, kRicDigitsEnd);
      });
}

void ReadAllButMessages(Session& s, const Port& port) {
  RunRead(s, port,
      [&s] {
        MarkTransfer(s, 0, 1024);
        UnmarkTransfer(s, 1024, 1536);
        MarkTransfer(s, 1536, 2048);
        UnmarkTransfer(s, 2048, kServiceArea);
        MarkTransfer(s, kServiceArea, kServiceAreaEnd);
      },
      [&s] { image::MergeRead(s); });
}

void ReadFullPager(Session& s, const Port& port) {
  RunRead(s, port, [&s] { MarkTransfer(s, 0, kImageBytes); }, [&s] { image::MergeRead(s); });
}

}  // namespace zlink
