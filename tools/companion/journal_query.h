// Which journal records a fleet manager asks for: by time, operation, result, file and serial
// number; and the fleet as it stands, the last verified record of every pager.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "link/journal/journal_record.h"

namespace companion {

struct JournalQuery {
  std::string since, until;  // record times, as the record keeps them; empty: no bound
  std::string operation;     // the menu item, case aside
  std::string result;        // one of the journal's results
  std::string file;          // the file in use: its path as named or whole, or (without a '/') its last part
  std::string serial;
};

// A date for --since or --until as a record time: "2026-12-24" (for --until the end of that day),
// "2026-12-24T03:04", "2026-12-24T03:04:10" or with a "Z" (UTC, as the journal keeps its times;
// a blank may stand for the "T"). false when the text is none of these or no such date.
bool QueryTime(const std::string& text, bool until, std::string* time);

// The journal's result names, for a --result that names none of them.
const std::vector<std::string>& ResultNames();

bool Matches(const JournalQuery& query, const zlink::JournalRecord& record);

// The fleet as it stands, a record at a time: per serial number the last verified record (by time;
// of two at the same second, the one read later), so what is held follows the pagers and not the
// records. Records without a serial number take no part.
void KeepLatest(std::map<std::string, zlink::JournalRecord>& latest, const zlink::JournalRecord& record);

// "1000000001  0011501 0000000 0000000 0000000  English  JOB.830  2026-12-24T03:04:10Z".
std::string LatestLine(const zlink::JournalRecord& record);

}  // namespace companion
