/*
 * Keeps the registry in a SQLite file. Each public operation hands a lambda to Write or Read,
 * which wraps it in a transaction, runs it again when the database is busy, and turns a failure
 * into "PATH: reason". The lambda reports failure by returning false with message_ set, and with
 * code_ set too when SQLite itself failed; that code decides whether a retry is worthwhile.
 * Because a body may run more than once, it must reset what it collects. Open has to succeed
 * before any other operation is used.
 */
#include "link/registry/sqlite_registry.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "link/journal/journal_record.h"
#include "link/registry/registry_rules.h"
#include "link/registry/registry_rows.h"
#include "link/registry/registry_schema.h"

namespace zlink {
namespace {

// How often a transaction still busy after the wait is begun again before the caller is told.
constexpr int kBusyRetries = 3;

// A prepared statement, finalized when it goes; binds count from 1, columns from 0.
class Statement {
 public:
  // A failed prepare is not reported here: it stays in code_, the binds and Row then do nothing,
  // and Failed() shows it.
  Statement(sqlite3* db, const char* sql) : code_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, std::int64_t value) {
    // Once a step has failed, later binds are skipped, so code_ keeps the first error.
    if (Ok()) code_ = sqlite3_bind_int64(stmt_, i, value);
    return *this;
  }
  Statement& Bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because callers bind
    // temporaries such as std::string(AddressStateName(...)).
    if (Ok()) code_ = sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // true while a row is there; false at the end or on an error (Failed()).
  bool Row() {
    // After the last row code_ is SQLITE_DONE, so another call returns false here instead of
    // stepping the finished query again.
    if (!Ok()) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    code_ = rc == SQLITE_DONE ? SQLITE_DONE : rc;
    return false;
  }
  // Runs a statement that returns no row; true when it did.
  bool Run() {
    // A statement that does yield a row leaves code_ at SQLITE_OK, so Run returns false for it.
    Row();
    return code_ == SQLITE_DONE;
  }
  bool Failed() const { return code_ != SQLITE_OK && code_ != SQLITE_DONE && code_ != SQLITE_ROW; }
  int Code() const { return code_; }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    // NULL reads as an empty string. The text is copied because SQLite's pointer lasts only until
    // the next step or finalize.
    return text == nullptr ? "" : reinterpret_cast<const char*>(text);
  }

 private:
  bool Ok() const { return code_ == SQLITE_OK || code_ == SQLITE_ROW; }
  // Must stay declared before code_: members are initialized in this order, and the prepare that
  // yields code_ writes stmt_. The other way round, the nullptr would overwrite the prepared
  // statement.
  sqlite3_stmt* stmt_ = nullptr;
  int code_;
};

