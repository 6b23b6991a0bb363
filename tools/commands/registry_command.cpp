// zel830-tool registry: the station's addresses as the registry holds them, chosen by batch, serial
// number, RIC and state; or those still to be settled.
#include <CLI/CLI.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "link/journal/journal_file.h"
#include "link/registry/registry.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/csv_table.h"

namespace tool {
namespace {

// ric and state stay text until Run has checked them, with empty meaning not given; the other
// choices go straight into the filter.
struct Options {
  std::string registry, ric, state;
  zlink::AddressFilter filter;
  bool json = false, csv = false;
};

// The order must match Cells: the CSV header and the column widths pair the two by position.
const std::vector<std::string> kColumns = {"RIC", "STATE", "SERIAL", "BATCH", "PORT", "RESERVED", "UPDATED"};

std::vector<std::string> Cells(const zlink::RegistryAddress& a) {
  return {std::to_string(a.ric), zlink::AddressStateName(a.state), a.serial, a.batch, a.port, a.reserved, a.updated};
}

// The states are listed by hand, so a new one has to be added here to appear in the error message.
std::string StateNames() {
  std::string names;
  for (auto s : {zlink::AddressState::kReserved, zlink::AddressState::kUsed, zlink::AddressState::kReleased,
                 zlink::AddressState::kUnknown})
    names += (names.empty() ? "" : ", ") + std::string(zlink::AddressStateName(s));
  return names;
}

// Options comes by value because the checked RIC and state are written into its filter.
int Run(Options o) {
  if (o.json && o.csv) {
    Error("registry: --json and --csv go one at a time");
    return kTrouble;
  }
  if (!o.ric.empty()) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    const long ric = std::strtol(o.ric.c_str(), &end, 10);
    // The first character must be a digit because strtol itself would take " 5", "+5" or "-5", and
    // gives 0 for an empty parse. The *end test refuses "12x", where parsing stops at the x, and
    // errno catches numbers too long for a long. Leading zeros pass: "007" is RIC 7.
    if (o.ric[0] < '0' || o.ric[0] > '9' || *end != '\0' || errno != 0 || ric > 2097151) {
      Error("registry: not a RIC: '" + o.ric + "' (0 to 2097151)");
      return kTrouble;
    }
    o.filter.ric = ric;
  }
  if (!o.state.empty()) {
    o.filter.state = zlink::AddressStateFromName(o.state);
    if (!o.filter.state) {
      Error("registry: no such state: '" + o.state + "' (one of: " + StateNames() + ")");
      return kTrouble;
    }
  }
  std::string path = o.registry;
  if (path.empty()) {
    std::string why;
    path = zlink::DefaultRegistryPath(zlink::FindJournal(), &why);
    if (path.empty()) {
      Error("registry: " + why + " with --registry");
      return kTrouble;
    }
    // The bench's registry before its first batch: no addresses, which is no fault.
    struct stat st {};
    // Only a missing default file counts as an empty registry. Other stat failures go on to
    // OpenRegistry, and so does a path given with --registry, which is not looked at here.
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT) {
      Error(path + ": not made yet, so no addresses");
      return kOk;
    }
  }
  std::string error;
  const std::unique_ptr<zlink::Registry> registry = zlink::OpenRegistry(path, zlink::RegistryAccess::kReadOnly, &error);
  // The rows are gathered before anything is printed, so a listing that fails halfway leaves
  // standard output empty and reports only the error.
  std::vector<zlink::RegistryAddress> found;
  if (registry == nullptr ||
      !registry->List(o.filter, [&found](const zlink::RegistryAddress& a) { found.push_back(a); }, &error)) {
    Error(error);
    return kTrouble;
  }
  if (o.json) {
    for (const zlink::RegistryAddress& a : found) {
      // ordered_json keeps the keys in the order written here; the plain json type would sort them
      // by name.
      nlohmann::ordered_json line = {{"ric", a.ric},         {"state", zlink::AddressStateName(a.state)},
                                     {"serial", a.serial},   {"batch", a.batch},
                                     {"port", a.port},       {"reserved", a.reserved},
                                     {"updated", a.updated}};
      // An indent of -1 keeps each object on one line. The replace handler puts a replacement
      // character where text is not valid UTF-8; the default handler would throw and end the
      // listing.
      std::printf("%s\n", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }
    return kOk;
  }
  if (o.csv) {
    // The header is printed even when no address was found, so a reader of the table still gets
    // its columns.
    std::fputs(companion::CsvLine(kColumns).c_str(), stdout);
    for (const zlink::RegistryAddress& a : found) std::fputs(companion::CsvLine(Cells(a)).c_str(), stdout);
    return kOk;
  }
  // Columns as wide as their widest cell, two blanks apart; the last one unpadded.
  std::vector<std::size_t> width;
  // Starting from the headers gives each column a width even with no rows, and keeps every width
  // at least as large as its header.
  for (const std::string& c : kColumns) width.push_back(c.size());
  for (const zlink::RegistryAddress& a : found) {
    const std::vector<std::string> cells = Cells(a);
    for (std::size_t i = 0; i < cells.size(); ++i) width[i] = std::max(width[i], cells[i].size());
  }
  const auto print = [&width](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      line += cells[i];
      // The subtraction is unsigned, so a cell wider than its column would wrap to a huge count;
      // the pass above over the headers and all rows rules that out. With a seven-digit RIC in the
      // list the width is 7, and the header "RIC" gets 7 - 3 + 2 = 6 blanks.
      if (i + 1 < cells.size()) line += std::string(width[i] - cells[i].size() + 2, ' ');
    }
    std::printf("%s\n", line.c_str());
  };
  print(kColumns);
  for (const zlink::RegistryAddress& a : found) print(Cells(a));
  return kOk;
}

