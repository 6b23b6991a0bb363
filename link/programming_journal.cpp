#include "link/programming_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "files/data_file.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/adaptor_protocol.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_id.h"
#include "link/journal/journal_record.h"
#include "link/run_reporter.h"
#include "link/serial_driver.h"

namespace zlink {
namespace {

struct OpenRun {
  JournalRecord record;
  bool read = false;   // the pager's contents are in `pager`
  bool sent = false;   // something went to the pager (a write or a wipe)
  bool started = false;  // the start record was written (its identifier is the record's)
  std::string startError;  // why the start record could not be written, told with the outcome
  std::vector<std::uint8_t> pager;  // the pager as read
};

std::unique_ptr<OpenRun> Run;
bool FailureTold = false;

void SetResult(const char* result, const char* detail) {
  if (!Run) return;
  Run->record.result = result;
  Run->record.detail = detail != nullptr ? detail : "";
}

// The first line of a question or message: enough to tell which one it was.
std::string FirstLine(const char* text) {
  std::string line = text != nullptr ? text : "";
  const std::size_t end = line.find('\n');
  if (end != std::string::npos) line.erase(end);
  while (!line.empty() && (line.back() == ' ' || line.back() == ':')) line.pop_back();
  while (!line.empty() && line.front() == ' ') line.erase(0, 1);
  return line;
}

// The run written into the block starting there, null when none was.
WrittenRun* RunInBlock(int block) {
  if (!Run) return nullptr;
  for (WrittenRun& w : Run->record.writes)
    if (w.offset >= block && w.offset < block + kBlockSize) return &w;
  return nullptr;
}

std::string SerialOf(const std::vector<std::uint8_t>& pager) {
  std::string serial;
  for (int i = 0; i < image::SerialNumberLength; ++i) {
    const std::uint8_t c = pager[static_cast<std::size_t>(image::SerialNumber + i)];
    serial += c >= '0' && c <= '9' ? static_cast<char>(c) : 'X';
  }
  return serial;
}

// What the pager is known to hold after the run: the read contents, with the runs that read back
// equal laid over them. A run sent and not read back equal leaves its bytes unknown, whether it
// went in or not; the addresses and the language are told only from known bytes.
void DescribePager(JournalRecord& r, std::vector<std::uint8_t>& pager) {
  std::vector<bool> known(pager.size(), true);
  for (const WrittenRun& w : r.writes) {
    if (w.check == kCheckVerified) {
      std::memcpy(pager.data() + w.offset, w.after.data(), w.after.size());
    } else {
      for (std::size_t i = 0; i < w.after.size(); ++i) known[static_cast<std::size_t>(w.offset) + i] = false;
    }
  }
  // A RIC is known when no bit it is made of is unknown: with the unknown bytes all 0 and all 1 it
  // reads the same.
  std::vector<std::uint8_t> low = pager, high = pager;
  for (std::size_t i = 0; i < pager.size(); ++i) {
    if (known[i]) continue;
    low[i] = 0x00;
    high[i] = 0xFF;
  }
  for (int k = 0; k < 4; ++k) {
    char digits[image::RicDigits + 1], lowDigits[image::RicDigits + 1], highDigits[image::RicDigits + 1];
    image::DecodeRicFrom(pager.data(), k + 1, digits);
    image::DecodeRicFrom(low.data(), k + 1, lowDigits);
    image::DecodeRicFrom(high.data(), k + 1, highDigits);
    const bool sure = std::strcmp(lowDigits, highDigits) == 0;
    r.rics[static_cast<std::size_t>(k)] = sure ? digits : "";
  }
  if (known[image::LanguageCode]) {
    r.language = pager[image::LanguageCode];
    r.languageName = image::LanguageName(r.language);
  } else {
    r.language = -1;
    r.languageName.clear();
  }
  // The serial number names the pager as it was read; no run changes it.
  r.serial = SerialOf(pager);
}

// Appends the record: empty, or why it could not be.
std::string Append(const JournalRecord& r) {
  std::string error;
  return AppendJournalLine(FindJournal(), JournalLine(r), &error) ? std::string() : error;
}

// A journal that cannot be written is told once, after the pager.
void TellNotWritten(const std::string& error) {
  if (error.empty() || FailureTold) return;
  FailureTold = true;
  // The message window keeps a long path inside the screen.
  const int n = std::snprintf(nullptr, 0, kJournalNotWrittenFormat, error.c_str());
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, kJournalNotWrittenFormat, error.c_str());
  Reporter().Message(Tell::kWarning, text.c_str());
}

}  // namespace

