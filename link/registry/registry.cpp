/*
 * Maps address states to their stored names and back, builds two lookups on the virtual List, and
 * picks the database behind a registry. FindSerial and Unsettled only set a filter and collect
 * what List hands them, so either backend serves them. OpenRegistry chooses by the form of the
 * string, before anything is opened.
 */
#include "link/registry/registry.h"

#include "link/registry/pg_registry.h"
#include "link/registry/sqlite_registry.h"

namespace zlink {
namespace {

struct StateName {
  AddressState state;
  const char* name;
};
// Both lookups walk this table, so a state added to the enum needs a row here, else it is named
// "?".
constexpr StateName kStateNames[] = {
    {AddressState::kReserved, "reserved"},
    {AddressState::kUsed, "used"},
    {AddressState::kReleased, "released"},
    {AddressState::kUnknown, "unknown"},
};

}  // namespace

const char* AddressStateName(AddressState state) {
  for (const auto& row : kStateNames)
    if (row.state == state) return row.name;
  return "?";
}

std::optional<AddressState> AddressStateFromName(std::string_view name) {
  for (const auto& row : kStateNames)
    if (name == row.name) return row.state;
  return std::nullopt;
}

bool Registry::FindSerial(const std::string& serial, std::vector<RegistryAddress>* held, std::string* error) {
  held->clear();
  AddressFilter filter;
  filter.serial = serial;
  return List(filter, [held](const RegistryAddress& a) {
    // The filter has no term for "held", so released rows are dropped here while used ones stay.
    if (a.state != AddressState::kReleased) held->push_back(a);
  }, error);
}

bool Registry::Unsettled(std::vector<RegistryAddress>* unsettled, std::string* error) {
  unsettled->clear();
  AddressFilter filter;
  filter.unsettled = true;
  return List(filter, [unsettled](const RegistryAddress& a) { unsettled->push_back(a); }, error);
}

std::string DefaultRegistryPath(const JournalLocation& journal, std::string* error) {
  if (journal.off) {
    *error = std::string("the journal is off (") + kJournalVariable + "=off), so there is no registry beside it; name one";
    return "";
  }
  if (journal.path.empty()) {
    *error = "no home directory, so no registry beside the journal; name one";
    return "";
  }
  const std::size_t slash = journal.path.rfind('/');
  // Keeps the slash: "/a/b/log" leads to "/a/b/registry.sqlite3", a path without one to the bare
  // file name.
  const std::string dir = slash == std::string::npos ? "" : journal.path.substr(0, slash + 1);
  return dir + kRegistryFileName;
}

std::unique_ptr<Registry> OpenRegistry(const std::string& where, RegistryAccess access, std::string* error) {
  if (IsPostgresConnection(where)) return OpenPostgresRegistry(where, access, error);
  return OpenSqliteRegistry(where, access, error);
}

}  // namespace zlink
