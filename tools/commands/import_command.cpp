// zel830-tool import: a .830 file from JSON, or one for every row of a CSV table from a template.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/commands/config_store.h"
#include "tools/companion/config_fields.h"
#include "tools/companion/config_json.h"
#include "tools/companion/csv_table.h"

namespace tool {
namespace {

constexpr long kJsonLimit = 1L << 20;  // 1 MiB: far above any export (about 40 KB)
constexpr long kCsvLimit = 256L * 1024 * 1024;  // some thousands of pagers
constexpr const char* kFileColumn = "file";

struct Options {
  std::string csv, base, outDir;
};

int ImportJson(const Operands& words) {
  if (words.size() != 2) {
    Error(std::string("import: ") + (words.size() < 2 ? "missing operand" : "too many operands") +
          " (FILE.json OUT.830, or --csv TABLE.csv --template BASE.830 --out-dir DIR)");
    return kTrouble;
  }
  std::string document;
  if (!ReadInputText(words[0], kJsonLimit, &document)) return kTrouble;
  image::DataFileRecord record{};
  std::vector<std::string> problems;
  if (!companion::ImportConfig(document, &record, &problems)) {
    for (const std::string& p : problems) Error(InputName(words[0]) + ": " + p);
    return kFinding;
  }
  return StoreConfigs({{words[1], record}});
}

// A row's file name: a name of its own in the output directory, never a path.
std::string RowFileProblem(const std::string& name) {
  if (name.empty()) return "empty";
  if (name.find('/') != std::string::npos || name == "." || name == "..")
    return "\"" + name + "\" is no file name of its own (the files go into --out-dir)";
  return "";
}

int ImportCsv(const Options& o, const Operands& words) {
  if (!words.empty() || o.base.empty() || o.outDir.empty()) {
    Error("import: --csv takes --template BASE.830 and --out-dir DIR, and no other operand");
    return kTrouble;
  }
  std::string text;
  if (!ReadInputText(o.csv, kCsvLimit, &text)) return kTrouble;
  companion::ConfigFile base;
  if (const int status = LoadConfig(o.base, &base); status != kOk) return status;
  const std::string table = InputName(o.csv);
  std::vector<companion::CsvRecord> records;
  std::string error;
  if (!companion::ParseCsv(text, &records, &error)) {
    Error(table + ": " + error);
    return kFinding;
  }
  if (records.empty() || records[0].empty() || records[0][0] != kFileColumn) {
    Error(table + ": row 1: the first column is not \"" + kFileColumn + "\" (the header row export --csv writes)");
    return kFinding;
  }
  // The header: every column a field, each once.
  const companion::CsvRecord& header = records[0];
  std::vector<std::string> fields(header.size());
  bool refused = false;
  std::set<std::string> seen;
  for (std::size_t k = 1; k < header.size(); ++k) {
    fields[k] = companion::ResolveFieldName(header[k]);
    const char* why = fields[k].empty() ? "no such field" : !seen.insert(fields[k]).second ? "a second time" : nullptr;
    if (why != nullptr) {
      Error(table + ": row 1, column " + header[k] + ": " + why);
      refused = true;
    }
  }
  if (refused) return kFinding;

  std::vector<Stored> made;
  std::set<std::string> names;
  for (std::size_t row = 1; row < records.size(); ++row) {
    const companion::CsvRecord& cells = records[row];
    const std::string where = table + ": row " + std::to_string(row + 1);
    bool blank = true;
    for (const std::string& c : cells) blank = blank && c.empty();
    if (blank) continue;  // an empty line between or after the rows
    if (cells.size() != header.size()) {
      Error(where + ": " + std::to_string(cells.size()) + " cells, the header has " + std::to_string(header.size()));
      refused = true;
      continue;
    }
    if (const std::string problem = RowFileProblem(cells[0]); !problem.empty()) {
      Error(where + ", column " + kFileColumn + ": " + problem);
      refused = true;
      continue;
    }
    if (!names.insert(cells[0]).second) {
      Error(where + ", column " + kFileColumn + ": " + cells[0] + " a second time");
      refused = true;
      continue;
    }
    std::vector<companion::NamedValue> values;
    for (std::size_t k = 1; k < cells.size(); ++k)
      if (!cells[k].empty()) values.push_back({fields[k], cells[k]});
    image::DataFileRecord record{};
    std::vector<companion::FieldProblem> problems;
    if (!companion::ApplyFields(base.record, values, &record, &problems)) {
      for (const companion::FieldProblem& p : problems) {
        std::string column = p.field;
        for (std::size_t k = 1; k < header.size(); ++k)
          if (fields[k] == p.field) column = header[k];
        Error(where + ", column " + column + ": " + p.message);
      }
      refused = true;
      continue;
    }
    made.push_back({o.outDir + "/" + cells[0], record});
  }
  if (refused) return kFinding;
  if (mkdir(o.outDir.c_str(), 0777) != 0 && errno != EEXIST) {
    Error(o.outDir + ": " + companion::ReasonLine(files::Failure(errno)));
    return kTrouble;
  }
  return StoreConfigs(made);
}

Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("--csv", o->csv);
  app.add_option("--template", o->base);
  app.add_option("--out-dir", o->outDir);
  return [o](const Operands& words) { return o->csv.empty() ? ImportJson(words) : ImportCsv(*o, words); };
}

}  // namespace

const Command kImportCommand = {
    "import", "import FILE.json OUT.830 | import --csv TABLE.csv --template BASE.830 --out-dir DIR",
    "a .830 file from JSON; .830 files from a CSV table",
    "Writes OUT.830 from a document that export made (FILE.json \"-\" reads standard input). It\n"
    "starts from the raw parts and applies only the named fields whose value differs from what\n"
    "those decode to, through the editors' own store routines: an unchanged export gives the same\n"
    "bytes back, an edited field what the editor makes of the same edit. A value outside its\n"
    "field's list, a refused address or a character the language cannot show is refused with the\n"
    "field's name, and nothing is written. An OUT.830 that is there already is kept as OUT.BAK.\n"
    "The serial number (serial_number) records which pager a file was read from; it is never\n"
    "written to a pager (programming keeps the pager's own), and an import writes it into the\n"
    "file, so a table of files read from different pagers imports back byte for byte with any\n"
    "of them as the template. A serial number that is not ten digits is refused.\n"
    "  --csv TABLE.csv --template BASE.830 --out-dir DIR\n"
    "      one .830 file for every row of the table (its header as export --csv writes it: \"file\",\n"
    "      then field names), made from BASE.830 with the row's non-empty cells applied as JSON\n"
    "      import applies fields, named by the row's file cell inside DIR (made when missing).\n"
    "      Refusals name the row (the header is row 1) and the column; when any row is refused,\n"
    "      no file is written. An empty cell keeps the template's value.\n"
    "Exit status: 0; 1 when the document or a row was refused; 2 when an input cannot be read or a\n"
    "file cannot be written.\n",
    0, -1, Declare};

}  // namespace tool
