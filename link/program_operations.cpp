#include "link/program_operations.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/link_operations.h"
#include "link/link_trace.h"
#include "link/person_terms.h"
#include "link/port_failure.h"
#include "link/programming_journal.h"
#include "link/run_guard.h"
#include "link/serial_driver.h"

namespace zlink {
namespace {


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
void UnmarkEqual(Session& s, int end) {
  for (int i = 0; i < end; ++i)
    if (s.TransferMask[i] != 0 && s.PagerImage[i] == s.ReadBuffer[i]) s.TransferMask[i] = 0;
}

int ImageServices(Session& s) { return s.PagerImage[image::InfoServicesPresent] & 0x0F; }
int PagerServices(Session& s) { return s.ReadBuffer[image::InfoServicesPresent] & 0x0F; }

// An 8 KB image with information services cannot go into a pager before mask 7B.
bool ServicesRefused(Session& s) {
  return image::LargeMemory(s) && ImageServices(s) != 0 && s.SoftwareId < kFirstSoftwareIdWithServices;
}

// The message memory report of Program options & RIC func; sets *wipe when the layout changes.
std::string MessageMemoryReport(Session& s, bool* wipe) {
  *wipe = false;
  if (image::LargeMemory(s) && ImageServices(s) != 0 && PagerServices(s) == 0) {
    *wipe = true;
    return kToServicesText;
  }
  if (image::LargeMemory(s) && ImageServices(s) == 0 && PagerServices(s) != 0) {
    *wipe = true;
    return kFromServicesText;
  }
  for (int i = 62; i <= 65; ++i) {
    if (s.PagerImage[i] != s.ReadBuffer[i]) {
      *wipe = true;
      return kBoundariesText;
    }
  }
  std::string report;
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int at = TitleSlot(slot);
    if (s.PagerImage[at] == image::TitleStoredMark && s.ReadBuffer[at] != image::TitleStoredMark) {
      if (report.empty()) report = kTitleConflictHeading;
      char line[64];
      std::snprintf(line, sizeof line, kTitleConflictFormat, (at - image::ReceiverTitles) / 128 + 1,
                    ((at - image::ReceiverTitles) % 128) / 32);
      report += line;
    }
    // A slot without a title in the image is left alone, unless the pager's starts with "<".
    if (s.PagerImage[at] != image::TitleStoredMark && s.ReadBuffer[at] != '<')
      UnmarkTransfer(s, at, at + image::ReceiverTitleSlotSize);
  }
  return report;
}

// A wipe about to go out on an open port (a closed one sends nothing).
int AnnouncedWipe(Session& s) {
  if (PortOpen(s)) JournalAboutToSend(s, {}, true);
  return WipeMessages(s);
}

// The blocks with a run to write and verify.
int DifferingBlocks(Session& s) { return static_cast<int>(PlannedRuns(s).size()); }

// One pass of ProgramAndVerify: 1 verified, 0 failed (told). With verified, a failed pass is -1,
// untold, and verified gets the runs that read back right.
int WriteAndVerifyOnce(Session& s, const Port& port, std::vector<PlannedRun>* verified);

}  // namespace

bool DifferingRun(Session& s, int b, int* first, int* last) {
  *first = -1;
  for (int i = b; i < b + kBlockSize; ++i) {
    if (s.TransferMask[i] == 0 || s.PagerImage[i] == s.ReadBuffer[i]) continue;
    if (*first < 0) *first = i;
    *last = i;
  }
  return *first >= 0;
}

std::vector<PlannedRun> PlannedRuns(Session& s) {
  std::vector<PlannedRun> runs;
  for (int b = 0; b < kImageBytes; b += kBlockSize) {
    int first = 0, last = 0;
    if (DifferingRun(s, b, &first, &last)) runs.push_back({first, last - first + 1});
  }
  return runs;
}

int ProgramAndVerify(Session& s, const Port& port, int retries) {
  for (int attempt = 0;; ++attempt) {
    std::vector<PlannedRun> verified;
    const int result = WriteAndVerifyOnce(s, port, attempt < retries ? &verified : nullptr);
    if (result >= 0) return result;
    // What read back right is in the pager now: the next pass writes only the blocks that did not.
    for (const PlannedRun& r : verified)
      std::memcpy(s.ReadBuffer + r.first, s.PagerImage + r.first, static_cast<std::size_t>(r.count));
  }
}

