#include "files/mail_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/file_session.h"
#include "host/file_io.h"

namespace files {
namespace {

constexpr const char* kMailBaseName = "MAILPOST";
constexpr int kShellCannotExecute = 126;

std::string RunError(const std::string& reason) {
  char text[200];
  std::snprintf(text, sizeof text, kMailRunError, reason.c_str());
  return text;
}

}  // namespace

SaveResult WriteMailFile(FileSession& s) {
  RemoveMailFile();
  return SaveDataFile(s, kMailBaseName, 0);
}

std::string MailCommand() {
  const std::string local = std::string("./") + kMailProgram;
  struct stat st {};
  const bool here = ::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return (here ? local : std::string(kMailProgram)) + " " + kMailFile;
}

// The shell could not start at all, or could not find or run the program: the file was not sent,
// and the engineer must not think it was.
std::string MailRunFailureText(host::ChildResult result, int startError) {
  if (result < 0) return RunError(std::strerror(startError));
  if (result == host::kChildNotExecuted) return RunError(std::string(kMailProgram) + ": " + std::strerror(ENOENT));
  if (result == kShellCannotExecute) return RunError(std::string(kMailProgram) + ": " + std::strerror(EACCES));
  return "";
}

FileResult ReadMailFileBack(FileSession& s) { return LoadDataFile(s, kMailFile); }

void RemoveMailFile() { host::RemoveFile(kMailFile); }

}  // namespace files
