#include "link/program_operations.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/current_file_name.h"
#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/link_operations.h"
#include "link/link_trace.h"
#include "link/port_failure.h"
#include "link/programming_journal.h"
#include "link/run_guard.h"
#include "link/run_reporter.h"
#include "link/serial_driver.h"

namespace zlink {
namespace {

using image::PagerImage;
using image::ReadBuffer;
using image::TransferMask;

constexpr int kFirstSoftwareIdWithServices = 0x7B;
constexpr int kConfigEnd = 1024;               // options, RICs and texts: 0..1023
constexpr int kMessageStoreEnd = 1536;         // message memory 1024..1535
constexpr int kTitlesEnd = 2048;
constexpr int kServiceArea = 7968;
constexpr int kTitleSlots = 16;

bool IsCyrillicLanguage(int code) { return code == 18 || code == 30; }
bool IsHebrewLanguage(int code) { return code == 22 || code == 31; }
bool IsCyrillicPager(int id) { return id >= 0x90 && id <= 0x97; }
bool IsHebrewPager(int id) { return id >= 0x98 && id <= 0x9D; }

int TitleSlot(int slot) { return image::ReceiverTitles + slot * image::ReceiverTitleSlotSize; }

using image::MarkTransfer;
using image::UnmarkTransfer;

// Bytes the pager already holds need no writing.
void UnmarkEqual(int end) {
  for (int i = 0; i < end; ++i)
    if (TransferMask[i] != 0 && PagerImage[i] == ReadBuffer[i]) TransferMask[i] = 0;
}

int ImageServices() { return PagerImage[image::InfoServicesPresent] & 0x0F; }
int PagerServices() { return ReadBuffer[image::InfoServicesPresent] & 0x0F; }

// An 8 KB image with information services cannot go into a pager before mask 7B.
bool ServicesRefused() {
  return image::LargeMemory() && ImageServices() != 0 && image::SoftwareId < kFirstSoftwareIdWithServices;
}

// The message memory report of Program options & RIC func; sets *wipe when the layout changes.
std::string MessageMemoryReport(bool* wipe) {
  *wipe = false;
  if (image::LargeMemory() && ImageServices() != 0 && PagerServices() == 0) {
    *wipe = true;
    return kToServicesText;
  }
  if (image::LargeMemory() && ImageServices() == 0 && PagerServices() != 0) {
    *wipe = true;
    return kFromServicesText;
  }
  for (int i = 62; i <= 65; ++i) {
    if (PagerImage[i] != ReadBuffer[i]) {
      *wipe = true;
      return kBoundariesText;
    }
  }
  std::string report;
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int s = TitleSlot(slot);
    if (PagerImage[s] == image::TitleStoredMark && ReadBuffer[s] != image::TitleStoredMark) {
      if (report.empty()) report = kTitleConflictHeading;
      char line[64];
      std::snprintf(line, sizeof line, kTitleConflictFormat, (s - image::ReceiverTitles) / 128 + 1,
                    ((s - image::ReceiverTitles) % 128) / 32);
      report += line;
    }
    // A slot without a title in the image is left alone, unless the pager's starts with "<".
    if (PagerImage[s] != image::TitleStoredMark && ReadBuffer[s] != '<')
      UnmarkTransfer(s, s + image::ReceiverTitleSlotSize);
  }
  return report;
}

// A wipe about to go out on an open port (a closed one sends nothing).
int AnnouncedWipe() {
  if (PortOpen()) JournalAboutToSend({}, true);
  return WipeMessages();
}

// The blocks with a run to write and verify.
int DifferingBlocks() { return static_cast<int>(PlannedRuns().size()); }

}  // namespace

bool DifferingRun(int b, int* first, int* last) {
  *first = -1;
  for (int i = b; i < b + kBlockSize; ++i) {
    if (TransferMask[i] == 0 || PagerImage[i] == ReadBuffer[i]) continue;
    if (*first < 0) *first = i;
    *last = i;
  }
  return *first >= 0;
}