Runner Declare(CLI::App& app) {
  // CLI11 keeps references to these fields and fills them when it parses, after Declare has
  // returned. The returned runner holds a share of the struct, which keeps it alive until Run
  // copies it.
  auto o = std::make_shared<Options>();
  app.add_option("--registry", o->registry);
  app.add_option("--batch", o->filter.batch);
  app.add_option("--serial", o->filter.serial);
  app.add_option("--ric", o->ric);
  app.add_option("--state", o->state);
  app.add_flag("--unsettled", o->filter.unsettled);
  app.add_flag("--json", o->json);
  app.add_flag("--csv", o->csv);
  return [o](const Operands&) { return Run(*o); };
}

}  // namespace

const Command kRegistryCommand = {
    "registry",
    "registry [OPTIONS]",
    "the station's addresses",
    "Lists the addresses of the station's registry, one line each under a header, by RIC: RIC,\n"
    "state, the pager's serial number, batch, port, and when it was reserved and last changed.\n"
    "A state is reserved (taken for a pager, nothing known written), used (the pager verified\n"
    "with it), released (nothing was written: free again) or unknown (writes were made and not\n"
    "verified, until that pager is read again). Without --registry, the registry is\n"
    "registry.sqlite3 beside the journal (see 'journal --help'), not there before the first\n"
    "batch: that is told, with no addresses and status 0. Nothing in it is changed.\n"
    "  --registry PATH   the registry file\n"
    "  --batch NAME      the addresses of one batch\n"
    "  --serial N        the addresses of the pager with serial number N\n"
    "  --ric N           the addresses of RIC N\n"
    "  --state NAME      reserved, used, released or unknown\n"
    "  --unsettled       those reserved or unknown: pagers to read again\n"
    "  --json            one JSON object a line: ric, state, serial, batch, port, reserved, updated\n"
    "  --csv             a CSV table with the header's columns\n"
    "Exit status: 0; 2 when the registry cannot be read or an option's value is wrong.\n",
    0, 0, Declare};

}  // namespace tool
