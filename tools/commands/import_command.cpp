// zel830-tool import: a .830 file from JSON, or one for every row of a CSV table from a template.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <string>
#include <vector>

#include "image/config_fields.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/commands/config_store.h"
#include "tools/companion/config_json.h"
#include "tools/companion/csv_table.h"

namespace tool {
namespace {

constexpr long kJsonLimit = 1L << 20;  // 1 MiB: far above any export (about 40 KB)
// One row of a table: an export row is some KB; a longer one is no row of ours.
constexpr std::size_t kCsvRecordLimit = 1024 * 1024;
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
  CommandSession session;
  image::DataFileRecord record{};
  std::vector<std::string> problems;
  if (!companion::ImportConfig(session.s, document, &record, &problems)) {
    for (const std::string& p : problems) Error(InputName(words[0]) + ": " + p);
    return kFinding;
  }
  return StoreConfigs({{words[1], record}});
}

// A row's file name: a name of its own in the output directory, never a path.
std::string RowFileProblem(const std::string& name) {
  if (name.empty()) return "empty";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", byte);
      return std::string("the name holds the control character ") + code;
    }
  }
  if (name.find('/') != std::string::npos || name == "." || name == "..")
    return "\"" + name + "\" is no file name of its own (the files go into --out-dir)";
  return "";
}

// The records of the table at path one at a time, in order: onRecord(number from 1, cells) says
// whether to go on. Memory follows one record, not the table. kOk, or kFinding after telling
// why the text is no table, or kTrouble when it cannot be read.
int ForEachRecord(const std::string& path, const std::string& table,
                  const std::function<bool(std::size_t, const companion::CsvRecord&)>& onRecord) {
  std::FILE* in = std::fopen(path.c_str(), "rbe");
  if (in == nullptr) {
    Error(table + ": " + companion::ReasonLine(files::Failure(errno)));
    return kTrouble;
  }
  companion::CsvReader reader([in]() -> int { return getc_unlocked(in); }, kCsvRecordLimit);
  companion::CsvRecord record;
  std::string error;
  bool going = true;
  while (going && reader.Next(&record, &error)) going = onRecord(reader.Count(), record);
  const bool readError = std::ferror(in) != 0;
  std::fclose(in);
  if (readError) {
    Error(table + ": " + companion::ReasonLine(files::Failure(EIO)));
    return kTrouble;
  }
  if (!error.empty()) {
    Error(table + ": " + error);
    return kFinding;
  }
  return kOk;
}

// The table's columns: the field each names, checked once from the header row.
struct Columns {
  std::vector<std::string> header, fields;
};

// The header: "file", then every column a field, each once. false after telling why not.
bool ReadHeader(const std::string& table, const companion::CsvRecord& cells, Columns* columns) {
  if (cells.empty() || cells[0] != kFileColumn) {
    Error(table + ": row 1: the first column is not \"" + kFileColumn + "\" (the header row export --csv writes)");
    return false;
  }
  columns->header = cells;
  columns->fields.assign(cells.size(), "");
  bool refused = false;
  std::set<std::string> seen;
  for (std::size_t k = 1; k < cells.size(); ++k) {
    columns->fields[k] = image::ResolveFieldName(cells[k]);
    const std::string& field = columns->fields[k];
    const char* why = field.empty() ? "no such field" : !seen.insert(field).second ? "a second time" : nullptr;
    if (why != nullptr) {
      Error(table + ": row 1, column " + cells[k] + ": " + why);
      refused = true;
    }
  }
  return !refused;
}

// A row's record made from the template: false after telling why it is refused.
bool MakeRow(image::ImageSession& s, const std::string& where, const Columns& columns, const companion::CsvRecord& cells,
             const image::DataFileRecord& base, image::DataFileRecord* record) {
  std::vector<image::NamedValue> values;
  for (std::size_t k = 1; k < cells.size(); ++k)
    if (!cells[k].empty()) values.push_back({columns.fields[k], cells[k]});
  std::vector<image::FieldProblem> problems;
  if (image::ApplyFields(s, base, values, record, &problems)) return true;
  for (const image::FieldProblem& p : problems) {
    std::string column = p.field;
    for (std::size_t k = 1; k < columns.header.size(); ++k)
      if (columns.fields[k] == p.field) column = columns.header[k];
    Error(where + ", column " + column + ": " + p.message);
  }
  return false;
}