std::vector<PlannedRun> PlannedRuns() {
  std::vector<PlannedRun> runs;
  for (int b = 0; b < kImageBytes; b += kBlockSize) {
    int first = 0, last = 0;
    if (DifferingRun(b, &first, &last)) runs.push_back({first, last - first + 1});
  }
  return runs;
}

int ProgramAndVerify(int comPortIndex) {
  RunReporter& reporter = Reporter();
  const int blocks = DifferingBlocks();
  ProgressPhase(RunPhase::kProgramming, blocks);
  LinkLive = 0;
  if (!StartLink(comPortIndex)) {
    JournalFailed("link not started for writing");
    return 0;
  }

  bool announced = false;  // the journal's start record, before the first Write frame
  for (int b = 0; b < kImageBytes; b += kBlockSize) {
    // A program being ended lets the port go at once; the key wait that follows ends it.
    if (reporter.EndRequested()) {
      JournalInterrupted();
      return 0;
    }
    int first = 0, last = 0;
    if (!DifferingRun(b, &first, &last)) continue;
    if (PortGone()) break;  // the verify tells what is in the pager: nothing more
    if (!announced) JournalAboutToSend(PlannedRuns(), false);
    announced = true;
    // The unchanged bytes between first and last go too: one frame per block.
    WriteBlock(PagerImage, first, last - first + 1);
    JournalWrite(first, last - first + 1);
    ProgressMark(kBlockWritten, b);
  }

  ProgressPhase(RunPhase::kVerifying, blocks);
  // The ReadBuffer still holds the pager as it was, so the same runs come out; the read-back goes
  // elsewhere.
  static std::uint8_t scratch[kImageBytes];
  bool failed = false;
  for (int b = 0; b < kImageBytes; b += kBlockSize) {
    if (reporter.EndRequested()) {
      JournalInterrupted();
      return 0;
    }
    int first = 0, last = 0;
    if (!DifferingRun(b, &first, &last)) continue;
    if (PortGone()) {
      // Nothing more can be read back: the run ends at once, the image as it is.
      JournalLinkGone(kDeviceGoneReason);
      reporter.Error(WithDeviceGone(kProgramFailedText).c_str());
      return 0;
    }
    const int count = last - first + 1;
    const bool read = ReadBlock(scratch, first, count) != 0;
    if (!read || std::memcmp(scratch + first, PagerImage + first, static_cast<std::size_t>(count)) != 0) {
      ProgressMark(kBlockFailed, b);
      TraceVerifyFailure(first, count);
      // A block that could not be read back may hold its old bytes or the new ones.
      if (read) {
        JournalBlockFailed(b);
      } else {
        JournalBlockUnread(b);
      }
      failed = true;
    } else {
      ProgressMark(kBlockVerified, b);
      JournalBlockVerified(b);
    }
  }
  if (failed) {
    reporter.Error(kProgramFailedText);
    return 0;
  }
  image::DataEditedFlag = 0;
  LinkLive = 1;
  JournalVerified();
  return 1;
}

