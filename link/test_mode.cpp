#include "link/test_mode.h"

#include <cstdio>
#include <memory>

#include "files/data_file.h"
#include "host/file_io.h"
#include "image/field_tables.h"
#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/link_operations.h"
#include "link/person_terms.h"
#include "link/program_operations.h"
#include "link/programming_journal.h"
#include "link/run_guard.h"

namespace zlink {
namespace {


constexpr int kConfigEnd = 1024;  // only the configuration bytes go in and out of test mode
// VIBRATE, BAUD and MEMORY: bound to the pager's hardware, so the pager keeps its own.
constexpr int kKeptOptions = 3;

// The working record, kept aside for the length of one operation and put back on every path
// (before the run's guard clears up). No memory for the copy ends the program as any other
// allocation failure does.
class SavedRecord {
 public:
  explicit SavedRecord(Session& session) : s(session), copy_(std::make_unique<image::DataFileRecord>(s.Record)) {}
  ~SavedRecord() {
    s.Record = *copy_;
    // The screen follows the working configuration's language again.
    image::SelectCharacterSet(s, s.PagerImage[image::LanguageCode]);
  }
  SavedRecord(const SavedRecord&) = delete;
  SavedRecord& operator=(const SavedRecord&) = delete;

 private:
  Session& s;
  std::unique_ptr<image::DataFileRecord> copy_;
};

void MarkConfiguration(Session& s) {
  image::MarkTransfer(s, 0, kConfigEnd);
  image::UnmarkTransfer(s, kConfigEnd, kImageBytes);
}

// The loaded file's identity bytes (200, 222, 223, 230-239) may be another pager's. The read cleared
// their marks, but a run over byte 200 writes the bytes between its ends too, so the unmarked bytes
// take this pager's own values.
void KeepPagerIdentity(Session& s) {
  for (int i = 0; i < kConfigEnd; ++i)
    if (s.TransferMask[i] == 0) s.PagerImage[i] = s.ReadBuffer[i];
}

void UnmarkEqualConfiguration(Session& s) {
  for (int i = 0; i < kConfigEnd; ++i)
    if (s.TransferMask[i] != 0 && s.PagerImage[i] == s.ReadBuffer[i]) s.TransferMask[i] = 0;
}

void KeepPagerHardwareOptions(Session& s) {
  for (int i = 0; i < kKeptOptions; ++i) {
    const image::FieldDescriptor& option = image::OptionTable[i];
    std::uint8_t& byte = s.PagerImage[option.offset];
    byte = static_cast<std::uint8_t>((byte & ~option.bits) | (s.ReadBuffer[option.offset] & option.bits));
  }
}

}  // namespace

void TestModeProgram(Session& s, const Port& port) {
  s.CriticalErrorFlag = 0;
  if (files::FileUsable(s, kLastPageFile) && !s.ThePerson().Ask(Question::kTestDataNotRestored, kNotRestoredQuestion))
    return;
  if (!files::FileUsable(s, kServiceFile)) {
    s.ThePerson().Error(kNoServiceFileText);
    return;
  }
  // The record is written after the working configuration is back.
  JournalRun journal(s, kTestModeOp.menuText, kServiceFile);
  RunGuard run(s);
  SavedRecord saved(s);
  MarkConfiguration(s);
  if (!ReadPager(s, port, 1)) return;
  JournalPagerRead(s);
  // What is kept is the working configuration with the identity bytes just read.
  if (const files::SaveResult kept = files::SaveDataFile(s, kLastPageFile, 0); !kept) {
    s.ThePerson().Message(Tell::kRefused, files::SaveFailureText(kept).c_str());
    JournalFailed(s, "LASTPAGE.830 not saved");
    return;
  }
  if (!files::LoadDataFile(s, kServiceFile)) {
    JournalFailed(s, "SERVICE.830 not loaded");
    return;
  }
  KeepPagerIdentity(s);
  UnmarkEqualConfiguration(s);
  KeepPagerHardwareOptions(s);
  if (ProgramAndVerify(s, port)) s.ThePerson().Message(Tell::kDone, kTestModeSet);
}

void RestorePager(Session& s, const Port& port) {
  s.CriticalErrorFlag = 0;
  if (!files::FileUsable(s, kLastPageFile)) {
    char text[80];
    std::snprintf(text, sizeof text, kNoLastPageFormat, kLastPageFile);
    s.ThePerson().Error(text);
    return;
  }
  JournalRun journal(s, kRestoreOp.menuText, kLastPageFile);
  RunGuard run(s);
  SavedRecord saved(s);
  MarkConfiguration(s);
  if (!ReadPager(s, port, 1)) return;
  JournalPagerRead(s);
  if (!files::LoadDataFile(s, kLastPageFile)) {
    JournalFailed(s, "LASTPAGE.830 not loaded");
    return;
  }
  KeepPagerIdentity(s);
  UnmarkEqualConfiguration(s);
  // The file stays until a restore verified, so a failed one can be tried again.
  if (ProgramAndVerify(s, port)) {
    host::RemoveFile(kLastPageFile);
    s.ThePerson().Message(Tell::kDone, kTestModeReset);
  }
}

}  // namespace zlink
