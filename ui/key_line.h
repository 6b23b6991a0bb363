// Key-help lines: the row of key names at the foot of the main screen and of the editors.
#pragma once

namespace ui {

// Writes a key-help text at column 0 of a row of the active window in kBackdropText; a line feed
// continues on the next row. The window's cursor and text attribute are kept.
void ShowKeyLine(int row, const char* text);

// The key line of the two editors.
inline constexpr const char* kEditorKeyLine =
    " Esc:Exit   F1:Help     F2:Read ZEL  F3:Load File  F4:Save File\n"
    " F5:Print   F6:Program                             F10:Dos Shell";

}  // namespace ui