int PrepareProgramming(int comPortIndex) {
  image::LoadRicFunctionFields();
  image::StoreRicFunctionFields();
  if (image::DefaultDataFlag && Reporter().Ask(Question::kIntrinsicallySafe, kDefaultDataQuestion)) {
    image::PresetIntrinsicallySafe();
  }
  const bool wantStandard = (PagerImage[image::NotIntrinsicallySafe] & 0x01) != 0;
  image::FinaliseImage();

  MarkTransfer(0, kConfigEnd);
  UnmarkTransfer(kConfigEnd, kMessageStoreEnd);
  MarkTransfer(kMessageStoreEnd, kTitlesEnd);
  UnmarkTransfer(kTitlesEnd, kServiceArea);
  MarkTransfer(kServiceArea, kImageBytes);

  if (!ReadPager(comPortIndex, 1)) {
    ProgressClose();
    return 0;
  }
  JournalPagerRead();
  // The pre-read put the pager's own byte 200 into the image.
  const bool pagerStandard = (PagerImage[image::NotIntrinsicallySafe] & 0x01) != 0;
  if (pagerStandard != wantStandard && !Reporter().Ask(Question::kSafetyConflict, kSafetyConflictQuestion)) {
    JournalAborted(kSafetyConflictQuestion);
    ProgressClose();
    return 0;
  }
  if (wantStandard) {
    TransferMask[image::NotIntrinsicallySafe] = 0xFF;
    PagerImage[image::NotIntrinsicallySafe] |= 0x01;
  } else {
    image::PresetIntrinsicallySafe();
  }
  UnmarkEqual(kMessageStoreEnd);

  const int id = image::SoftwareId;
  if (id == 0xFF) return 1;
  const int language = PagerImage[image::LanguageCode];
  const char* refusal = nullptr;
  if (IsCyrillicPager(id)) {
    if (!IsCyrillicLanguage(language)) refusal = kNotLatinFormat;
  } else if (IsHebrewPager(id)) {
    if (!IsHebrewLanguage(language)) refusal = kNotLatinFormat;
  } else if (IsCyrillicLanguage(language)) {
    refusal = kNotCyrillicFormat;
  } else if (IsHebrewLanguage(language)) {
    refusal = kNotHebrewFormat;
  }
  if (refusal == nullptr) return 1;
  ProgressClose();
  char text[80];
  std::snprintf(text, sizeof text, refusal, static_cast<unsigned>(id));
  JournalRefused(text);
  Reporter().Refusal(text);
  return 0;
}

int CheckHardwareOptions() {
  const std::uint8_t imageMemory = PagerImage[image::MemoryByte];
  const std::uint8_t pagerMemory = ReadBuffer[image::MemoryByte];
  // Only the 8 KB / 2 KB distinction of byte 65 counts here.
  PagerImage[image::MemoryByte] = image::LargeMemory(imageMemory) ? image::LargeMemoryMark : 0;
  ReadBuffer[image::MemoryByte] = image::LargeMemory(pagerMemory) ? image::LargeMemoryMark : 0;
  std::string report;
  for (int i = 0; i < image::HardwareOptionCount; ++i) {
    const image::FieldDescriptor& option = image::OptionTable[i];
    const int wanted = image::GetField(option, PagerImage);
    const int present = image::GetField(option, ReadBuffer);
    if (wanted == present) continue;
    if (report.empty()) report = kHardwareHeading;
    char line[80];
    std::snprintf(line, sizeof line, kHardwareLineFormat, option.name, image::ValueText(option, wanted),
                  image::ValueText(option, present));
    report += line;
  }
  PagerImage[image::MemoryByte] = imageMemory;
  ReadBuffer[image::MemoryByte] = pagerMemory;
  if (report.empty()) return 1;
  report += kContinueQuestion;
  if (Reporter().Ask(Question::kHardwareOptions, report.c_str())) return 1;
  JournalAborted(kHardwareHeading);
  ProgressClose();
  return 0;
}

long NextBatchRic(long ric) {
  if (ric == 0) return 0;
  // Up past the addresses the options editor refuses: no pager can be paged on them. 8 is
  // allowed, so the walk ends.
  long next = ric;
  do {
    next = next + 1 > image::HighestAddress ? image::LowestAddress : next + 1;
  } while (!image::AddressAllowed(next));
  return next;
}