JournalRun::JournalRun(const char* operation, const std::string& file) {
  Run = std::make_unique<OpenRun>();
  Run->record.operation = operation;
  // The file as the program's load finds it ("job" is JOB.830), else as named, whichever front end
  // named it, with its whole path: one name for one file in every record.
  std::string found = files::DataFilePath(file);
  struct stat st {};
  if (found.empty() && !file.empty() && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found = file;
  Run->record.file = found.empty() ? file : found;
  std::error_code error;
  if (!found.empty()) {
    const std::filesystem::path whole = std::filesystem::absolute(found, error);
    if (!error) Run->record.path = whole.lexically_normal().string();
  }
}

JournalRun::~JournalRun() {
  std::unique_ptr<OpenRun> run = std::move(Run);
  // A start record always gets its outcome.
  if (!run || (!run->read && !run->sent && !run->started)) return;
  JournalRecord& r = run->record;
  if (!run->started) r.id = NewJournalId();
  r.time = JournalTimeNow();
  if (run->read) DescribePager(r, run->pager);
  // Whatever ended the run, a block written and not read back is unverified: its pager may hold
  // either.
  for (const WrittenRun& w : r.writes) {
    const int block = w.offset - w.offset % kBlockSize;
    if (w.check == kCheckUnknown && std::find(r.unverifiedBlocks.begin(), r.unverifiedBlocks.end(), block) == r.unverifiedBlocks.end())
      r.unverifiedBlocks.push_back(block);
  }
  std::sort(r.unverifiedBlocks.begin(), r.unverifiedBlocks.end());
  if (r.result.empty()) r.result = !run->read && r.wiped ? kResultSent : kResultFailed;
  const std::string error = Append(r);
  TellNotWritten(error.empty() ? run->startError : error);
}

void JournalAboutToSend(const std::vector<PlannedRun>& runs, bool wipe) {
  if (!Run || Run->started) return;
  Run->started = true;
  Run->record.id = NewJournalId();
  JournalRecord start;
  start.id = Run->record.id;
  start.phase = kPhaseStart;
  start.undoes = Run->record.undoes;
  start.time = JournalTimeNow();
  start.operation = Run->record.operation;
  start.file = Run->record.file;
  start.port = LastOpenPath();
  start.wiped = wipe;
  if (Run->read) {
    start.serial = SerialOf(Run->pager);
    start.softwareId = Run->record.softwareId;
  }
  for (const PlannedRun& p : runs)
    start.writes.push_back({p.first, {image::ReadBuffer + p.first, image::ReadBuffer + p.first + p.count},
                            {image::PagerImage + p.first, image::PagerImage + p.first + p.count}});
  // Told with the outcome, so that no message stands between the pre-read and the writes.
  Run->startError = Append(start);
}

void JournalPagerRead() {
  if (!Run) return;
  Run->read = true;
  Run->pager.assign(image::ReadBuffer, image::ReadBuffer + image::kImageSize);
  Run->record.softwareId = image::SoftwareId;
}

void JournalWrite(int first, int count) {
  if (!Run) return;
  Run->sent = true;
  WrittenRun w;
  w.offset = first;
  w.before.assign(image::ReadBuffer + first, image::ReadBuffer + first + count);
  w.after.assign(image::PagerImage + first, image::PagerImage + first + count);
  w.check = kCheckUnknown;  // until it is read back
  Run->record.writes.push_back(std::move(w));
}

void JournalBlockVerified(int block) {
  if (WrittenRun* w = RunInBlock(block)) w->check = kCheckVerified;
}

void JournalBlockFailed(int block) {
  if (!Run) return;
  if (WrittenRun* w = RunInBlock(block)) w->check = kCheckWrong;
  Run->record.failedBlocks.push_back(block);
  SetResult(kResultFailed, kNotVerifiedDetail);
}

void JournalBlockUnread(int block) {
  if (!Run) return;
  Run->record.unverifiedBlocks.push_back(block);
  // A block read back wrong outweighs any number that could not be read.
  if (Run->record.result != kResultFailed) SetResult(kResultUnverified, kNotReadBackDetail);
}

void JournalLinkGone(const char* reason) {
  if (!Run) return;
  bool unknown = false;
  for (const WrittenRun& w : Run->record.writes) unknown = unknown || w.check == kCheckUnknown;
  // Nothing read back wrong and some not read back: unverified, as a pager pulled out would be.
  SetResult(Run->record.failedBlocks.empty() && unknown ? kResultUnverified : kResultFailed, reason);
}

void JournalVerified() { SetResult(kResultVerified, nullptr); }
void JournalFailed(const char* reason) { SetResult(kResultFailed, reason); }
void JournalAborted(const char* question) { SetResult(kResultAborted, FirstLine(question).c_str()); }
void JournalRefused(const char* reason) { SetResult(kResultRefused, FirstLine(reason).c_str()); }
void JournalInterrupted() { SetResult(kResultInterrupted, nullptr); }

void JournalWiped() {
  if (!Run) return;
  Run->sent = true;
  Run->record.wiped = true;
}

void JournalUndoes(const std::string& id) {
  if (Run) Run->record.undoes = id;
}

void ResetProgrammingJournal() {
  Run.reset();
  FailureTold = false;
}

}  // namespace zlink
