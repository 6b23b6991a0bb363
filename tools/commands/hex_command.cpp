// zel830-tool hex: the hex dump, as the printout has it.
#include <cstdio>

#include "files/hex_dump.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"

namespace tool {
namespace {

// The load must come first: the dump is made from the session, and OutputText takes the code page
// from it. When it fails, nothing reaches standard output.
int Run(const Operands& words) {
  CommandSession session;
  companion::ConfigFile file;
  if (const int status = LoadConfig(session.s, words[0], &file); status != kOk) return status;
  std::fputs(OutputText(session.s, files::HexDumpText(session.s)).c_str(), stdout);
  return kOk;
}

}  // namespace

// There are no options to bind, so the lambda leaves the app alone and hands back Run.
const Command kHexCommand = {
    "hex", "hex FILE.830", "the hex dump, as the printout has it",
    "Prints the hex dump of FILE.830's image (\"-\": standard input) as the printout has it: 2048\n"
    "bytes, or 8192 when the memory byte (offset 65) has bit 6 set.\n"
    "Exit status: 0, or 2 when the file cannot be read or is no valid .830 file.\n",
    1, 1, [](CLI::App&) -> Runner { return Run; }};

}  // namespace tool
