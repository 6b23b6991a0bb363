/*
 * Finds the journal, appends records and reads them back. FindJournal settles the place from the
 * environment once; AppendJournalLine acts on that result, making directories only for the
 * standard place. ReadJournal cuts the file into lines in fixed-size chunks and hands each parsed
 * record or complaint to the caller's callbacks as it goes, so memory does not grow with the file.
 */
#include "link/journal/journal_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/trace_file.h"
#include "link/journal/journal_id.h"

namespace zlink {
namespace {

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// A relative or missing HOME falls back to the password database; empty when that gives nothing
// either.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

}  // namespace

bool MakeParents(const std::string& path, std::string* error) {
  // Starting at 1 skips the root slash, and the part after the last slash is never made: "/a/b/c"
  // makes "/a" and "/a/b".
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string dir = path.substr(0, slash);
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = Reason(dir, errno);
      return false;
    }
  }
  return true;
}

JournalLocation FindJournal() {
  JournalLocation where;
  const char* named = std::getenv(kJournalVariable);
  // An empty variable counts as unset.
  if (named != nullptr && named[0] != '\0') {
    if (std::strcmp(named, kJournalOff) == 0) {
      where.off = true;
    } else {
      where.path = named;
    }
    return where;
  }
  where.standard = true;
  // A relative XDG_STATE_HOME is to be ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const std::string home = HomeDirectory();
    if (!home.empty()) base = home + "/.local/state";
  }
  if (!base.empty()) where.path = base + "/zel830/" + kJournalFileName;
  return where;
}

bool AppendJournalLine(const JournalLocation& where, const std::string& line, std::string* error) {
  // A journal turned off counts as success, so the caller has no failure to report.
  if (where.off) return true;
  if (where.path.empty()) {
    *error = "no home directory for the journal";
    return false;
  }
  if (where.standard && !MakeParents(where.path, error)) return false;
  // Opened for each record, so a journal moved or removed meanwhile is made again; the host file
  // takes only a file or a device, writes the line whole or takes back what it wrote, under an
  // exclusive lock, so that another writer (a screen, a tool, a station socket) is never cut.
  host::TraceFile file;
  const std::string refused = file.Open(where.path);
  if (!refused.empty()) {
    *error = refused;
    return false;
  }
  if (file.WriteLine(line, true)) return true;
  *error = file.Failure();
  return false;
}

bool ReadJournal(const std::string& path, const std::function<void(const JournalRecord&)>& onRecord,
                 const std::function<void(long lineNumber, const std::string& reason)>& onBad,
                 std::string* error, bool withStarts) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    *error = Reason(path, errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = Reason(path, EISDIR);
    return false;
  }
  // Checked before opening, since opening a FIFO to read would wait for a writer.
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = Reason(path, errno != 0 ? errno : EIO);
    return false;
  }
  // A line is held up to the limit and no further: the rest of a longer one is skipped unread.
  std::string line;
  long number = 0;
  bool tooLong = false;
  // Ends one line. Empty lines are skipped silently but still counted, so reported numbers match
  // the file.
  const auto take = [&] {
    ++number;
    if (tooLong) {
      onBad(number, "longer than " + std::to_string(kJournalLineLimit) + " bytes");
    } else if (!line.empty()) {
      JournalRecord record;
      std::string reason;
      if (!ParseJournalLine(line, &record, &reason)) {
        onBad(number, reason);
      } else if (!IsStartRecord(record) || withStarts) {
        if (record.id.empty()) record.id = DerivedJournalId(line);
        onRecord(record);
      }
    }
    line.clear();
    tooLong = false;
  };
  char buffer[65536];
  // The last, short chunk makes read fail, yet gcount still gives its bytes; the next pass gets 0
  // and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    for (std::size_t at = 0; at < got;) {
      const char* end = static_cast<const char*>(std::memchr(buffer + at, '\n', got - at));
      const std::size_t stop = end != nullptr ? static_cast<std::size_t>(end - buffer) : got;
      if (!tooLong) {
        // Tested before appending: a line exactly at the limit is kept, one byte more drops it.
        if (static_cast<long>(line.size() + (stop - at)) > kJournalLineLimit) {
          tooLong = true;
          // The swap releases the storage, which clear would normally keep.
          std::string().swap(line);
        } else {
          line.append(buffer + at, stop - at);
        }
      }
      at = stop;
      if (end != nullptr) {
        take();
        ++at;
      }
    }
  }
  // Records read before the error have already gone to onRecord.
  if (in.bad()) {
    *error = Reason(path, EIO);
    return false;
  }
  // A last line without a line feed still counts; tooLong is tested too because an overlong line
  // has been emptied.
  if (!line.empty() || tooLong) take();
  return true;
}

}  // namespace zlink
