// The names of journal records. Every record gets an identifier when it is written, unique across
// benches, so that the journals of several benches can be put together and a record still named
// (`zel830-tool undo ID`). A record of an older journal that has none is named by its line.
#pragma once
#include <string>
#include <string_view>

namespace zlink {

// A new identifier, shaped as a UUID (8-4-4-4-12 lower-case hexadecimal digits, version 7): the
// milliseconds since the epoch first, so identifiers sort by time, then a hash of the host's name
// and random bytes, so two benches writing in the same millisecond still differ.
std::string NewJournalId();

// The identifier of a record written without one: a hash of its JSON line in the same shape
// (version 8), the same for the same line on every bench.
std::string DerivedJournalId(std::string_view line);

}  // namespace zlink
