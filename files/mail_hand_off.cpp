#include "files/mail_hand_off.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/data_file.h"
#include "host/child_process.h"
#include "host/file_io.h"
#include "kit/terminal_hand_over.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace files {
namespace {

constexpr const char* kMailBaseName = "MAILPOST";
constexpr int kShellCannotExecute = 126;

// DOS looked for a program in the current directory first. Only MAILPOST.EXE itself is looked for
// there: the program's own PATH is left alone, so what it runs is not taken from this directory.
std::string MailCommand() {
  const std::string local = std::string("./") + kMailProgram;
  struct stat st {};
  const bool here = ::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return (here ? local : std::string(kMailProgram)) + " " + kMailFile;
}

}  // namespace

void MailHandOff() {
  host::RemoveFile(kMailFile);  // a file left by an earlier run is replaced without a question
  if (!SaveDataFile(kMailBaseName, 0)) return;  // the save has said why

  const std::string command = MailCommand();
  host::ChildResult result = 0;
  int startError = 0;
  kit::HandTerminalOver(ui::Attr(ui::kScreenClear), "", [&] {
    result = host::RunShellCommand(command);
    if (result < 0) startError = errno;
  });

  // The shell could not start at all, or could not find or run the program: the file was not
  // sent, and the engineer must not think it was.
  if (result < 0)
    ui::ShowMessage(kMailRunError, std::strerror(startError));
  else if (result == host::kChildNotExecuted)
    ui::ShowMessage(kMailRunError, (std::string(kMailProgram) + ": " + std::strerror(ENOENT)).c_str());
  else if (result == kShellCannotExecute)
    ui::ShowMessage(kMailRunError, (std::string(kMailProgram) + ": " + std::strerror(EACCES)).c_str());

  if (result >= 0)
    if (const FileResult loaded = LoadDataFile(kMailFile); !loaded)
      ui::ShowMessage("Error reading file\n%s", ReasonText(loaded.reason).c_str());
  host::RemoveFile(kMailFile);
}

}  // namespace files
