// Menu handlers of other modules. To wire a routine when it lands, replace its placeholder line
// with the call (and include its header), e.g.
//   void PrintSheet() { files::PrintSheet(); }
// (the link module's namespace is zlink).
// One line each; nothing else in the shell needs to change. Routines that return a result have
// it dropped here: the menu only runs them.
#include "shell/menu_handlers.h"

#include "files/file_commands.h"
#include "link/program_operations.h"
#include "link/read_operations.h"
#include "link/test_mode.h"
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

void BlockProgram() { zlink::BlockProgram(); }
void ProgramOptionsAndRicFunc() { zlink::ProgramOptionsAndRicFunc(); }
void ProgramFullPager() { zlink::ProgramFullPager(); }
void WipeMessagesCommand() { zlink::WipeMessagesCommand(); }
void TestModeProgram() { zlink::TestModeProgram(); }
void RestorePager() { zlink::RestorePager(); }

void DeleteFileCommand() { files::DeleteFileCommand(); }
void MailHandOff() { NotAvailable("E-Mail"); }

}  // namespace shell::handlers
