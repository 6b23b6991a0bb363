// Where the programming journal lives and how a record gets into it: one JSON line per record,
// appended. ZEL830_JOURNAL names the file ("off" turns the journal off); without it the file is
// $XDG_STATE_HOME/zel830/journal.jsonl, or ~/.local/state/zel830/journal.jsonl. Appending never
// waits on anything but the local file and never asks the user: a failure is returned as a text.
#pragma once
#include <functional>
#include <string>

#include "link/journal/journal_record.h"

namespace zlink {

inline constexpr const char* kJournalVariable = "ZEL830_JOURNAL";
inline constexpr const char* kJournalOff = "off";
inline constexpr const char* kJournalFileName = "journal.jsonl";

struct JournalLocation {
  bool off = false;        // ZEL830_JOURNAL=off
  bool standard = false;   // the XDG place: its directories are made when missing
  std::string path;        // empty when no place can be found (no HOME)
};
// The journal's place from the environment.
JournalLocation FindJournal();

// mkdir -p of the directories above path, each new one 0700 as the state directory wants (the
// journal's and the registry's beside it). false with *error as "DIR: reason".
bool MakeParents(const std::string& path, std::string* error);

// Appends line and a line feed in one write. A standard place gets its directories (mode 0700)
// first. Only a file or a character device is written (a pipe could hold the program). The write
// and the repair of a short one (cut back to where the line began) hold an exclusive flock on the
// file, so two writers never interleave or cut each other and the file never ends in half a record. true, or false with *error as "PATH: reason".
bool AppendJournalLine(const JournalLocation& where, const std::string& line, std::string* error);

// Reads every line: good records go to onRecord (one written without an identifier gets the one
// derived from its line), bad ones to onBad with their line number and
// reason. Start records (journal_record.h) are passed on only withStarts: a reader of outcomes
// sees the journal as it was before runs wrote them. false with *error when the file cannot be
// read at all.
bool ReadJournal(const std::string& path, const std::function<void(const JournalRecord&)>& onRecord,
                 const std::function<void(long lineNumber, const std::string& reason)>& onBad,
                 std::string* error, bool withStarts = false);

}  // namespace zlink
