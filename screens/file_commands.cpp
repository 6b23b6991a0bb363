#include "screens/file_commands.h"

#include <string>

#include "files/current_file_name.h"
#include "files/data_file.h"
#include "files/lose_changes.h"
#include "image/pager_image.h"
#include "screens/file_name_window.h"
#include "ui/dialogs.h"

namespace screens {

using files::CurrentFileName;

void ShowFileMessage(const std::string& text) {
  if (!text.empty()) ui::ShowMessage("%s", text.c_str());
}

void LoadFileCommand() {
  if (files::ConfirmLoseChanges()) return;
  const std::string before = CurrentFileName;
  if (!AskFileName("Load file")) return;
  if (const files::FileResult loaded = files::LoadDataFile(CurrentFileName); !loaded) {
    // The working data stays, and with it the name of the file it came from.
    CurrentFileName = before;
    ShowFileMessage(files::LoadFailureText(loaded));
  }
}

int SaveFileCommand() {
  if (!AskFileName("Save file")) return 0;
  const files::SaveResult saved = files::SaveDataFile(CurrentFileName, 1);
  if (!saved) {
    ShowFileMessage(files::SaveFailureText(saved));
    return 0;
  }
  image::DataEditedFlag = 0;
  return 1;
}

void DeleteFileCommand() {
  if (!AskFileName("Delete file")) return;
  if (const files::FileResult deleted = files::DeleteDataFile(CurrentFileName); !deleted) {
    ShowFileMessage(files::DeleteFailureText(deleted));
    return;
  }
  CurrentFileName.clear();
}

}  // namespace screens
