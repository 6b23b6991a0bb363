// zel830-tool import: a .830 file from JSON.
#include <string>
#include <vector>

#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/config_json.h"

namespace tool {
namespace {

constexpr long kJsonLimit = 16L * 1024 * 1024;  // far above any export (about 60 KB)

int Run(const Operands& words) {
  std::string document;
  if (!ReadInputText(words[0], kJsonLimit, &document)) return kTrouble;
  image::DataFileRecord record{};
  std::vector<std::string> problems;
  if (!companion::ImportConfig(document, &record, &problems)) {
    for (const std::string& p : problems) Error(InputName(words[0]) + ": " + p);
    return kFinding;
  }
  std::string error;
  if (!companion::WriteConfigFile(words[1], record, &error)) {
    Error(error);
    return kTrouble;
  }
  return kOk;
}

}  // namespace

const Command kImportCommand = {
    "import", "import FILE.json OUT.830", "a .830 file from JSON",
    "Writes OUT.830 from a document that export made (FILE.json \"-\" reads standard input). It\n"
    "starts from the raw parts and applies only the named fields whose value differs from what\n"
    "those decode to, through the editors' own store routines: an unchanged export gives the same\n"
    "bytes back, an edited field what the editor makes of the same edit. A value outside its\n"
    "field's list, a refused address or a character the language cannot show is refused with the\n"
    "field's name, and nothing is written.\n"
    "Exit status: 0; 1 when the document was refused; 2 when it cannot be read or OUT.830 cannot be\n"
    "written.\n",
    2, 2, [](CLI::App&) -> Runner { return Run; }};

}  // namespace tool
