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
#include "link/program_operations.h"
#include "link/programming_journal.h"
#include "link/run_guard.h"
#include "link/run_reporter.h"

namespace zlink {
namespace {

using image::PagerImage;
using image::ReadBuffer;
using image::TransferMask;

constexpr int kConfigEnd = 1024;  // only the configuration bytes go in and out of test mode
// VIBRATE, BAUD and MEMORY: bound to the pager's hardware, so the pager keeps its own.
constexpr int kKeptOptions = 3;

// The working record, kept aside for the length of one operation and put back on every path
// (before the run's guard clears up). No memory for the copy ends the program as any other
// allocation failure does.
class SavedRecord {
 public:
  SavedRecord() : copy_(std::make_unique<image::DataFileRecord>(image::TheDataFileRecord())) {}
  ~SavedRecord() {
    image::TheDataFileRecord() = *copy_;
    // The screen follows the working configuration's language again.
    image::SelectCharacterSet(PagerImage[image::LanguageCode]);
  }
  SavedRecord(const SavedRecord&) = delete;
  SavedRecord& operator=(const SavedRecord&) = delete;

 private:
  std::unique_ptr<image::DataFileRecord> copy_;
};

void MarkConfiguration() {
  image::MarkTransfer(0, kConfigEnd);
  image::UnmarkTransfer(kConfigEnd, kImageBytes);
}

// The loaded file's identity bytes (200, 222, 223, 230-239) may be another pager's. The read cleared
// their marks, but a run over byte 200 writes the bytes between its ends too, so the unmarked bytes
// take this pager's own values.
void KeepPagerIdentity() {
  for (int i = 0; i < kConfigEnd; ++i)
    if (TransferMask[i] == 0) PagerImage[i] = ReadBuffer[i];
}

void UnmarkEqualConfiguration() {
  for (int i = 0; i < kConfigEnd; ++i)
    if (TransferMask[i] != 0 && PagerImage[i] == ReadBuffer[i]) TransferMask[i] = 0;
}

void KeepPagerHardwareOptions() {
  for (int i = 0; i < kKeptOptions; ++i) {
    const image::FieldDescriptor& option = image::OptionTable[i];
    std::uint8_t& byte = PagerImage[option.offset];
    byte = static_cast<std::uint8_t>((byte & ~option.bits) | (ReadBuffer[option.offset] & option.bits));
  }
}

}  // namespace

void TestModeProgram(int comPortIndex) {
  files::CriticalErrorFlag = 0;
  if (files::FileUsable(kLastPageFile) && !Reporter().Ask(Question::kTestDataNotRestored, kNotRestoredQuestion))
    return;
  if (!files::FileUsable(kServiceFile)) {
    Reporter().Error(kNoServiceFileText);
    return;
  }
  // The record is written after the working configuration is back.
  JournalRun journal(kTestModeOp.menuText, kServiceFile);
  RunGuard run;
  SavedRecord saved;
  MarkConfiguration();
  if (!ReadPager(comPortIndex, 1)) return;
  JournalPagerRead();
  // What is kept is the working configuration with the identity bytes just read.
  if (const files::SaveResult kept = files::SaveDataFile(kLastPageFile, 0); !kept) {
    Reporter().Message(Tell::kRefused, files::SaveFailureText(kept).c_str());
    JournalFailed("LASTPAGE.830 not saved");
    return;
  }
  if (!files::LoadDataFile(kServiceFile)) {
    JournalFailed("SERVICE.830 not loaded");
    return;
  }
  KeepPagerIdentity();
  UnmarkEqualConfiguration();
  KeepPagerHardwareOptions();
  if (ProgramAndVerify(comPortIndex)) Reporter().Message(Tell::kDone, kTestModeSet);
}

void RestorePager(int comPortIndex) {
  files::CriticalErrorFlag = 0;
  if (!files::FileUsable(kLastPageFile)) {
    char text[80];
    std::snprintf(text, sizeof text, kNoLastPageFormat, kLastPageFile);
    Reporter().Error(text);
    return;
  }
  JournalRun journal(kRestoreOp.menuText, kLastPageFile);
  RunGuard run;
  SavedRecord saved;
  MarkConfiguration();
  if (!ReadPager(comPortIndex, 1)) return;
  JournalPagerRead();
  if (!files::LoadDataFile(kLastPageFile)) {
    JournalFailed("LASTPAGE.830 not loaded");
    return;
  }
  KeepPagerIdentity();
  UnmarkEqualConfiguration();
  // The file stays until a restore verified, so a failed one can be tried again.
  if (ProgramAndVerify(comPortIndex)) {
    host::RemoveFile(kLastPageFile);
    Reporter().Message(Tell::kDone, kTestModeReset);
  }
}

}  // namespace zlink
