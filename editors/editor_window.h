// What the two editor screens share: their window with its separator line and key line, the hook
// of every field whose value is one of a list, and the run of their form (Esc accepting it like
// Ctrl+Enter, F10 ending it so the shell's command runs).
#pragma once
#include <optional>

#include "image/field_tables.h"
#include "kit/form.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace editors {

// Window rows of the separator line (where the hints appear) and of the key line.
inline constexpr int SeparatorRow = 19;
inline constexpr int KeyLineRow = 20;

// Field tags of list fields: 2000 + the index of their descriptor.
inline constexpr int ListTagBase = 2000;

// The editors' window: screen rows 2-23, columns 2-77, no border, with the separator line and the
// key line drawn. Closed when the object goes, on every path, after a copy of the screen as the
// editor left it is kept (TakeLastEditorScreen). A window the kit refuses is fatal.
class EditorWindow {
 public:
  EditorWindow();
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

 private:
  kit::WindowHandle handle_ = 0;
};

// The screen as the last editor window left it when it closed, once; nothing when none closed since.
// The shell keeps it standing under the command of the function key that closed the editor.
std::optional<kit::ScreenCopy> TakeLastEditorScreen();

// The separator line on window row SeparatorRow (it also removes a hint written there).
void DrawSeparatorLine();
// Writes a text centred on the separator row in kEditorStatus.
void ShowHint(const char* text);

// The value list a list field's tag stands for under EditorMode. RIC editor: 2000 + n for
// RicFunctionTable entry n (a decode field of RIC 2-4 offers "S" too while services are available),
// 2033 + m for ServiceTable entry m. Options editor: 2000 + n for OptionTable entry n. nullptr for
// a tag that names no list.
image::ValueList ToggleList(int tag);

// Entry hook of every list field: " Spacebar to Toggle " on the separator row, then ToggleChoice
// with the field's list.
void ToggleHook();

// Runs an editor's form in the active window with the national key reader: while it runs Esc is
// delivered as Ctrl+Enter and F10 is not the shell's key (it ends the form); afterwards the global
// keys are as before and the cursor hidden. A form that does not end accepted is fatal. Returns
// the key that ended it.
kit::Key RunEditorForm(kit::FormDef& form);

}  // namespace editors