bool BlankRow(const companion::CsvRecord& cells) {
  for (const std::string& c : cells)
    if (!c.empty()) return false;
  return true;
}

// The table is read twice: every row is checked first, and only when none is refused is it read
// again to write the files, one row at a time; a row's record is made, written and let go, so
// memory follows one row (and the rows' names), not the table.
int ImportCsv(const Options& o, const Operands& words) {
  if (!words.empty() || o.base.empty() || o.outDir.empty()) {
    Error("import: --csv takes --template BASE.830 and --out-dir DIR, and no other operand");
    return kTrouble;
  }
  InputFile in;
  if (!in.Open(o.csv)) return kTrouble;
  companion::ConfigFile base;
  if (const int status = LoadConfig(o.base, &base); status != kOk) return status;
  const std::string& table = in.Name();
  CommandSession session;

  Columns columns;
  bool refused = false, headerRead = false;
  std::unordered_map<std::string, std::size_t> names;  // a row's file cell, and its row
  std::map<std::pair<dev_t, ino_t>, std::pair<std::string, std::size_t>> existing;  // a file there already
  const auto where = [&table](std::size_t row) { return table + ": row " + std::to_string(row); };
  int status = ForEachRecord(in.Path(), table, [&](std::size_t row, const companion::CsvRecord& cells) {
    if (row == 1) {
      headerRead = true;
      refused = !ReadHeader(table, cells, &columns);
      return !refused;
    }
    if (BlankRow(cells)) return true;  // an empty line between or after the rows
    const std::string at = where(row);
    if (cells.size() != columns.header.size()) {
      Error(at + ": " + std::to_string(cells.size()) + " cells, the header has " + std::to_string(columns.header.size()));
      refused = true;
      return true;
    }
    const std::string& name = cells[0];
    if (const std::string problem = RowFileProblem(name); !problem.empty()) {
      Error(at + ", column " + kFileColumn + ": " + problem);
      refused = true;
      return true;
    }
    if (!names.emplace(name, row).second) {
      Error(at + ", column " + kFileColumn + ": " + name + " a second time");
      refused = true;
      return true;
    }
    // Two names of one file there already (a link): the second would overwrite the first's file.
    struct stat st {};
    if (stat((o.outDir + "/" + name).c_str(), &st) == 0) {
      const auto [other, fresh] = existing.emplace(std::make_pair(st.st_dev, st.st_ino), std::make_pair(name, row));
      if (!fresh) {
        Error(at + ", column " + kFileColumn + ": " + name + " is the same file as " + other->second.first +
              " of row " + std::to_string(other->second.second));
        refused = true;
        return true;
      }
    }
    image::DataFileRecord record{};
    if (!MakeRow(session.s, at, columns, cells, base.record, &record)) refused = true;
    return true;
  });
  if (status != kOk) return status;
  if (!headerRead) {
    Error(table + ": row 1: the first column is not \"" + std::string(kFileColumn) +
          "\" (the header row export --csv writes)");
    return kFinding;
  }
  if (refused) return kFinding;
  names.clear();
  existing.clear();
  if (mkdir(o.outDir.c_str(), 0777) != 0 && errno != EEXIST) {
    Error(o.outDir + ": " + companion::ReasonLine(files::Failure(errno)));
    return kTrouble;
  }
  int written = kOk;
  status = ForEachRecord(in.Path(), table, [&](std::size_t row, const companion::CsvRecord& cells) {
    if (row == 1 || BlankRow(cells)) return true;
    image::DataFileRecord record{};
    if (!MakeRow(session.s, where(row), columns, cells, base.record, &record)) {
      written = kFinding;  // the table changed since it was checked
      return false;
    }
    written = StoreConfigs({{o.outDir + "/" + cells[0], record}});
    return written == kOk;
  });
  return status != kOk ? status : written;
}

Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("--csv", o->csv);
  app.add_option("--template", o->base);
  app.add_option("--out-dir", o->outDir);
  // The choice between the two forms is made when the runner is called, after the command line has
  // been parsed; at declaration csv is still empty.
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
    "      Refusals name the row (the header is row 1) and the column; every row is checked\n"
    "      before any file is written, and when any row is refused, none is. An empty cell keeps\n"
    "      the template's value; a leading ' that export --csv put before a formula is taken away.\n"
    "Exit status: 0; 1 when the document or a row was refused; 2 when an input cannot be read or a\n"
    "file cannot be written.\n",
    0, -1, Declare};

}  // namespace tool