namespace {

int WriteAndVerifyOnce(Session& s, const Port& port, std::vector<PlannedRun>* verified) {
  Person& reporter = s.ThePerson();
  const int blocks = DifferingBlocks(s);
  ProgressPhase(s, RunPhase::kProgramming, blocks);
  s.LinkLive = 0;
  if (!StartLink(s, port)) {
    JournalFailed(s, "link not started for writing");
    return 0;
  }

  bool announced = false;  // the journal's start record, before the first Write frame
  for (int b = 0; b < kImageBytes; b += kBlockSize) {
    // A program being ended lets the port go at once; the key wait that follows ends it.
    if (reporter.EndRequested()) {
      JournalInterrupted(s);
      return 0;
    }
    int first = 0, last = 0;
    if (!DifferingRun(s, b, &first, &last)) continue;
    if (PortGone(s)) break;  // the verify tells what is in the pager: nothing more
    if (!announced) JournalAboutToSend(s, PlannedRuns(s), false);
    announced = true;
    // The unchanged bytes between first and last go too: one frame per block.
    WriteBlock(s, s.PagerImage, first, last - first + 1);
    JournalWrite(s, first, last - first + 1);
    ProgressMark(s, kBlockWritten, b);
  }

  ProgressPhase(s, RunPhase::kVerifying, blocks);
  // The ReadBuffer still holds the pager as it was, so the same runs come out; the read-back goes
  // elsewhere.
  std::uint8_t* const scratch = s.VerifyBuffer.data();
  bool failed = false;
  for (int b = 0; b < kImageBytes; b += kBlockSize) {
    if (reporter.EndRequested()) {
      JournalInterrupted(s);
      return 0;
    }
    int first = 0, last = 0;
    if (!DifferingRun(s, b, &first, &last)) continue;
    if (PortGone(s)) {
      // Nothing more can be read back: the run ends at once, the image as it is.
      JournalLinkGone(s, kDeviceGoneReason);
      reporter.Error(WithDeviceGone(s, kProgramFailedText).c_str());
      return 0;
    }
    const int count = last - first + 1;
    const bool read = ReadBlock(s, scratch, first, count) != 0;
    if (!read || std::memcmp(scratch + first, s.PagerImage + first, static_cast<std::size_t>(count)) != 0) {
      ProgressMark(s, kBlockFailed, b);
      TraceVerifyFailure(s, first, count);
      // A block that could not be read back may hold its old bytes or the new ones.
      if (read) {
        JournalBlockFailed(s, b);
      } else {
        JournalBlockUnread(s, b);
      }
      failed = true;
    } else {
      ProgressMark(s, kBlockVerified, b);
      JournalBlockVerified(s, b);
      if (verified != nullptr) verified->push_back({first, count});
    }
  }
  if (failed) {
    // Another pass to come: nothing told yet.
    if (verified != nullptr) return -1;
    reporter.Error(kProgramFailedText);
    return 0;
  }
  s.DataEditedFlag = 0;
  s.LinkLive = 1;
  JournalVerified(s);
  return 1;
}

}  // namespace

