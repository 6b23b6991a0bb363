#include "kit/key_reader.h"
#include "shell/menu_handlers.h"
#include "shell/menus.h"

namespace shell {
namespace {

// Set when the global F10 has just run the shell: the same F10 then also ends an editor's form,
// and must not start a second shell.
bool g_shellRanFromKey = false;

}  // namespace

void ResetShellKeyState() { g_shellRanFromKey = false; }

void InstallShellKey() {
  g_shellRanFromKey = false;
  kit::SetGlobalKey(
      kit::kF10,
      [] {
        DosShell();
        g_shellRanFromKey = true;
      },
      true);
}

int EditorFunctionKeys(kit::Key key) {
  switch (key) {
    case kit::kF2:
      RunReadMenu();
      return 1;
    case kit::kF3:
      handlers::LoadFileCommand();
      return 1;
    case kit::kF4:
      handlers::SaveFileCommand();
      return 1;
    case kit::kF5:
      handlers::PrintSheet();
      return 1;
    case kit::kF6:
      RunProgMenu();
      return 1;
    case kit::kF10:
      if (!g_shellRanFromKey) DosShell();
      g_shellRanFromKey = false;
      return 1;
    case kit::kAltF10:
      return 1;
    default:
      return 0;
  }
}

kit::Key RunEditorScreen(EditorScreen screen) {
  for (;;) {
    const kit::Key key = screen();
    if (!EditorFunctionKeys(key)) return key;
  }
}

}  // namespace shell
