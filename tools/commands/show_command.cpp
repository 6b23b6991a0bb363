// zel830-tool show: the configuration sheet, as the printout has it.
#include <cstdio>

#include "files/printout_sheet.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"

namespace tool {
namespace {

// Loads the one operand into the session and writes the sheet to standard output. A LoadConfig
// status other than kOk is returned unchanged, before the sheet is built. SheetText reads the
// session and not the local file record, so the load has to come first.
int Run(const Operands& words) {
  CommandSession session;
  companion::ConfigFile file;
  if (const int status = LoadConfig(session.s, words[0], &file); status != kOk) return status;
  std::fputs(OutputText(session.s, files::SheetText(session.s)).c_str(), stdout);
  return kOk;
}

}  // namespace

const Command kShowCommand = {
    "show", "show FILE.830", "the configuration sheet, as the printout has it",
    "Prints the configuration sheet of FILE.830 (\"-\": standard input) on standard output in UTF-8:\n"
    "the same text the printout sends to the printer, ending in its form feed. Suits git's textconv:\n"
    "  echo '*.830 diff=zel830' >> .gitattributes\n"
    "  git config diff.zel830.textconv 'zel830-tool show'\n"
    "Exit status: 0, or 2 when the file cannot be read or is no valid .830 file.\n",
    1, 1, [](CLI::App&) -> Runner { return Run; }};

}  // namespace tool
