// zel830-tool export: the configuration as JSON, or files as the rows of a CSV table.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <memory>

#include "image/config_fields.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/config_json.h"
#include "tools/companion/csv_table.h"

namespace tool {
namespace {

struct Options {
  bool csv = false;
};

int ExportJson(const Operands& words) {
  if (words.size() != 1) {
    Error("export: one file, or --csv and the files");
    return kTrouble;
  }
  CommandSession session;
  companion::ConfigFile file;
  if (const int status = LoadConfig(session.s, words[0], &file); status != kOk) return status;
  std::fputs(companion::ExportConfig(session.s).c_str(), stdout);
  return kOk;
}

// A header of "file" and every field's name, then one row per file; a field a file does not have
// (a service field of a code without a service) is an empty cell.
int ExportCsv(const Operands& words) {
  std::string table;
  int status = kOk;
  for (const std::string& path : words) {
    // Each file in a session of its own: nothing of the one before is left in it.
    CommandSession session;
    companion::ConfigFile file;
    if (const int loaded = LoadConfig(session.s, path, &file); loaded != kOk) {
      status = loaded;
      continue;
    }
    const std::vector<std::string>& names = image::FieldNames();
    if (table.empty()) {
      companion::CsvRecord header = {"file"};
      header.insert(header.end(), names.begin(), names.end());
      table = companion::CsvLine(header);
    }
    std::map<std::string, std::string> values;
    for (const image::NamedValue& v : image::ConfigFields(file.record)) values[v.name] = v.value;
    // The file's own name, which import --csv makes inside its output directory.
    const std::size_t slash = path.rfind('/');
    companion::CsvRecord row = {InputName(slash == std::string::npos ? path : path.substr(slash + 1))};
    for (const std::string& n : names) row.push_back(values[n]);
    table += companion::CsvLine(row);
  }
  // Nothing half: a table only when every file went into it.
  if (status == kOk) std::fputs(table.c_str(), stdout);
  return status;
}

Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_flag("--csv", o->csv);
  return [o](const Operands& words) { return o->csv ? ExportCsv(words) : ExportJson(words); };
}

}  // namespace

const Command kExportCommand = {
    "export", "export FILE.830 | export --csv FILE.830...", "the configuration as JSON; files as a CSV table",
    "Prints FILE.830 (\"-\": standard input) as a JSON document: the named fields as the editors show\n"
    "them, the comments, the sales specification, and the raw record parts in hexadecimal (\"raw\").\n"
    "  --csv  one CSV row per file (RFC 4180, UTF-8): the file's name (without its directory), then\n"
    "         every named field, under a header row of \"file\" and the fields' names\n"
    "         (\"options.VIBRATE\", \"addresses.1st Address\", ...); import --csv reads it back,\n"
    "         each file's serial_number (the pager it was read from, never written to a pager) too.\n"
    "         A cell that starts with =, +, -, @, a tab or a CR (a spreadsheet would run it) is\n"
    "         written with a leading ' that keeps it text; import --csv takes it away again\n"
    "Exit status: 0, or 2 when a file cannot be read or is no valid .830 file.\n",
    1, -1, Declare};

}  // namespace tool
