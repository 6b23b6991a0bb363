// The menu items' handlers that belong to other modules, in one place (menu_handlers.cpp): each is
// either the module's routine or, until it exists, a message that names it.
#pragma once

namespace shell::handlers {

// Main menu
void LoadFileCommand();
void SaveFileCommand();
void PrintSheet();
// Read menu
void ReadEditableData();
void ReadOptions();
void ReadRicFunc();
void ReadAllButMessages();
void ReadFullPager();
// Edit menu
void OptionsEditor();
void RicFunctionEditor();
void HexDisplay();
// Prog menu
void BlockProgram();
void ProgramOptionsAndRicFunc();
void ProgramFullPager();
void WipeMessagesCommand();
void TestModeProgram();
void RestorePager();
// Util menu
void DeleteFileCommand();
void MailHandOff();

}  // namespace shell::handlers
