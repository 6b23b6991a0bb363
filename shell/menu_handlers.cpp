// Menu handlers of other modules: one call each (the link's operations also name themselves in the
// link trace). Routines that return a result have it dropped here: the menu only runs them. An
// editor screen returns the key that closed it and runs through the shell, which serves the
// function keys and reopens it. The link's operations take the port they talk on:
// Settings.ComPortIndex.
#include "shell/menu_handlers.h"

#include "editors/options_editor.h"
#include "editors/ric_function_editor.h"
#include "link/link_trace.h"
#include "link/serial_driver.h"
#include "screens/file_commands.h"
#include "screens/hex_display.h"
#include "screens/mail_hand_off.h"
#include "screens/printout.h"
#include "shell/menus.h"
#include "shell/program_state.h"
#include "shell/settings.h"

namespace shell::handlers {
void LoadFileCommand() { screens::LoadFileCommand(ProgramSession()); }
void SaveFileCommand() { screens::SaveFileCommand(ProgramSession()); }
void PrintSheet() { screens::PrintSheet(ProgramSession()); }

void OptionsEditor() {
  RunEditorScreen([] { return editors::OptionsEditor(ProgramSession().CurrentFileName.c_str()); });
}
void RicFunctionEditor() { RunEditorScreen(editors::RicFunctionEditor); }
void HexDisplay() { screens::HexDisplay(ProgramSession()); }

void RunLinkOperation(const zlink::LinkOperation& op) {
  zlink::Session& s = ProgramSession();
  const zlink::TracedOperation traced(s, op.menuText, op.numbered);
  op.run(s, Settings.ComPortIndex);
}

void DeleteFileCommand() { screens::DeleteFileCommand(ProgramSession()); }
// Bytes the adaptor may have sent meanwhile are not waited for.
void MailHandOff() {
  screens::MailHandOff(ProgramSession());
  zlink::ForgetLinkChatter(ProgramSession());
}

}  // namespace shell::handlers
