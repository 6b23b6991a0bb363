/*
 * Writes the working record to the mail file, runs the mail command on the handed-over terminal
 * and loads the file back; a failed write ends it before the run.
 */
#include "screens/mail_hand_off.h"

#include <cerrno>
#include <string>

#include "files/mail_file.h"
#include "host/child_process.h"
#include "kit/terminal_hand_over.h"
#include "screens/file_commands.h"
#include "ui/colour_table.h"

namespace screens {

void MailHandOff(files::FileSession& s) {
  if (const files::SaveResult saved = files::WriteMailFile(s); !saved) {
    ShowFileMessage(files::SaveFailureText(saved));
    return;
  }

  const std::string command = files::MailCommand();
  host::ChildResult result = 0;
  int startError = 0;
  kit::HandTerminalOver(ui::Attr(ui::kScreenClear), "", [&] {
    result = host::RunShellCommand(command);
    // Taken at once, before putting the terminal back can overwrite errno.
    if (result < 0) startError = errno;
  });
  ShowFileMessage(files::MailRunFailureText(result, startError));

  // A negative result means the command did not start, so nothing is read back.
  if (result >= 0)
    if (const files::FileResult loaded = files::ReadMailFileBack(s); !loaded)
      ShowFileMessage(files::LoadFailureText(loaded));
  files::RemoveMailFile();
}

}  // namespace screens
