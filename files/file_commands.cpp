/*
 * Each command asks for a name first and works on CurrentFileName afterwards, so a cancelled name
 * window leaves the files alone.
 */
#include "files/file_commands.h"

#include <sys/stat.h>

#include <cerrno>

#include "files/data_file.h"
#include "files/file_name_window.h"
#include "host/file_io.h"
#include "image/pager_image.h"
#include "ui/dialogs.h"

namespace files {

int ConfirmLoseChanges() {
  if (image::DataEditedFlag == 0) return 0;
  if (ui::AskYesNo("Data has been edited\nLose Changes ? ", 0, 52) == 1) {
    image::DataEditedFlag = 0;
    return 0;
  }
  return 1;
}

void LoadFileCommand() {
  if (ConfirmLoseChanges()) return;
  if (!AskFileName("Load file")) return;
  if (const FileResult loaded = LoadDataFile(CurrentFileName); !loaded)
    ui::ShowMessage("Error reading file\n%s", ReasonText(loaded.reason).c_str());
}

int SaveFileCommand() {
  if (!AskFileName("Save file")) return 0;
  if (!SaveDataFile(CurrentFileName, 1)) return 0;
  // Cleared only after a save that succeeded: a cancelled or failed one leaves the edits guarded.
  image::DataEditedFlag = 0;
  return 1;
}

void DeleteFileCommand() {
  if (!AskFileName("Delete file")) return;
  if (const FileResult deleted = DeleteDataFile(CurrentFileName); !deleted) {
    ui::ShowMessage("Can't delete\n%s", ErrorText(deleted.reason).c_str());
    return;
  }
  // Reached only when the delete succeeded; a failed one keeps the name.
  CurrentFileName.clear();
}

}  // namespace files
