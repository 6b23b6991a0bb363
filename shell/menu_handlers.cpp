// Menu handlers of other modules. To wire a routine when it lands, replace its placeholder line
// with the call (and include its header), e.g.
//   void PrintSheet() { files::PrintSheet(); }
// (the link module's namespace is zlink).
// One line each; nothing else in the shell needs to change. Routines that return a result have
// it dropped here: the menu only runs them. An editor screen returns the key that closed it and
// runs through the shell, which serves the function keys and reopens it:
//   void OptionsEditor() { RunEditorScreen(editors::OptionsEditor); }
// The link's operations take the port they talk on: Settings.ComPortIndex.
#include "shell/menu_handlers.h"

#include "files/file_commands.h"
#include "files/hex_display.h"
#include "files/mail_hand_off.h"
#include "files/printout.h"
#include "link/program_operations.h"
#include "link/read_operations.h"
#include "link/serial_driver.h"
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
void PrintSheet() { files::PrintSheet(); }

void ReadEditableData() { zlink::ReadEditableData(Settings.ComPortIndex); }
void ReadOptions() { zlink::ReadOptions(Settings.ComPortIndex); }
void ReadRicFunc() { zlink::ReadRicFunc(Settings.ComPortIndex); }
void ReadAllButMessages() { zlink::ReadAllButMessages(Settings.ComPortIndex); }
void ReadFullPager() { zlink::ReadFullPager(Settings.ComPortIndex); }

void OptionsEditor() { NotAvailable("ZEL options"); }
void RicFunctionEditor() { NotAvailable("RIC Func editor"); }
void HexDisplay() { files::HexDisplay(); }

void BlockProgram() { zlink::BlockProgram(Settings.ComPortIndex); }
void ProgramOptionsAndRicFunc() { zlink::ProgramOptionsAndRicFunc(Settings.ComPortIndex); }
void ProgramFullPager() { zlink::ProgramFullPager(Settings.ComPortIndex); }
void WipeMessagesCommand() { zlink::WipeMessagesCommand(); }
void TestModeProgram() { zlink::TestModeProgram(Settings.ComPortIndex); }
void RestorePager() { zlink::RestorePager(Settings.ComPortIndex); }

void DeleteFileCommand() { files::DeleteFileCommand(); }
// Bytes the adaptor may have sent meanwhile are not waited for.
void MailHandOff() {
  files::MailHandOff();
  zlink::LinkLive = 0;
}

}  // namespace shell::handlers
