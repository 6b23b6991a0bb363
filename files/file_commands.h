// The file commands of the menus and editor keys: Load (F3), Save (F4), Delete, and the guard that
// keeps unsaved edits from being lost.
#pragma once

namespace files {

// 1 when the caller must stop (the user keeps the edits), 0 when it may go on. Asks
// "Data has been edited\nLose Changes ? " only while the data is edited.
int ConfirmLoseChanges();

// "Load file": the name window, then the load; a failure is shown as "Error reading file\n...".
void LoadFileCommand();
// "Save file": the name window, then the save with the overwrite question; the result of the save.
int SaveFileCommand();
// "Delete file": deletes the file named exactly as typed (no extension added, no question).
void DeleteFileCommand();

}  // namespace files
