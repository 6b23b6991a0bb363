// zel830-tool set: named fields of .830 files changed in place, as JSON import would change them.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "image/config_fields.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/commands/config_store.h"

namespace tool {
namespace {

// An operand with a '=' that names no file there is a field and its value.
bool IsAssignment(const std::string& word) {
  struct stat st {};
  // The stat comes last and decides between the two readings: "a=b.830" is a file if one of that
  // name exists, otherwise field "a" with value "b.830". A mistyped path without '=' still counts
  // as a file and fails when loaded.
  return word.find('=') != std::string::npos && word != "-" && stat(word.c_str(), &st) != 0;
}

int Run(const Operands& words) {
  std::vector<std::string> paths;
  std::vector<image::NamedValue> values;
  for (const std::string& w : words) {
    if (IsAssignment(w)) {
      // The split is at the first '=', so "A=B=C" sets A to "B=C", and "A=" gives A an empty
      // value.
      const std::size_t eq = w.find('=');
      values.push_back({w.substr(0, eq), w.substr(eq + 1)});
    } else if (w == "-") {
      Error("set: a file is changed in place: standard input cannot be");
      return kTrouble;
    } else {
      paths.push_back(w);
    }
  }
  // Two operands can still be two files or two assignments, so both lists are checked.
  if (paths.empty() || values.empty()) {
    Error(std::string("set: ") + (paths.empty() ? "no file named" : "no FIELD=VALUE given"));
    return kTrouble;
  }
  // Every file is made first: one refusal and none is written.
  std::vector<Stored> made;
  int status = kOk;
  CommandSession session;
  for (const std::string& path : paths) {
    companion::ConfigFile file;
    if (const int loaded = LoadConfig(path, &file); loaded != kOk) {
      status = loaded;
      // The loop goes on after a bad file, so one run tells the problems of all of them.
      continue;
    }
    image::DataFileRecord record{};
    std::vector<image::FieldProblem> problems;
    if (!image::ApplyFields(session.s, file.record, values, &record, &problems)) {
      for (const image::FieldProblem& p : problems) Error(path + ": " + p.field + ": " + p.message);
      // The higher status wins, so a refused value does not hide an earlier file that could not be
      // read.
      status = std::max(status, kFinding);
      continue;
    }
    made.push_back({path, record});
  }
  // made may already hold good records here. If the second of three files is refused, the other
  // two are in it, and returning now drops them unwritten.
  if (status != kOk) return status;
  return StoreConfigs(made);
}

}  // namespace

// The least count of 2 stands for one file and one assignment. The command has no options of its
// own, so its declaring function just returns Run.
const Command kSetCommand = {
    "set", "set FILE.830... FIELD=VALUE...", "named fields changed in place",
    "Changes the named fields of each FILE.830 in place, as JSON import would make of the same\n"
    "edit of its export: the same store routines, the same refusals. FIELD is a name as export\n"
    "--csv heads its columns (\"options.VIBRATE\", \"addresses.1st Address\", \"functions.RIC 2\n"
    "Function Code 1.decode\", \"comments.Comments[1]\") or, when only one field ends so, its last\n"
    "part (\"VIBRATE\", \"1st Address\"). Each file is written through a temporary name and the old\n"
    "one kept as FILE.BAK; when any file refuses a value, none is written.\n"
    "  zel830-tool set fleet/*.830 VIBRATE=No 'Switch on Message=CITY HOSPITAL'\n"
    "Exit status: 0; 1 when a value was refused; 2 when a file cannot be read or written.\n",
    2, -1, [](CLI::App&) -> Runner { return Run; }};

}  // namespace tool