int PrepareProgramming(Session& s, const Port& port) {
  image::LoadRicFunctionFields(s);
  image::StoreRicFunctionFields(s);
  if (s.DefaultDataFlag && s.ThePerson().Ask(Question::kIntrinsicallySafe, kDefaultDataQuestion)) {
    image::PresetIntrinsicallySafe(s);
  }
  const bool wantStandard = (s.PagerImage[image::NotIntrinsicallySafe] & 0x01) != 0;
  image::FinaliseImage(s);

  MarkTransfer(s, 0, kConfigEnd);
  UnmarkTransfer(s, kConfigEnd, kMessageStoreEnd);
  MarkTransfer(s, kMessageStoreEnd, kTitlesEnd);
  UnmarkTransfer(s, kTitlesEnd, kServiceArea);
  MarkTransfer(s, kServiceArea, kImageBytes);

  if (!ReadPager(s, port, 1)) {
    ProgressClose(s);
    return 0;
  }
  JournalPagerRead(s);
  // The pre-read put the pager's own byte 200 into the image.
  const bool pagerStandard = (s.PagerImage[image::NotIntrinsicallySafe] & 0x01) != 0;
  if (pagerStandard != wantStandard && !s.ThePerson().Ask(Question::kSafetyConflict, kSafetyConflictQuestion)) {
    JournalAborted(s, kSafetyConflictQuestion);
    ProgressClose(s);
    return 0;
  }
  if (wantStandard) {
    s.TransferMask[image::NotIntrinsicallySafe] = 0xFF;
    s.PagerImage[image::NotIntrinsicallySafe] |= 0x01;
  } else {
    image::PresetIntrinsicallySafe(s);
  }
  UnmarkEqual(s, kMessageStoreEnd);

  const int id = s.SoftwareId;
  if (id == 0xFF) return 1;
  const int language = s.PagerImage[image::LanguageCode];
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
  ProgressClose(s);
  char text[80];
  std::snprintf(text, sizeof text, refusal, static_cast<unsigned>(id));
  JournalRefused(s, text);
  s.ThePerson().Refusal(text);
  return 0;
}

