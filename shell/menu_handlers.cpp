// Menu handlers of other modules: one call each (the link's operations also name themselves in the
// link trace). Routines that return a result have it dropped here: the menu only runs them. An
// editor screen returns the key that closed it and runs through the shell, which serves the
// function keys and reopens it. The link's operations take the port they talk on:
// Settings.ComPortIndex.
#include "shell/menu_handlers.h"

#include "editors/options_editor.h"
#include "editors/ric_function_editor.h"
#include "files/current_file_name.h"
#include "link/link_trace.h"
#include "link/serial_driver.h"
#include "screens/file_commands.h"
#include "screens/hex_display.h"
#include "screens/mail_hand_off.h"
#include "screens/printout.h"
#include "shell/menus.h"
#include "shell/settings.h"

namespace shell::handlers {
void LoadFileCommand() { screens::LoadFileCommand(); }
void SaveFileCommand() { screens::SaveFileCommand(); }
void PrintSheet() { screens::PrintSheet(); }

void OptionsEditor() {
  RunEditorScreen([] { return editors::OptionsEditor(files::CurrentFileName.c_str()); });
}
void RicFunctionEditor() { RunEditorScreen(editors::RicFunctionEditor); }
void HexDisplay() { screens::HexDisplay(); }

void RunLinkOperation(const zlink::LinkOperation& op) {
  const zlink::TracedOperation traced(op.menuText, op.numbered);
  op.run(Settings.ComPortIndex);
}

void DeleteFileCommand() { screens::DeleteFileCommand(); }
// Bytes the adaptor may have sent meanwhile are not waited for.
void MailHandOff() {
  screens::MailHandOff();
  zlink::LinkLive = 0;
}

}  // namespace shell::handlers
