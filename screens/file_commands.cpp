/*
 * Each command has AskFileName put a name in s.CurrentFileName, passes that to one step in files/
 * and shows the text of a failure in a message window. When no name is entered, the file step is
 * not run.
 */
#include "screens/file_commands.h"

#include <string>

#include "files/data_file.h"
#include "files/lose_changes.h"
#include "image/pager_image.h"
#include "screens/file_name_window.h"
#include "ui/dialogs.h"

namespace screens {


void ShowFileMessage(const std::string& text) {
  if (!text.empty()) ui::ShowMessage("%s", text.c_str());
}

void LoadFileCommand(files::FileSession& s) {
  if (files::ConfirmLoseChanges(s)) return;
  const std::string before = s.CurrentFileName;
  if (!AskFileName(s, "Load file")) return;
  if (const files::FileResult loaded = files::LoadWorkingData(s, s.CurrentFileName); !loaded) {
    // The working data stays, and with it the name of the file it came from.
    s.CurrentFileName = before;
    ShowFileMessage(files::LoadFailureText(loaded));
  }
}

int SaveFileCommand(files::FileSession& s) {
  if (!AskFileName(s, "Save file")) return 0;
  const files::SaveResult saved = files::SaveWorkingData(s);
  if (!saved) {
    ShowFileMessage(files::SaveFailureText(saved));
    return 0;
  }
  return 1;
}

void DeleteFileCommand(files::FileSession& s) {
  if (!AskFileName(s, "Delete file")) return;
  if (const files::FileResult deleted = files::DeleteDataFile(s.CurrentFileName); !deleted) {
    ShowFileMessage(files::DeleteFailureText(deleted));
    return;
  }
  // The name is dropped only once the file is gone; after a failed deletion it stays, so the next
  // name window offers it again.
  s.CurrentFileName.clear();
}

}  // namespace screens
