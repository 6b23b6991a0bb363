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
  if (!LoadDataFile(CurrentFileName)) {
    const int error = errno;
    ui::ShowMessage("Error reading file\n%s", LoadErrorText(error).c_str());
  }
}

int SaveFileCommand() {
  if (!AskFileName("Save file")) return 0;
  const int saved = SaveDataFile(CurrentFileName, 1);
  if (saved) image::DataEditedFlag = 0;
  return saved;
}

void DeleteFileCommand() {
  if (!AskFileName("Delete file")) return;
  const std::string& name = CurrentFileName;
  // A file without write permission is read-only and stays, as on DOS (root could unlink it).
  struct stat st {};
  int result;
  if (host::LstatFile(name, st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    errno = EACCES;
    result = -1;
  } else {
    result = host::RemoveFile(name);
  }
  if (result == 0) {
    CurrentFileName.clear();
  } else {
    const int error = errno;
    ui::ShowMessage("Can't delete\n%s", ErrorText(error).c_str());
  }
}

}  // namespace files
