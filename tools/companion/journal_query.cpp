/*
 * Turns a typed date into the journal's own time form, tests one record against a query and folds
 * records into a map with one entry per serial number. Times are compared as plain strings, which
 * puts them in time order because QueryTime gives bounds one fixed width, largest unit first, with
 * a Z at the end. Bounds should therefore go through QueryTime before Matches sees them. No call
 * changes anything for a later one except through the map, which the caller owns.
 */
#include "tools/companion/journal_query.h"

#include <cctype>
#include <ctime>

namespace companion {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string LastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Digits at the places of the pattern's '9's, the other characters as they stand.
bool Shaped(const std::string& text, const char* pattern) {
  // Both ends must be reached together: text that is too short fails inside the loop, text that is
  // too long at the final size check.
  std::size_t i = 0;
  for (; pattern[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return i == text.size();
}

}  // namespace

bool QueryTime(const std::string& given, bool until, std::string* time) {
  std::string text = given;
  if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
  // The Z comes off before the shapes are tried, so one pattern serves both spellings; it is put
  // back at the end.
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.pop_back();
  std::string full = text;
  if (Shaped(text, "9999-99-99")) {
    // Matches counts both bounds as inside, so an until of "2026-12-24" becomes
    // "2026-12-24T23:59:59Z" and takes in that whole day.
    full.append(until ? "T23:59:59" : "T00:00:00");
  } else if (Shaped(text, "9999-99-99T99:99")) {
    full.append(until ? ":59" : ":00");
  } else if (!Shaped(text, "9999-99-99T99:99:99")) {
    return false;
  }
  // A real date and time: what mktime's normalisation does not move.
  std::tm tm{};
  // The shape check has put digits at these places, so stoi cannot throw.
  tm.tm_year = std::stoi(full.substr(0, 4)) - 1900;
  tm.tm_mon = std::stoi(full.substr(5, 2)) - 1;
  tm.tm_mday = std::stoi(full.substr(8, 2));
  tm.tm_hour = std::stoi(full.substr(11, 2));
  tm.tm_min = std::stoi(full.substr(14, 2));
  tm.tm_sec = std::stoi(full.substr(17, 2));
  // timegm rewrites its argument: 2026-02-30 comes back as 2 March, and the changed day shows that
  // the date does not exist. Hence the copy.
  std::tm check = tm;
  if (timegm(&check) == -1 || check.tm_mday != tm.tm_mday || check.tm_mon != tm.tm_mon || check.tm_hour != tm.tm_hour ||
      check.tm_min != tm.tm_min || check.tm_sec != tm.tm_sec)
    return false;
  full.push_back('Z');
  *time = full;
  return true;
}

const std::vector<std::string>& ResultNames() {
  static const std::vector<std::string> names = {zlink::kResultVerified,    zlink::kResultFailed,
                                                 zlink::kResultAborted,     zlink::kResultRefused,
                                                 zlink::kResultInterrupted, zlink::kResultSent,
                                                 zlink::kResultUnverified,  zlink::kResultUnfinished};
  return names;
}

bool Matches(const JournalQuery& q, const zlink::JournalRecord& r) {
  if (!q.since.empty() && r.time < q.since) return false;
  if (!q.until.empty() && r.time > q.until) return false;
  if (!q.operation.empty() && !SameIgnoringCase(q.operation, r.operation)) return false;
  if (!q.result.empty() && !SameIgnoringCase(q.result, r.result)) return false;
  if (!q.serial.empty() && q.serial != r.serial) return false;
  if (!q.file.empty()) {
    // The program names its files as DOS did, without case.
    const bool whole = q.file.find('/') != std::string::npos;
    // A name with a slash must equal the record's file or path exactly; "job.830" alone also finds
    // a record whose file ends in "/JOB.830".
    if (whole ? q.file != r.file && q.file != r.path : !SameIgnoringCase(q.file, LastPart(r.file))) return false;
  }
  return true;
}

void KeepLatest(std::map<std::string, zlink::JournalRecord>& latest, const zlink::JournalRecord& r) {
  // A failed or aborted run leaves the pager's earlier verified record in place.
  if (r.serial.empty() || r.result != zlink::kResultVerified) return;
  const auto it = latest.find(r.serial);
  if (it == latest.end()) {
    latest.emplace(r.serial, r);
  } else if (it->second.time <= r.time) {
    it->second = r;
  }
}

std::string LatestLine(const zlink::JournalRecord& r) {
  // The name comes first, then the number if it is not negative, then a dash, so the column is not
  // left empty.
  const std::string language = !r.languageName.empty() ? r.languageName
                               : r.language >= 0       ? std::to_string(r.language)
                                                       : std::string(1, '-');
  std::string line = r.serial;
  for (std::size_t k = 0; k < 4; ++k) line.append(k == 0 ? "  " : " ").append(r.rics[k]);
  line.append("  ").append(language).append("  ").append(r.file.empty() ? "-" : r.file).append("  ").append(r.time);
  return line;
}

}  // namespace companion
