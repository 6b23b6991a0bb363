// The RIC function editor: for each RIC and function code the decode type, the beep type and the
// title, and on a pager with the large memory the information-service settings.
#pragma once
#include "kit/keys.h"

namespace editors {

// Shows the screen on the image, runs its form until the user closes it and writes the texts
// back into the image (DataEditedFlag set when ImageChecksum changed). Returns the key that closed
// it: a function key for the shell to act on before the screen opens again, or Ctrl+Enter.
kit::Key RicFunctionEditor();

// The form's hooks of the decode fields, run by the kit.
void DecodeEntryHook();
void DecodeExitHook();

}  // namespace editors
