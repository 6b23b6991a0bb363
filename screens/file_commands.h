// The file commands of the menus and editor keys: Load (F3), Save (F4), Delete; the file steps
// (files/) return what happened and these show it.
#pragma once
#include "files/file_session.h"
#include <string>

namespace screens {

// "Load file": the lose-changes guard, the name window, then the load; a failure is shown as
// "Error reading file\n...".
void LoadFileCommand(files::FileSession& s);
// "Save file": the name window, then the save with the overwrite question; the result of the save
// (1 when saved, which clears DataEditedFlag).
int SaveFileCommand(files::FileSession& s);
// "Delete file": deletes the file named exactly as typed (no extension added, no question).
void DeleteFileCommand(files::FileSession& s);

// A file step's message (files::SaveFailureText and the like) in a message window; nothing when
// the text is empty.
void ShowFileMessage(const std::string& text);

}  // namespace screens
