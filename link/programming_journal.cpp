#include "link/programming_journal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_id.h"
#include "link/journal/journal_record.h"
#include "link/run_reporter.h"

namespace zlink {
namespace {

struct OpenRun {
  JournalRecord record;
  bool read = false;   // the pager's contents are in `pager`
  bool sent = false;   // something went to the pager (a write or a wipe)
  std::vector<std::uint8_t> pager;  // the pager as read, with the writes that verified laid over it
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

// What the pager holds after the run: the read contents with every write that was not found bad.
void DescribePager(JournalRecord& r, std::vector<std::uint8_t>& pager) {
  for (const WrittenRun& w : r.writes) {
    bool failed = false;
    for (int b : r.failedBlocks) failed = failed || (w.offset >= b && w.offset < b + 16);
    if (!failed) std::memcpy(pager.data() + w.offset, w.after.data(), w.after.size());
  }
  for (int k = 0; k < 4; ++k) {
    char digits[image::RicDigits + 1];
    image::DecodeRicFrom(pager.data(), k + 1, digits);
    r.rics[static_cast<std::size_t>(k)] = digits;
  }
  r.language = pager[image::LanguageCode];
  r.languageName = image::LanguageName(r.language);
  r.serial.clear();
  for (int i = 0; i < image::SerialNumberLength; ++i) {
    const std::uint8_t c = pager[static_cast<std::size_t>(image::SerialNumber + i)];
    r.serial += c >= '0' && c <= '9' ? static_cast<char>(c) : 'X';
  }
}

}  // namespace

JournalRun::JournalRun(const char* operation, const std::string& file) {
  Run = std::make_unique<OpenRun>();
  Run->record.operation = operation;
  Run->record.file = file;
}

JournalRun::~JournalRun() {
  std::unique_ptr<OpenRun> run = std::move(Run);
  if (!run || (!run->read && !run->sent)) return;
  JournalRecord& r = run->record;
  r.id = NewJournalId();
  r.time = JournalTimeNow();
  if (run->read) DescribePager(r, run->pager);
  if (r.result.empty()) r.result = !run->read && r.wiped ? kResultSent : kResultFailed;
  std::string error;
  if (!AppendJournalLine(FindJournal(), JournalLine(r), &error) && !FailureTold) {
    FailureTold = true;
    // The message window keeps a long path inside the screen.
    const int n = std::snprintf(nullptr, 0, kJournalNotWrittenFormat, error.c_str());
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, kJournalNotWrittenFormat, error.c_str());
    Reporter().Message(Tell::kWarning, text.c_str());
  }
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
  Run->record.writes.push_back(std::move(w));
}

void JournalBlockFailed(int block) {
  if (!Run) return;
  Run->record.failedBlocks.push_back(block);
  SetResult(kResultFailed, "did not verify");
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

void ResetProgrammingJournal() {
  Run.reset();
  FailureTold = false;
}

}  // namespace zlink
