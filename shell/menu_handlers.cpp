// Menu handlers of other modules. To wire a routine when it lands, replace its placeholder line
// with the call (and include its header), e.g.
//   void PrintSheet() { files::PrintSheet(); }
// (the link module's namespace is zlink).
// One line each; nothing else in the shell needs to change. Routines that return a result have
// it dropped here: the menu only runs them.
#include "shell/menu_handlers.h"

#include "files/file_commands.h"
#include "link/read_operations.h"
#include "shell/dialogs.h"

namespace shell::handlers {
namespace {

// What an item does until its routine exists: says so, and the menu goes on.
void NotAvailable(const char* item) { ShowMessage("%s\nis not available yet", item); }

}  // namespace

void LoadFileCommand() { files::LoadFileCommand(); }
void SaveFileCommand() { files::SaveFileCommand(); }
void PrintSheet() { NotAvailable("prinT ZEL details"); }

void ReadEditableData() { zlink::ReadEditableData(); }
void ReadOptions() { zlink::ReadOptions(); }
void ReadRicFunc() { zlink::ReadRicFunc(); }
void ReadAllButMessages() { zlink::ReadAllButMessages(); }
void ReadFullPager() { zlink::ReadFullPager(); }

void OptionsEditor() { NotAvailable("ZEL options"); }
void RicFunctionEditor() { NotAvailable("RIC Func editor"); }
void HexDisplay() { NotAvailable("Hex Display"); }

void BlockProgram() { NotAvailable("Block Program"); }
void ProgramOptionsAndRicFunc() { NotAvailable("Program options & RIC func"); }
void ProgramFullPager() { NotAvailable("program Full ZEL"); }
void WipeMessagesCommand() { NotAvailable("Wipe messages"); }
void TestModeProgram() { NotAvailable("Test Mode Program"); }
void RestorePager() { NotAvailable("Restore ZEL"); }

void DeleteFileCommand() { files::DeleteFileCommand(); }
void MailHandOff() { NotAvailable("E-Mail"); }

}  // namespace shell::handlers
