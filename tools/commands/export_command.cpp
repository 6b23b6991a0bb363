// zel830-tool export: the configuration as JSON.
#include <cstdio>

#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/config_json.h"

namespace tool {
namespace {

int Run(const Operands& words) {
  companion::ConfigFile file;
  if (const int status = LoadConfig(words[0], &file); status != kOk) return status;
  std::fputs(companion::ExportConfig().c_str(), stdout);
  return kOk;
}

}  // namespace

const Command kExportCommand = {
    "export", "export FILE.830", "the configuration as JSON",
    "Prints FILE.830 (\"-\": standard input) as a JSON document: the named fields as the editors show\n"
    "them, the comments, the sales specification, and the raw record parts in hexadecimal (\"raw\").\n"
    "Exit status: 0, or 2 when the file cannot be read or is no valid .830 file.\n",
    1, 1, [](CLI::App&) -> Runner { return Run; }};

}  // namespace tool
