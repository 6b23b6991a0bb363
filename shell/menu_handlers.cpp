// Menu handlers of other modules. To wire a routine when it lands, replace its placeholder line
// with the call (and include its header), e.g.
//   void PrintSheet() { files::PrintSheet(); }
// (the link module's namespace is zlink).
// One line each (the link's commands also name themselves in the link trace); nothing else in the
// shell needs to change. Routines that return a result have it dropped here: the menu only runs
// them. An editor screen returns the key that closed it and runs through the shell, which serves
// the function keys and reopens it:
//   void OptionsEditor() { RunEditorScreen(editors::OptionsEditor); }
// The link's operations take the port they talk on: Settings.ComPortIndex.
#include "shell/menu_handlers.h"

#include "editors/options_editor.h"
#include "editors/ric_function_editor.h"
#include "files/file_commands.h"
#include "files/file_name_window.h"
#include "link/link_trace.h"
#include "link/program_operations.h"
#include "link/read_operations.h"
#include "link/test_mode.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "ui/dialogs.h"

namespace shell::handlers {
namespace {

// What an item does until its routine exists: says so, and the menu goes on.
void NotAvailable(const char* item) { ui::ShowMessage("%s\nis not available yet", item); }

}  // namespace

void LoadFileCommand() { files::LoadFileCommand(); }
void SaveFileCommand() { files::SaveFileCommand(); }
void PrintSheet() { NotAvailable("prinT ZEL details"); }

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
void HexDisplay() { NotAvailable("Hex Display"); }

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

void DeleteFileCommand() { files::DeleteFileCommand(); }
void MailHandOff() { NotAvailable("E-Mail"); }

}  // namespace shell::handlers
