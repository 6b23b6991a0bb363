// The window in which the user types a file name into files::CurrentFileName, or picks one from
// the directory with F9.
#pragma once
#include "files/file_session.h"

namespace screens {

// Width of the name field.
inline constexpr int kFileNameFieldLength = 64;
// Shown when a picked file's name does not fit the field.
inline constexpr const char* kFileNameTooLong = "File name too long";

// The name window titled title; Esc clears the name. Non-zero when a name is there afterwards. The
// program's global keys are put aside meanwhile, except that F10 still runs the action of the
// global F10 (the DOS shell) and then goes on to the form.
int AskFileName(files::FileSession& s, const char* title);
// The F9 directory picker over "*.830"; the chosen name is typed into the name field through the
// kit's TypeAheadQueue (Home, then its characters). Does nothing when the picker is open already.
void PickFileName();

// Start-up values: the directory picker closed.
void ResetFileNameWindowState();

}  // namespace screens
