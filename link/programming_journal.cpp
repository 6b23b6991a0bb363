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
#include "link/person_terms.h"
#include "link/serial_driver.h"

namespace zlink {
namespace {

void SetResult(Session& s, const char* result, const char* detail) {
  if (!s.JournalRunInProgress) return;
  s.JournalRunInProgress->record.result = result;
  s.JournalRunInProgress->record.detail = detail != nullptr ? detail : "";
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
WrittenRun* RunInBlock(Session& s, int block) {
  if (!s.JournalRunInProgress) return nullptr;
  for (WrittenRun& w : s.JournalRunInProgress->record.writes)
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
std::string Append(const Session& s, const JournalRecord& r) {
  std::string error;
  return AppendJournalLine(s.Journal, JournalLine(r), &error) ? std::string() : error;
}

// A journal that cannot be written is told once, after the pager.
void TellNotWritten(Session& s, const std::string& error) {
  if (error.empty() || s.JournalFailureTold) return;
  s.JournalFailureTold = true;
  // The message window keeps a long path inside the screen.
  const int n = std::snprintf(nullptr, 0, kJournalNotWrittenFormat, error.c_str());
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, kJournalNotWrittenFormat, error.c_str());
  s.ThePerson().Message(Tell::kWarning, text.c_str());
}

}  // namespace

JournalRun::JournalRun(Session& session, const char* operation, const std::string& file) : s(session) {
  s.JournalLastId.clear();
  s.JournalRunInProgress = std::make_unique<OpenJournalRun>();
  s.JournalRunInProgress->record.operation = operation;
  // The file as the program's load finds it ("job" is JOB.830), else as named, whichever front end
  // named it, with its whole path: one name for one file in every record.
  std::string found = files::DataFilePath(file);
  struct stat st {};
  if (found.empty() && !file.empty() && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found = file;
  s.JournalRunInProgress->record.file = found.empty() ? file : found;
  std::error_code error;
  if (!found.empty()) {
    const std::filesystem::path whole = std::filesystem::absolute(found, error);
    if (!error) s.JournalRunInProgress->record.path = whole.lexically_normal().string();
  }
}

JournalRun::~JournalRun() {
  std::unique_ptr<OpenJournalRun> run = std::move(s.JournalRunInProgress);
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
  const std::string error = Append(s, r);
  if (error.empty() && !s.Journal.off) s.JournalLastId = r.id;
  TellNotWritten(s, error.empty() ? run->startError : error);
}

void JournalAboutToSend(Session& s, const std::vector<PlannedRun>& runs, bool wipe) {
  if (!s.JournalRunInProgress || s.JournalRunInProgress->started) return;
  s.JournalRunInProgress->started = true;
  s.JournalRunInProgress->record.id = NewJournalId();
  JournalRecord start;
  start.id = s.JournalRunInProgress->record.id;
  start.phase = kPhaseStart;
  start.undoes = s.JournalRunInProgress->record.undoes;
  start.time = JournalTimeNow();
  start.operation = s.JournalRunInProgress->record.operation;
  start.file = s.JournalRunInProgress->record.file;
  start.port = LastOpenPath(s);
  start.wiped = wipe;
  if (s.JournalRunInProgress->read) {
    start.serial = SerialOf(s.JournalRunInProgress->pager);
    start.softwareId = s.JournalRunInProgress->record.softwareId;
  }
  for (const PlannedRun& p : runs)
    start.writes.push_back({p.first, {s.ReadBuffer + p.first, s.ReadBuffer + p.first + p.count},
                            {s.PagerImage + p.first, s.PagerImage + p.first + p.count}});
  // Told with the outcome, so that no message stands between the pre-read and the writes.
  s.JournalRunInProgress->startError = Append(s, start);
}

void JournalPagerRead(Session& s) {
  if (!s.JournalRunInProgress) return;
  s.JournalRunInProgress->read = true;
  s.JournalRunInProgress->pager.assign(s.ReadBuffer, s.ReadBuffer + image::kImageSize);
  s.JournalRunInProgress->record.softwareId = s.SoftwareId;
}

void JournalWrite(Session& s, int first, int count) {
  if (!s.JournalRunInProgress) return;
  s.JournalRunInProgress->sent = true;
  WrittenRun w;
  w.offset = first;
  w.before.assign(s.ReadBuffer + first, s.ReadBuffer + first + count);
  w.after.assign(s.PagerImage + first, s.PagerImage + first + count);
  w.check = kCheckUnknown;  // until it is read back
  s.JournalRunInProgress->record.writes.push_back(std::move(w));
}

void JournalBlockVerified(Session& s, int block) {
  if (WrittenRun* w = RunInBlock(s, block)) w->check = kCheckVerified;
}

void JournalBlockFailed(Session& s, int block) {
  if (!s.JournalRunInProgress) return;
  if (WrittenRun* w = RunInBlock(s, block)) w->check = kCheckWrong;
  s.JournalRunInProgress->record.failedBlocks.push_back(block);
  SetResult(s, kResultFailed, kNotVerifiedDetail);
}

void JournalBlockUnread(Session& s, int block) {
  if (!s.JournalRunInProgress) return;
  s.JournalRunInProgress->record.unverifiedBlocks.push_back(block);
  // A block read back wrong outweighs any number that could not be read.
  if (s.JournalRunInProgress->record.result != kResultFailed) SetResult(s, kResultUnverified, kNotReadBackDetail);
}

void JournalLinkGone(Session& s, const char* reason) {
  if (!s.JournalRunInProgress) return;
  bool unknown = false;
  for (const WrittenRun& w : s.JournalRunInProgress->record.writes) unknown = unknown || w.check == kCheckUnknown;
  // Nothing read back wrong and some not read back: unverified, as a pager pulled out would be.
  SetResult(s, s.JournalRunInProgress->record.failedBlocks.empty() && unknown ? kResultUnverified : kResultFailed, reason);
}

void JournalVerified(Session& s) { SetResult(s, kResultVerified, nullptr); }
void JournalFailed(Session& s, const char* reason) { SetResult(s, kResultFailed, reason); }
void JournalAborted(Session& s, const char* question) { SetResult(s, kResultAborted, FirstLine(question).c_str()); }
void JournalRefused(Session& s, const char* reason) { SetResult(s, kResultRefused, FirstLine(reason).c_str()); }
void JournalInterrupted(Session& s) { SetResult(s, kResultInterrupted, nullptr); }

void JournalWiped(Session& s) {
  if (!s.JournalRunInProgress) return;
  s.JournalRunInProgress->sent = true;
  s.JournalRunInProgress->record.wiped = true;
}

void JournalUndoes(Session& s, const std::string& id) {
  if (s.JournalRunInProgress) s.JournalRunInProgress->record.undoes = id;
}


}  // namespace zlink
