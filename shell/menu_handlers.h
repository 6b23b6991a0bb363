// The menu items' handlers that belong to other modules, in one place (menu_handlers.cpp): each is
// either the module's routine or, until it exists, a message that names it.
#pragma once
#include "link/link_operations.h"

namespace shell::handlers {

// A Read or Prog menu item: the link's operation on the port of the settings, named in the trace.
void RunLinkOperation(const zlink::LinkOperation& op);
template <const zlink::LinkOperation& op>
void RunOperation() {
  RunLinkOperation(op);
}

// Main menu
void LoadFileCommand();
void SaveFileCommand();
void PrintSheet();
// Edit menu
void OptionsEditor();
void RicFunctionEditor();
void HexDisplay();
// Util menu
void DeleteFileCommand();
void MailHandOff();

}  // namespace shell::handlers
