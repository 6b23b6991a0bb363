// One record of the programming journal: what a programming run did to one pager, enough to tell
// afterwards which pager got which address and to put every byte it wrote back as it was. A record
// is one JSON object on one line; the readable form is what `zel830-tool journal` prints.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zlink {

// The results a run ends with.
inline constexpr const char* kResultVerified = "verified";       // every run written read back equal
inline constexpr const char* kResultFailed = "failed";           // a block did not verify, or the link broke
inline constexpr const char* kResultAborted = "aborted";         // the user said No to a question (detail)
inline constexpr const char* kResultRefused = "refused";         // a check stopped the run (detail)
inline constexpr const char* kResultInterrupted = "interrupted"; // the program was told to end
inline constexpr const char* kResultSent = "sent";               // a wipe frame went out (nothing to verify)
inline constexpr const char* kResultUnverified = "unverified";   // none read back wrong, some not read back
// Not written by a run: what a reader calls a start record that has no outcome record (the run
// was killed, lost its power or crashed between its first frame and its outcome).
inline constexpr const char* kResultUnfinished = "unfinished";

// A run writes two records with one identifier: the start, just before its first Write or Wipe
// frame, with "phase": "start" and the runs it is about to write; and its outcome, without a
// phase (as every record of older journals), when it ends.
inline constexpr const char* kPhaseStart = "start";

// What the read-back found of a run written.
inline constexpr const char* kCheckVerified = "verified";  // read back equal: the pager holds it
inline constexpr const char* kCheckUnknown = "unknown";    // sent, not read back: the pager may hold either
inline constexpr const char* kCheckWrong = "wrong";        // read back different

// Bytes written in one Write frame: from offset on, what the pager held and what it was given.
struct WrittenRun {
  int offset = 0;
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> after;
  std::string check = {};  // one of the checks above; empty in records from before they were kept
  friend bool operator==(const WrittenRun&, const WrittenRun&) = default;
};

struct JournalRecord {
  std::string id;         // unique across benches (journal_id.h); empty until the record is written
  std::string time;       // UTC, ISO 8601 to the second: 2026-12-24T03:04:10Z
  std::string operation;  // the menu item of the run: "Block Program", "Restore ZEL", ...
  std::string serial;     // the pager's serial number as read; empty when the pager was not read
  int softwareId = -1;    // as the adaptor reported it; -1 when unknown
  // RIC 1-4 in the pager after the run (seven digits each), each empty when its bytes are not known
  // to be in the pager (not read, or written and not read back equal).
  std::array<std::string, 4> rics;
  int language = -1;      // LanguageCode in the pager after the run; -1 when not known
  std::string languageName;
  std::string file;       // the configuration file in use, named as found: "JOB.830", "jobs/JOB.830"
  std::string path;       // its absolute path; empty when no such file was there
  std::string result;     // one of the results above
  std::string detail;     // the question answered No, or why the run stopped
  std::vector<int> failedBlocks;      // start offsets of the blocks that read back wrong
  std::vector<int> unverifiedBlocks;  // start offsets of the blocks written that could not be read back
  bool wiped = false;     // the message memory was wiped
  std::vector<WrittenRun> writes;
  std::string undoes;     // the identifier of the record this run put back (zel830-tool undo); else empty
  // A start record: kPhaseStart, result empty, writes the runs about to be written (no checks),
  // wiped: the message memory about to be wiped, port the device it goes out on. Empty: an outcome.
  std::string phase;
  std::string port;
  friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

// What a reader takes of a line: the largest record (every run of an 8 KB pager written, with its
// checks and block lists) is under 100 KB and most are a few KB, so a line longer than the limit
// or nested deeper than a record ever is (three levels) is refused by name, unread.
inline constexpr long kJournalLineLimit = 1L << 20;  // 1 MiB
inline constexpr int kJournalDepthLimit = 16;

// The record as one line of JSON (no line feed at the end). Texts that are not valid UTF-8 (a
// serial number of stray bytes) are written with their invalid bytes replaced.
std::string JournalLine(const JournalRecord& record);
// Reads one line back. true on success; false with *error saying which field is wrong.
bool ParseJournalLine(const std::string& line, JournalRecord* record, std::string* error);

inline bool IsStartRecord(const JournalRecord& r) { return r.phase == kPhaseStart; }

// The record for a reader: a heading line (time, operation, serial, result) and indented lines for
// its identifier, the addresses, the language, the file, the failed blocks and every write ("0x0000: 01 15 -> 02 15").
std::string ReadableRecord(const JournalRecord& record);

// The UTC time of now (or of the seconds since the epoch given), as the record keeps it.
std::string JournalTimeNow();
std::string JournalTime(long long secondsSinceEpoch);

}  // namespace zlink