// The connection, closed when it goes.
struct Connection {
  Connection() = default;
  // sqlite3_close refuses while statements are unfinalized; the Statements here are locals of the
  // operations and are gone by then.
  ~Connection() { sqlite3_close(db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* db = nullptr;
};

class SqliteRegistry : public Registry {
 public:
  explicit SqliteRegistry(std::string path) : path_(std::move(path)) {}

  bool Open(RegistryAccess access, std::string* error) {
    // With SQLITE_OPEN_NOMUTEX SQLite does no locking of its own around the connection, so one
    // object must not be used by two threads at once.
    const int flags = (access == RegistryAccess::kReadOnly ? SQLITE_OPEN_READONLY
                                                           : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    if (access == RegistryAccess::kReadOnly) {
      struct stat st {};
      // Asked before SQLite opens the file, so that a missing registry is reported with the
      // system's own reason.
      if (stat(path_.c_str(), &st) != 0) {
        *error = path_ + ": " + std::strerror(errno);
        return false;
      }
    } else if (path_.find('/') != std::string::npos && !MakeParents(path_, error)) {
      return false;
    }
    // SQLite usually sets the handle even when the open fails; c_ holds it, so the message can be
    // read and the handle is still closed.
    if (sqlite3_open_v2(path_.c_str(), &c_.db, flags, nullptr) != SQLITE_OK) {
      *error = path_ + ": " + (c_.db != nullptr ? sqlite3_errmsg(c_.db) : "out of memory");
      return false;
    }
    sqlite3_busy_timeout(c_.db, kRegistryBusyMs);
    // Plain result codes are needed because Busy() compares with SQLITE_BUSY and SQLITE_LOCKED; an
    // extended code such as SQLITE_BUSY_SNAPSHOT would not match.
    sqlite3_extended_result_codes(c_.db, 0);
    if (!Exec("PRAGMA foreign_keys = ON")) return Fail(error);
    // Made in the transaction that looks for it, so two first users make it once.
    const auto schema = [this, access]() -> bool {
      Statement mine(c_.db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'registry_version'");
      Statement all(c_.db, "SELECT count(*) FROM sqlite_master");
      // A count gives a row even for an empty table, so no row means the query failed.
      if (!mine.Row() || !all.Row()) return Note(mine.Failed() ? mine : all);
      if (mine.Int(0) == 0) {
        // Tables are made only in a database that holds nothing at all; one with other tables but
        // no registry_version is refused and left as it was.
        if (all.Int(0) != 0 || access == RegistryAccess::kReadOnly) {
          message_ = all.Int(0) != 0 ? kNotARegistryOther : kNotARegistryEmpty;
          return false;
        }
        for (const std::string& sql : RegistrySchema("INTEGER PRIMARY KEY"))
          if (!Exec(sql.c_str())) return false;
      }
      Statement version(c_.db, "SELECT max(version) FROM registry_version");
      if (!version.Row()) return Note(version);
      // An empty refusal means the version is accepted, so message_ serves as the result too.
      message_ = RefusedSchemaVersion(version.Int(0));
      return message_.empty();
    };
    if (access == RegistryAccess::kReadOnly) {
      if (!Read(schema)) return Fail(error);
      return true;
    }
    return Write(schema, error);
  }

  const std::string& Where() const override { return path_; }

  bool StartBatch(const RegistryBatch& wanted, RegistryBatch* batch, bool* resumed, std::string* error) override {
    return Write([&]() -> bool {
      // Looking up and inserting share one write transaction: of two programs starting the same
      // name, the second finds the first one's row and resumes it.
      std::optional<RegistryBatch> found;
      if (!LookUpBatch(wanted.name, &found)) return false;
      if (found) {
        // A refusal by the rules leaves code_ at SQLITE_OK, so Write reports it at once instead of
        // trying again.
        message_ = RefusedResume(*found, wanted);
        if (!message_.empty()) return false;
        *batch = *found;
        *resumed = true;
        return true;
      }
      message_ = RefusedNewBatch(wanted);
      if (!message_.empty()) return false;
      *batch = wanted;
      batch->created = JournalTimeNow();
      Statement insert(c_.db,
                       "INSERT INTO batches (name, template_checksum, ric_from, ric_to, options, created_at)"
                       " VALUES (?, ?, ?, ?, ?, ?)");
      insert.Bind(1, batch->name).Bind(2, batch->templateChecksum).Bind(3, batch->ricFrom).Bind(4, batch->ricTo);
      insert.Bind(5, batch->options).Bind(6, batch->created);
      if (!insert.Run()) return Note(insert);
      // The id column is an INTEGER PRIMARY KEY, which in SQLite is the rowid itself.
      batch->id = sqlite3_last_insert_rowid(c_.db);
      *resumed = false;
      return true;
    }, error);
  }

  bool FindBatch(const std::string& name, std::optional<RegistryBatch>* batch, std::string* error) override {
    // A name that is not there is no failure: the call returns true with *batch empty.
    if (Read([&] { return LookUpBatch(name, batch); })) return true;
    return Fail(error);
  }

  Reservation ReserveNext(const std::string& batchName, const std::string& serial, const std::string& port) override {
    Reservation r;
    // Carries the reason out of the body, as Write only returns false for an exhausted range and a
    // database error alike.
    bool exhausted = false;
    const bool done = Write([&]() -> bool {
      std::optional<RegistryBatch> batch;
      if (!LookUpBatch(batchName, &batch)) return false;
      if (!batch) {
        message_ = NoBatch(batchName);
        return false;
      }
      // LowestFreeRic relies on this ascending order; unordered rows could make it pass over a
      // held RIC.
      Statement held(c_.db,
                     "SELECT ric FROM addresses WHERE state <> 'released' AND ric BETWEEN ? AND ? ORDER BY ric");
      held.Bind(1, batch->ricFrom).Bind(2, batch->ricTo);
      const std::optional<long> next = LowestFreeRic(batch->ricFrom, batch->ricTo, [&]() -> std::optional<long> {
        if (!held.Row()) return std::nullopt;
        return static_cast<long>(held.Int(0));
      });
      // The walk gets nullopt both at the end of the rows and on an error, so this comes before
      // next is used; rows cut short would make held addresses look free.
      if (held.Failed()) return Note(held);
      if (!next) {
        exhausted = true;
        message_ = RangeExhausted(*batch);
        return false;
      }
      // Filled before the insert, so the caller may rely on it only when the status is kReserved.
      RegistryAddress& a = r.address;
      a.ric = *next;
      a.state = AddressState::kReserved;
      a.serial = serial;
      a.batch = batchName;
      a.port = port;
      a.reserved = a.updated = JournalTimeNow();
      Statement insert(c_.db,
                       "INSERT INTO addresses (ric, state, serial, batch_id, port, attempt_id, reserved_at, updated_at)"
                       " VALUES (?, 'reserved', ?, ?, ?, NULL, ?, ?)");
      insert.Bind(1, a.ric).Bind(2, serial).Bind(3, batch->id).Bind(4, port).Bind(5, a.reserved).Bind(6, a.updated);
      if (!insert.Run()) return Note(insert);
      a.id = sqlite3_last_insert_rowid(c_.db);
      return true;
    }, &r.error);
    r.status = done ? ReserveStatus::kReserved : exhausted ? ReserveStatus::kExhausted : ReserveStatus::kFailed;
    return r;
  }

  bool Settle(const std::string& serial, long ricInPager, std::vector<RegistryAddress>* settled,
              std::string* error) override {
    std::vector<RegistryAddress> changed;
    const bool done = Write([&]() -> bool {
      // An earlier try that met a busy database may have left rows here.
      changed.clear();
      Statement open(c_.db, (std::string(kAddressColumns) +
                             " WHERE a.serial = ? AND a.state IN ('reserved', 'unknown') ORDER BY a.id").c_str());
      open.Bind(1, serial);
      while (open.Row()) changed.push_back(AddressFromRow(open));
      if (open.Failed()) return Note(open);
      const std::string now = JournalTimeNow();
      for (RegistryAddress& a : changed) {
        // For a pager with RIC 100 unknown and RIC 105 reserved that is read holding 105, 100
        // becomes released and 105 used.
        a.state = SettledState(a, ricInPager);
        a.updated = now;
        Statement update(c_.db, "UPDATE addresses SET state = ?, updated_at = ? WHERE id = ?");
        update.Bind(1, std::string(AddressStateName(a.state))).Bind(2, now).Bind(3, a.id);
        if (!update.Run()) return Note(update);
      }
      return true;
    }, error);
    // Handed over only after the commit, so *settled is left alone when the transaction fails.
    if (done && settled != nullptr) *settled = std::move(changed);
    return done;
  }

  bool List(const AddressFilter& filter, const std::function<void(const RegistryAddress&)>& each,
            std::string* error) override {
    // The conditions are added in the same order as the values are bound below, and both lists
    // must change together. A filter with batch and state gives "WHERE b.name = ? AND a.state =
    // ?", bound as 1 and 2.
    std::string sql = kAddressColumns;
    std::vector<std::string> where;
    if (!filter.batch.empty()) where.push_back("b.name = ?");
    if (!filter.serial.empty()) where.push_back("a.serial = ?");
    if (filter.ric >= 0) where.push_back("a.ric = ?");
    if (filter.state) where.push_back("a.state = ?");
    if (filter.unsettled) where.push_back("a.state IN ('reserved', 'unknown')");
    for (std::size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + where[i];
    sql += " ORDER BY a.ric, a.id";
    // Gathered first, so that each is handed on after the read has ended.
    std::vector<RegistryAddress> found;
    const bool read = Read([&]() -> bool {
      found.clear();
      Statement q(c_.db, sql.c_str());
      int i = 0;
      if (!filter.batch.empty()) q.Bind(++i, filter.batch);
      if (!filter.serial.empty()) q.Bind(++i, filter.serial);
      if (filter.ric >= 0) q.Bind(++i, static_cast<std::int64_t>(filter.ric));
      if (filter.state) q.Bind(++i, std::string(AddressStateName(*filter.state)));
      while (q.Row()) found.push_back(AddressFromRow(q));
      return !q.Failed() || Note(q);
    });
    if (!read) return Fail(error);
    // No statement or transaction is open by now, so the callback may call the registry again.
    for (const RegistryAddress& a : found) each(a);
    return true;
  }

  bool RecordAttempt(RegistryAttempt* attempt, std::string* error) override {
    return Write([&]() -> bool {
      std::optional<RegistryBatch> batch;
      if (!LookUpBatch(attempt->batch, &batch)) return false;
      if (!batch) {
        message_ = NoBatch(attempt->batch);
        return false;
      }
      if (attempt->time.empty()) attempt->time = JournalTimeNow();
      Statement insert(c_.db,
                       "INSERT INTO attempts (batch_id, address_id, port, serial, result, journal_id, duration_ms,"
                       " recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
      insert.Bind(1, batch->id).Bind(2, attempt->address).Bind(3, attempt->port).Bind(4, attempt->serial);
      insert.Bind(5, attempt->result).Bind(6, attempt->journalId).Bind(7, attempt->durationMs).Bind(8, attempt->time);
      if (!insert.Run()) return Note(insert);
      attempt->id = sqlite3_last_insert_rowid(c_.db);
      // Address 0 stands for none, so no address row is touched.
      if (attempt->address != 0) {
        Statement update(c_.db, "UPDATE addresses SET attempt_id = ? WHERE id = ?");
        update.Bind(1, attempt->id).Bind(2, attempt->address);
        if (!update.Run()) return Note(update);
        // No row changed means there is no such address; returning false rolls back the attempt
        // inserted above as well.
        if (sqlite3_changes(c_.db) == 0) {
          message_ = NoAddress(attempt->address);
          return false;
        }
      }
      return true;
    }, error);
  }

  bool ListAttempts(const std::string& batch, const std::function<void(const RegistryAttempt&)>& each,
                    std::string* error) override {
    std::vector<RegistryAttempt> found;
    const bool read = Read([&]() -> bool {
      found.clear();
      Statement q(c_.db, (std::string(kAttemptColumns) + " WHERE ? = '' OR b.name = ? ORDER BY t.id").c_str());
      // Bound twice, once for each placeholder; an empty name makes the first condition true and
      // so lists the attempts of every batch.
      q.Bind(1, batch).Bind(2, batch);
      while (q.Row()) found.push_back(AttemptFromRow(q));
      return !q.Failed() || Note(q);
    });
    if (!read) return Fail(error);
    for (const RegistryAttempt& t : found) each(t);
    return true;
  }

 private:
  // Keeps the database's reason for a failed statement.
  bool Note(const Statement& failed) {
    // Call this right after the failure: sqlite3_errmsg describes the connection's latest call,
    // and another one would replace the reason.
    code_ = failed.Code();
    message_ = sqlite3_errmsg(c_.db);
    return false;
  }
  bool Exec(const char* sql) {
    char* text = nullptr;
    // A success sets code_ to SQLITE_OK as well, so Busy() reflects the latest Exec or noted
    // statement.
    code_ = sqlite3_exec(c_.db, sql, nullptr, nullptr, &text);
    if (code_ == SQLITE_OK) return true;
    message_ = text != nullptr ? text : sqlite3_errmsg(c_.db);
    sqlite3_free(text);
    return false;
  }
  bool Fail(std::string* error) const {
    *error = path_ + ": " + message_;
    return false;
  }
  bool Busy() const { return code_ == SQLITE_BUSY || code_ == SQLITE_LOCKED; }

  // body in one write transaction, begun at once (BEGIN IMMEDIATE: no other writer can come in
  // between its reads and its writes), begun again when the database stays busy past the wait.
  template <typename Body>
  bool Write(const Body& body, std::string* error) {
    for (int attempt = 0;; ++attempt) {
      // Cleared for each try, or the busy code of the last one would make a refusal by the rules
      // look like a busy database.
      code_ = SQLITE_OK;
      message_.clear();
      if (Exec("BEGIN IMMEDIATE")) {
        // The body's statements are finalized when it returns, before the COMMIT. A COMMIT that
        // fails as busy leaves the transaction open, and the next line ends it.
        if (body() && Exec("COMMIT")) return true;
        // SQLite ends the transaction by itself on some errors, and autocommit is then on again.
        // This goes round Exec so that code_ and message_ keep the original failure.
        if (sqlite3_get_autocommit(c_.db) == 0) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      // Tries 0 to 3 make four in all, which is why the message counts kBusyRetries + 1 waits.
      if (!Busy() || attempt == kBusyRetries) {
        if (Busy()) message_ = "busy: another program has held the registry for over " +
                               std::to_string(kBusyRetries + 1) + " x " + std::to_string(kRegistryBusyMs / 1000) + " s";
        return Fail(error);
      }
    }
  }
  // body in one read transaction, so what it reads belongs together.
  template <typename Body>
  bool Read(const Body& body) {
    for (int attempt = 0;; ++attempt) {
      code_ = SQLITE_OK;
      message_.clear();
      // A plain BEGIN takes no lock until the first read, so readers do not queue for the write
      // lock as Write does.
      if (Exec("BEGIN")) {
        const bool done = body() && Exec("COMMIT");
        if (sqlite3_get_autocommit(c_.db) == 0) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (done) return true;
      }
      if (!Busy() || attempt == kBusyRetries) return false;
    }
  }

  bool LookUpBatch(const std::string& name, std::optional<RegistryBatch>* batch) {
    // Emptied first, so that a repeated body does not see the batch found by an earlier try.
    batch->reset();
    Statement q(c_.db, (std::string(kBatchColumns) + " WHERE name = ?").c_str());
    q.Bind(1, name);
    if (q.Row()) {
      *batch = BatchFromRow(q);
      return true;
    }
    return !q.Failed() || Note(q);
  }

  // The address to state `to`, when the rules let it go there (or already there).
  bool Move(std::int64_t address, AddressState to, std::string* error) override {
    return Write([&]() -> bool {
      Statement q(c_.db, (std::string(kAddressColumns) + " WHERE a.id = ?").c_str());
      q.Bind(1, address);
      if (!q.Row()) {
        if (q.Failed()) return Note(q);
        message_ = NoAddress(address);
        return false;
      }
      const RegistryAddress a = AddressFromRow(q);
      // Repeating a move succeeds without a write, so updated_at keeps the time of the first one.
      if (a.state == to) return true;
      if (!MayBecome(a.state, to)) {
        message_ = RefusedMove(a, to);
        return false;
      }
      Statement update(c_.db, "UPDATE addresses SET state = ?, updated_at = ? WHERE id = ?");
      update.Bind(1, std::string(AddressStateName(to))).Bind(2, JournalTimeNow()).Bind(3, address);
      return update.Run() || Note(update);
    }, error);
  }

  std::string path_;
  Connection c_;
  int code_ = SQLITE_OK;
  std::string message_;  // why the last step failed
};

}  // namespace

std::unique_ptr<Registry> OpenSqliteRegistry(const std::string& path, RegistryAccess access, std::string* error) {
  auto registry = std::make_unique<SqliteRegistry>(path);
  // On failure the object is destroyed here, which closes whatever connection Open had made.
  if (!registry->Open(access, error)) return nullptr;
  return registry;
}

}  // namespace zlink