int CheckHardwareOptions(Session& s) {
  const std::uint8_t imageMemory = s.PagerImage[image::MemoryByte];
  const std::uint8_t pagerMemory = s.ReadBuffer[image::MemoryByte];
  // Only the 8 KB / 2 KB distinction of byte 65 counts here.
  s.PagerImage[image::MemoryByte] = image::LargeMemory(imageMemory) ? image::LargeMemoryMark : 0;
  s.ReadBuffer[image::MemoryByte] = image::LargeMemory(pagerMemory) ? image::LargeMemoryMark : 0;
  std::string report;
  for (int i = 0; i < image::HardwareOptionCount; ++i) {
    const image::FieldDescriptor& option = image::OptionTable[i];
    const int wanted = image::GetField(option, s.PagerImage);
    const int present = image::GetField(option, s.ReadBuffer);
    if (wanted == present) continue;
    if (report.empty()) report = kHardwareHeading;
    char line[80];
    std::snprintf(line, sizeof line, kHardwareLineFormat, option.name, image::ValueText(option, wanted),
                  image::ValueText(option, present));
    report += line;
  }
  s.PagerImage[image::MemoryByte] = imageMemory;
  s.ReadBuffer[image::MemoryByte] = pagerMemory;
  if (report.empty()) return 1;
  report += kContinueQuestion;
  if (s.ThePerson().Ask(Question::kHardwareOptions, report.c_str())) return 1;
  JournalAborted(s, kHardwareHeading);
  ProgressClose(s);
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

namespace {

// Block Program's pager: checked, programmed, verified (a block that reads back wrong written
// again up to retries times) and its messages wiped. 1 when it verified.
int ProgramBlockPager(Session& s, const Port& port, int retries) {
  if (!PrepareProgramming(s, port)) return 0;
  if (ServicesRefused(s)) {
    JournalRefused(s, kNoServicesText);
    const std::string text = std::string(kNoServicesText) + kAbortedSuffix;
    s.ThePerson().Message(Tell::kRefused, text.c_str());
    return 0;
  }
  if (!CheckHardwareOptions(s)) return 0;
  // Only slots that hold a title on one side are programmed.
  for (int slot = 0; slot < kTitleSlots; ++slot) {
    const int at = TitleSlot(slot);
    if (s.PagerImage[at] != image::TitleStoredMark && s.ReadBuffer[at] != image::TitleStoredMark)
      UnmarkTransfer(s, at, at + image::ReceiverTitleSlotSize);
  }
  if (!ProgramAndVerify(s, port, retries)) return 0;
  if (AnnouncedWipe(s)) JournalWiped(s);
  return 1;
}

}  // namespace

int ProgramStationPager(Session& s, const Port& port, int retries) {
  int verified = 0;
  {
    JournalRun journal(s, kBlockProgramOp.menuText, s.CurrentFileName);
    RunGuard run(s);
    verified = ProgramBlockPager(s, port, retries);
  }
  if (verified) s.ThePerson().Message(Tell::kDone, kProgrammingComplete);
  return verified;
}

void BlockProgram(Session& s, const Port& port) {
  JournalRun journal(s, kBlockProgramOp.menuText, s.CurrentFileName);
  RunGuard run(s);
  if (!ProgramBlockPager(s, port, 0)) return;

  char ric[24];  // room for any long, though an address has seven digits
  image::DecodeRic(s, 1, ric);
  const long value = std::strtol(ric, nullptr, 10);
  if (value != 0) {
    std::snprintf(ric, sizeof ric, "%07ld", NextBatchRic(value));
    image::EncodeRic(s, 1, ric);
  }
  char text[128];
  std::snprintf(text, sizeof text, kBlockCompleteFormat, ric);
  s.ThePerson().Message(Tell::kDone, text);
}

void ProgramOptionsAndRicFunc(Session& s, const Port& port) {
  JournalRun journal(s, kProgramOptionsOp.menuText, s.CurrentFileName);
  RunGuard run(s);
  if (!PrepareProgramming(s, port)) return;
  if (ServicesRefused(s)) {
    JournalRefused(s, kNoServicesText);
    s.ThePerson().Message(Tell::kRefused, kNoServicesText);
    return;
  }
  if (!CheckHardwareOptions(s)) return;

  bool wipe = false;
  std::string report = MessageMemoryReport(s, &wipe);
  if (!report.empty()) {
    // Every report ends in the wipe question, the title conflict included.
    wipe = true;
    report += kWipeQuestion;
    if (!s.ThePerson().Ask(Question::kServices, report.c_str())) {
      JournalAborted(s, kWipeQuestion);
      return;
    }
  }
  if (!wipe) {
    // A title slot the image gave up stays a title slot in the pager, with an empty text.
    for (int slot = 0; slot < kTitleSlots; ++slot) {
      const int at = TitleSlot(slot);
      if (s.PagerImage[at] == image::TitleStoredMark || s.ReadBuffer[at] != image::TitleStoredMark) continue;
      s.PagerImage[at] = image::TitleStoredMark;
      std::memset(s.PagerImage + at + 1, 0, image::ReceiverTitleSlotSize - 1);
      MarkTransfer(s, at, at + image::ReceiverTitleSlotSize);
    }
  }
  if (image::LargeMemory(s) && ImageServices(s) == 0) UnmarkTransfer(s, kServiceArea, kImageBytes);
  if (!ProgramAndVerify(s, port)) return;
  if (wipe && AnnouncedWipe(s)) JournalWiped(s);
  s.ThePerson().Message(Tell::kDone, kProgrammingComplete);
}

void ProgramFullPager(Session& s, const Port& port) {
  bool messagesRead = false;
  for (int i = kConfigEnd; i < kMessageStoreEnd && !messagesRead; ++i) messagesRead = s.PagerImage[i] != 0;
  char question[160];
  std::snprintf(question, sizeof question, kFullOnlyFormat, kReadFullOp.menuText, kProgramFullOp.menuText);
  if (!messagesRead && !s.ThePerson().Ask(Question::kFullOnly, question)) return;
  JournalRun journal(s, kProgramFullOp.menuText, s.CurrentFileName);
  RunGuard run(s);
  MarkTransfer(s, 0, kImageBytes);
  if (!ReadPager(s, port, 1)) return;
  JournalPagerRead(s);
  if (ServicesRefused(s)) {
    JournalRefused(s, kNoServicesText);
    s.ThePerson().Message(Tell::kRefused, kNoServicesText);
    return;
  }
  UnmarkEqual(s, kImageBytes);
  if (!CheckHardwareOptions(s)) return;
  if (ProgramAndVerify(s, port)) s.ThePerson().Message(Tell::kDone, kFullComplete);
}

void WipeMessagesCommand(Session& s) {
  JournalRun journal(s, kWipeOp.menuText, s.CurrentFileName);
  // Only a frame that went out on an open port has cleared anything.
  if (!AnnouncedWipe(s)) {
    s.ThePerson().Error(CantOpenPortMessage(s).c_str());
    return;
  }
  JournalWiped(s);
  s.ThePerson().Message(Tell::kDone, kMessagesCleared);
}

}  // namespace zlink
