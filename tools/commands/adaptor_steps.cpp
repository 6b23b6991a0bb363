/*
 * Handles the files around an adaptor run and reports how it ends. LoadConfiguration puts a file's
 * record into the session's link, and StoreRecord writes the link's record back out. Both tell a
 * failure through the session's progress, while CanStore takes no session and hands its text back
 * to the caller.
 */
#include "tools/commands/adaptor_steps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "files/data_file.h"
#include "host/clock.h"
#include "image/data_file_record.h"
#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/journal/journal_file.h"
#include "link/serial_driver.h"
#include "tools/commands/command_io.h"
#include "tools/companion/command_line_person.h"
#include "tools/companion/config_backup.h"
#include "tools/companion/config_file.h"
#include "tools/companion/run_progress.h"

namespace tool {

bool LoadConfiguration(companion::AdaptorSession& session, const std::string& path) {
  // Read as every command reads its .830 file (the name as given, "-" standard input), and told
  // the same way when it cannot be.
  companion::ConfigFile file;
  std::string problem;
  if (!ReadConfig(path, &file, &problem)) {
    session.Progress().Error(problem);
    return false;
  }
  // What the program's load then does.
  files::TakeLoadedRecord(session.Link(), file.record, path == "-" ? "" : path);
  // Standard input has no file name to pass on, so "-" becomes an empty path.
  return true;
}

bool CanStore(const std::string& path, std::string* error) {
  struct stat st {};
  // A path that stat cannot reach is not refused here, since the file may not exist yet; the
  // directory check below decides.
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      *error = path + ": " + companion::ReasonLine(files::Failure(EISDIR));
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      *error = path + ": " + files::kNotRegularFileText;
      return false;
    }
  }
  // The directory the file and its temporary and backup names go into.
  const std::size_t slash = path.rfind('/');
  // "out.830" gives ".", "/out.830" gives "/" and "a/out.830" gives "a"; without the middle case
  // the root would become an empty name.
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // The first failing test decides, and errno is read straight after the call that set it.
  // Creating or renaming a file needs both write and search permission on the directory. This
  // holds only for the moment of the check, so StoreRecord still reports its own failure.
  const int failure = stat(dir.c_str(), &st) != 0 ? errno
                      : !S_ISDIR(st.st_mode)      ? ENOTDIR
                      : access(dir.c_str(), W_OK | X_OK) != 0 ? errno
                                                              : 0;
  if (failure != 0) {
    *error = path + ": " + companion::ReasonLine(files::Failure(failure));
    return false;
  }
  return true;
}

bool StoreRecord(companion::AdaptorSession& session, const std::string& path) {
  std::string error;
  if (!companion::ReplaceConfigFile(path, session.Link().Record, &error)) {
    session.Progress().Error(error);
    return false;
  }
  return true;
}

int Finish(companion::AdaptorSession& session, int status, const std::string& text) {
  session.Progress().Result(status, text);
  // Handing the status back lets a command report its result and return in one statement.
  return status;
}

void JournalOff(companion::AdaptorSession& session) { session.Link().Journal.off = true; }

}  // namespace tool
