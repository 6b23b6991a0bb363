// The station's registry: its batches, the addresses (RIC 1) it hands out and every attempt at a
// pager. One interface, kept by a database: SQLite by default, a file beside the journal, or a
// PostgreSQL server that several stations share. An address
// is reserved in one short transaction before a pager's first write and its outcome recorded in
// another, so no lock is ever held across a pager's programming; a RIC is reserved, used or unknown
// at most once in the whole registry (a unique index says so), while a released one may be
// reserved again.
//
// Every call answers at once with the database's own waiting aside (another writer's short
// transaction): false or a status, with *error (or .error) as "PATH: reason".
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/journal/journal_file.h"

namespace zlink {

// The version of the registry's tables this program makes and knows; one of a newer version is
// refused, named.
inline constexpr int kRegistrySchemaVersion = 1;
inline constexpr const char* kRegistryFileName = "registry.sqlite3";

// reserved: taken for a pager, nothing known written yet. used: the pager verified with it.
// released: nothing was written (free again). unknown: writes were made and not verified, until
// the pager is read again (Settle).
enum class AddressState { kReserved, kUsed, kReleased, kUnknown };
// "reserved", "used", "released", "unknown": the names the registry holds and lists.
const char* AddressStateName(AddressState state);
std::optional<AddressState> AddressStateFromName(std::string_view name);
inline bool IsUnsettled(AddressState state) {
  return state == AddressState::kReserved || state == AddressState::kUnknown;
}

struct RegistryBatch {
  std::int64_t id = 0;
  std::string name;
  std::string templateChecksum;  // whatever the station names its template by; compared as text
  long ricFrom = 0, ricTo = 0;   // RIC 1 range, both ends included
  std::string options;           // the station's options as it records them (free text)
  std::string created;           // UTC, as the journal keeps its times
};

struct RegistryAddress {
  std::int64_t id = 0;
  long ric = 0;
  AddressState state = AddressState::kReserved;
  std::string serial;  // the pager's serial number
  std::string batch;   // the batch's name
  std::string port;    // the socket that reserved it
  std::int64_t attempt = 0;  // the attempt recorded last for it, 0 none
  std::string reserved, updated;  // UTC
};

struct RegistryAttempt {
  std::int64_t id = 0;
  std::string batch;  // its name
  std::int64_t address = 0;  // the address the attempt used, 0 none (refused before one was reserved)
  std::string port, serial, result;
  std::string journalId;  // the journal record of the run, empty when none was written
  std::int64_t durationMs = 0;
  std::string time;  // UTC; set by RecordAttempt when empty
};

// Which addresses a listing takes; every field given must match.
struct AddressFilter {
  std::string batch, serial;
  long ric = -1;  // -1: any
  std::optional<AddressState> state;
  bool unsettled = false;  // reserved or unknown
};

enum class ReserveStatus {
  kReserved,   // address holds the new reservation
  kExhausted,  // no free address is left in the batch's range
  kFailed,     // error says why (no such batch, the database)
};
struct Reservation {
  ReserveStatus status = ReserveStatus::kFailed;
  RegistryAddress address;
  std::string error;
};

// How an open takes a registry that is not there yet.
enum class RegistryAccess {
  kCreate,    // made on first use, with its tables (and its directories at the standard place)
  kReadOnly,  // listing only: a missing registry is an error, nothing is changed
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Where it is, as messages name it.
  virtual const std::string& Where() const = 0;

  // Starts the batch named wanted.name or takes it up again: a batch of that name already there
  // must have the same template checksum and range, else it is refused, named. *batch is the batch
  // as recorded (its id and created time); *resumed tells whether it was there.
  virtual bool StartBatch(const RegistryBatch& wanted, RegistryBatch* batch, bool* resumed, std::string* error) = 0;
  virtual bool FindBatch(const std::string& name, std::optional<RegistryBatch>* batch, std::string* error) = 0;

  // Reserves the lowest address of the batch's range that the pager may hold (image's
  // AddressAllowed) and that no other address of the registry holds reserved, used or unknown,
  // in one transaction, for the pager with serial on port.
  virtual Reservation ReserveNext(const std::string& batch, const std::string& serial, const std::string& port) = 0;

  // The outcome of a reserved address (by its id): used after the pager verified, released when
  // nothing was written, unknown when writes were made and not verified. Refused, named, when the
  // address is not in a state that may go there (used and released are final).
  bool MarkUsed(std::int64_t address, std::string* error) { return Move(address, AddressState::kUsed, error); }
  bool Release(std::int64_t address, std::string* error) { return Move(address, AddressState::kReleased, error); }
  bool MarkUnknown(std::int64_t address, std::string* error) { return Move(address, AddressState::kUnknown, error); }
  // The one move behind the three, in one transaction.
  virtual bool Move(std::int64_t address, AddressState to, std::string* error) = 0;

  // The pager with serial read again, holding ricInPager as RIC 1: each of its reserved or unknown
  // addresses becomes used when it is that RIC, else released. *settled (when given) gets them as
  // they are now.
  virtual bool Settle(const std::string& serial, long ricInPager, std::vector<RegistryAddress>* settled,
                      std::string* error) = 0;

  // The addresses the filter takes, by RIC, then by the order they were reserved.
  virtual bool List(const AddressFilter& filter, const std::function<void(const RegistryAddress&)>& each,
                    std::string* error) = 0;
  // Is this pager in the registry: its addresses that are not released (in which batch, which RIC).
  bool FindSerial(const std::string& serial, std::vector<RegistryAddress>* held, std::string* error);
  // Those reserved or unknown: the pagers still to be settled.
  bool Unsettled(std::vector<RegistryAddress>* unsettled, std::string* error);

  // Records an attempt (attempt.id set); an attempt naming an address becomes that address's last.
  virtual bool RecordAttempt(RegistryAttempt* attempt, std::string* error) = 0;
  virtual bool ListAttempts(const std::string& batch, const std::function<void(const RegistryAttempt&)>& each,
                            std::string* error) = 0;
};

// The registry's default place: registry.sqlite3 in the journal's directory. Empty with *error when
// the journal is off or has no place (then a registry must be named).
std::string DefaultRegistryPath(const JournalLocation& journal, std::string* error);

// Opens the registry at where (a file path: SQLite; a libpq connection string or URI, postgresql://
// or key=value: a PostgreSQL server), making it as access allows; its schema version is checked. nullptr with *error when it cannot be opened or is not a registry this program knows.
std::unique_ptr<Registry> OpenRegistry(const std::string& where, RegistryAccess access, std::string* error);

}  // namespace zlink
