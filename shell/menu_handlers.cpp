// Menu handlers of other modules: one call each (the link's commands also name themselves in the
// link trace). Routines that return a result have it dropped here: the menu only runs them. An
// editor screen returns the key that closed it and runs through the shell, which serves the
// function keys and reopens it. The link's operations take the port they talk on:
// Settings.ComPortIndex.
#include "shell/menu_handlers.h"

#include "editors/options_editor.h"
#include "editors/ric_function_editor.h"
#include "files/current_file_name.h"
#include "link/link_trace.h"
#include "link/program_operations.h"
#include "link/read_operations.h"
#include "link/serial_driver.h"
#include "link/test_mode.h"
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

void ReadEditableData() {
  const zlink::TracedOperation traced("read Editable data");
  zlink::ReadEditableData(Settings.ComPortIndex);
}
void ReadOptions() {
  const zlink::TracedOperation traced("read Options");
  zlink::ReadOptions(Settings.ComPortIndex);
}
void ReadRicFunc() {
  const zlink::TracedOperation traced("read RIC func");
  zlink::ReadRicFunc(Settings.ComPortIndex);
}
void ReadAllButMessages() {
  const zlink::TracedOperation traced("read All but Messages");
  zlink::ReadAllButMessages(Settings.ComPortIndex);
}
void ReadFullPager() {
  const zlink::TracedOperation traced("read Full ZEL");
  zlink::ReadFullPager(Settings.ComPortIndex);
}

void OptionsEditor() {
  RunEditorScreen([] { return editors::OptionsEditor(files::CurrentFileName.c_str()); });
}
void RicFunctionEditor() { RunEditorScreen(editors::RicFunctionEditor); }
void HexDisplay() { screens::HexDisplay(); }

void BlockProgram() {
  const zlink::TracedOperation traced("Block Program", true);
  zlink::BlockProgram(Settings.ComPortIndex);
}
void ProgramOptionsAndRicFunc() {
  const zlink::TracedOperation traced("Program options & RIC func");
  zlink::ProgramOptionsAndRicFunc(Settings.ComPortIndex);
}
void ProgramFullPager() {
  const zlink::TracedOperation traced("program Full ZEL");
  zlink::ProgramFullPager(Settings.ComPortIndex);
}
void WipeMessagesCommand() {
  const zlink::TracedOperation traced("Wipe messages");
  zlink::WipeMessagesCommand();
}
void TestModeProgram() {
  const zlink::TracedOperation traced("Test Mode Program");
  zlink::TestModeProgram(Settings.ComPortIndex);
}
void RestorePager() {
  const zlink::TracedOperation traced("Restore ZEL");
  zlink::RestorePager(Settings.ComPortIndex);
}

void DeleteFileCommand() { screens::DeleteFileCommand(); }
// Bytes the adaptor may have sent meanwhile are not waited for.
void MailHandOff() {
  screens::MailHandOff();
  zlink::LinkLive = 0;
}

}  // namespace shell::handlers