void BlockProgram(int comPortIndex) {
  JournalRun journal(kBlockProgramOp.menuText, files::CurrentFileName);
  RunGuard run;
  if (!PrepareProgramming(comPortIndex)) return;
  if (ServicesRefused()) {
    JournalRefused(kNoServicesText);
    const std::string text = std::string(kNoServicesText) + kAbortedSuffix;
    Reporter().Message(Tell::kRefused, text.c_str());
    return;
  }
  if (!CheckHardwareOptions()) return;
  // Only slots that hold a title on one side are programmed.
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int s = TitleSlot(slot);
    if (PagerImage[s] != image::TitleStoredMark && ReadBuffer[s] != image::TitleStoredMark)
      UnmarkTransfer(s, s + image::ReceiverTitleSlotSize);
  }
  if (!ProgramAndVerify(comPortIndex)) return;
  if (AnnouncedWipe()) JournalWiped();

  char ric[24];  // room for any long, though an address has seven digits
  image::DecodeRic(1, ric);
  const long value = std::strtol(ric, nullptr, 10);
  if (value != 0) {
    std::snprintf(ric, sizeof ric, "%07ld", NextBatchRic(value));
    image::EncodeRic(1, ric);
  }
  char text[128];
  std::snprintf(text, sizeof text, kBlockCompleteFormat, ric);
  Reporter().Message(Tell::kDone, text);
}

void ProgramOptionsAndRicFunc(int comPortIndex) {
  JournalRun journal(kProgramOptionsOp.menuText, files::CurrentFileName);
  RunGuard run;
  if (!PrepareProgramming(comPortIndex)) return;
  if (ServicesRefused()) {
    JournalRefused(kNoServicesText);
    Reporter().Message(Tell::kRefused, kNoServicesText);
    return;
  }
  if (!CheckHardwareOptions()) return;

  bool wipe = false;
  std::string report = MessageMemoryReport(&wipe);
  if (!report.empty()) {
    // Every report ends in the wipe question, the title conflict included.
    wipe = true;
    report += kWipeQuestion;
    if (!Reporter().Ask(Question::kServices, report.c_str())) {
      JournalAborted(kWipeQuestion);
      return;
    }
  }
  if (!wipe) {
    // A title slot the image gave up stays a title slot in the pager, with an empty text.
    for (int slot = 0; slot < kTitleSlots; ++slot) {
      const int s = TitleSlot(slot);
      if (PagerImage[s] == image::TitleStoredMark || ReadBuffer[s] != image::TitleStoredMark) continue;
      PagerImage[s] = image::TitleStoredMark;
      std::memset(PagerImage + s + 1, 0, image::ReceiverTitleSlotSize - 1);
      MarkTransfer(s, s + image::ReceiverTitleSlotSize);
    }
  }
  if (image::LargeMemory() && ImageServices() == 0) UnmarkTransfer(kServiceArea, kImageBytes);
  if (!ProgramAndVerify(comPortIndex)) return;
  if (wipe && AnnouncedWipe()) JournalWiped();
  Reporter().Message(Tell::kDone, kProgrammingComplete);
}

void ProgramFullPager(int comPortIndex) {
  bool messagesRead = false;
  for (int i = kConfigEnd; i < kMessageStoreEnd && !messagesRead; ++i) messagesRead = PagerImage[i] != 0;
  char question[160];
  std::snprintf(question, sizeof question, kFullOnlyFormat, kReadFullOp.menuText, kProgramFullOp.menuText);
  if (!messagesRead && !Reporter().Ask(Question::kFullOnly, question)) return;
  JournalRun journal(kProgramFullOp.menuText, files::CurrentFileName);
  RunGuard run;
  MarkTransfer(0, kImageBytes);
  if (!ReadPager(comPortIndex, 1)) return;
  JournalPagerRead();
  if (ServicesRefused()) {
    JournalRefused(kNoServicesText);
    Reporter().Message(Tell::kRefused, kNoServicesText);
    return;
  }
  UnmarkEqual(kImageBytes);
  if (!CheckHardwareOptions()) return;
  if (ProgramAndVerify(comPortIndex)) Reporter().Message(Tell::kDone, kFullComplete);
}

void WipeMessagesCommand() {
  JournalRun journal(kWipeOp.menuText, files::CurrentFileName);
  // Only a frame that went out on an open port has cleared anything.
  if (!AnnouncedWipe()) {
    Reporter().Error(CantOpenPortMessage().c_str());
    return;
  }
  JournalWiped();
  Reporter().Message(Tell::kDone, kMessagesCleared);
}

}  // namespace zlink
