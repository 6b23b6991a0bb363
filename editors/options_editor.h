// The options and messages editor: the two messages, the four addresses, the 21 options, the
// serial number and the name of the current file on one screen.
#pragma once
#include "kit/keys.h"

namespace editors {

// Shows the screen on the image, runs its form until the user closes it and stores the texts
// (DataEditedFlag set when the stored image differs from what storing the unedited texts gives).
// fileName is shown on the "Filename" row. Returns the key that closed the screen: a function key
// for the shell to act on before the screen opens again, or Ctrl+Enter.
kit::Key OptionsEditor(const char* fileName);

// Entry hook of the two message fields: the row's "Illegal" mark removed, the character hint shown.
void MessageEntryHook();

}  // namespace editors
