#include <optional>

#include "editors/editor_window.h"
#include "kit/key_reader.h"
#include "kit/screen.h"
#include "shell/menu_handlers.h"
#include "shell/menus.h"

namespace shell {
namespace {

// Set when the global F10 has just run the shell: the same F10 then also ends an editor's form,
// and must not start a second shell.
bool g_shellRanFromKey = false;

// The editor's last screen put back under a command's windows while it runs; the screen as the
// closed editor left it (the menu it came from) is back afterwards, so the editor reopens on it.
class StandingScreen {
 public:
  explicit StandingScreen(const std::optional<kit::ScreenCopy>& editor) : under_(kit::SaveScreen()) {
    if (editor) kit::RestoreScreen(*editor);
  }
  ~StandingScreen() { kit::RestoreScreen(under_); }
  StandingScreen(const StandingScreen&) = delete;
  StandingScreen& operator=(const StandingScreen&) = delete;

 private:
  kit::ScreenCopy under_;
};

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
    // A key that is no command puts the same screen back at once: nothing is drawn meanwhile.
    const StandingScreen standing(editors::TakeLastEditorScreen());
    if (!EditorFunctionKeys(key)) return key;
  }
}

}  // namespace shell
