#include <cstdlib>
#include <string>

#include "host/child_process.h"
#include "kit/terminal_hand_over.h"
#include "link/serial_driver.h"
#include "shell/menus.h"
#include "shell/program_state.h"
#include "ui/colour_table.h"

namespace shell {
namespace {

// The interpreter the user asked for: COMSPEC, else the login shell; empty when neither is set.
std::string ShellProgram() {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

void DosShell() {
  const std::string program = ShellProgram();
  kit::HandTerminalOver(ui::Attr(ui::kScreenClear), "Type EXIT to return....\n", [&] {
    if (!program.empty()) host::RunProgramInteractive(program);
  });
  zlink::ForgetLinkChatter(ProgramSession());
}

}  // namespace shell
