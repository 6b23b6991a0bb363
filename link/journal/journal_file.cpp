#include "link/journal/journal_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace zlink {
namespace {

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

// mkdir -p of the directories above path, each new one 0700 as the state directory wants.
bool MakeParents(const std::string& path, std::string* error) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string dir = path.substr(0, slash);
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = Reason(dir, errno);
      return false;
    }
  }
  return true;
}

}  // namespace

JournalLocation FindJournal() {
  JournalLocation where;
  const char* named = std::getenv(kJournalVariable);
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
  if (where.off) return true;
  if (where.path.empty()) {
    *error = "no home directory for the journal";
    return false;
  }
  if (where.standard && !MakeParents(where.path, error)) return false;
  // O_NONBLOCK: opening a FIFO for writing would otherwise wait for a reader.
  const int fd = open(where.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    *error = Reason(where.path, errno);
    return false;
  }
  struct stat st {};
  // A file, or a device such as /dev/null; not a pipe or a socket that could stop taking data.
  if (fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))) {
    close(fd);
    *error = where.path + ": not a regular file";
    return false;
  }
  const std::string text = line + "\n";
  const ssize_t put = write(fd, text.data(), text.size());
  const int writeError = errno;
  bool ok = put == static_cast<ssize_t>(text.size());
  if (!ok) {
    // Half a record would spoil the line after it; what was there before stays.
    if (put > 0 && S_ISREG(st.st_mode) && ftruncate(fd, st.st_size) != 0) {
      // The reader skips a broken line.
    }
    *error = Reason(where.path, put < 0 ? writeError : ENOSPC);
  }
  if (close(fd) != 0 && ok) {
    *error = Reason(where.path, errno);
    ok = false;
  }
  return ok;
}

bool ReadJournal(const std::string& path, const std::function<void(const JournalRecord&)>& onRecord,
                 const std::function<void(long lineNumber, const std::string& reason)>& onBad,
                 std::string* error) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    *error = Reason(path, errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = Reason(path, EISDIR);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = Reason(path, errno != 0 ? errno : EIO);
    return false;
  }
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    JournalRecord record;
    std::string reason;
    if (ParseJournalLine(line, &record, &reason)) {
      onRecord(record);
    } else {
      onBad(number, reason);
    }
  }
  if (in.bad()) {
    *error = Reason(path, EIO);
    return false;
  }
  return true;
}

}  // namespace zlink
