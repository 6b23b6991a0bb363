#include "link/registry/pg_registry.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "link/journal/journal_record.h"
#include "link/registry/registry_rules.h"
#include "link/registry/registry_rows.h"
#include "link/registry/registry_schema.h"

namespace zlink {
namespace {

// How often a transaction the server broke off for another's sake (a serialization failure, a
// deadlock) is begun again, and how often a reservation another station took first is looked
// for again, before the caller is told.
constexpr int kTransactionRetries = 8;
constexpr int kReserveRounds = 64;
// The server's wait for a connection when the user set none: a station must not hang on a dead host.
constexpr const char* kConnectTimeout = "10";
// Taken while the tables are looked for and made, so two first users make them once.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(830830001)";

// The options a message may name: where and as whom, nothing that could be a secret.
constexpr const char* kNamedOptions[] = {"host", "hostaddr", "port", "dbname", "user"};

std::string NameOf(const PQconninfoOption* options) {
  std::string name;
  for (const char* key : kNamedOptions)
    for (const PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o)
      if (o->val != nullptr && o->val[0] != '\0' && std::string(o->keyword) == key)
        name += (name.empty() ? "" : " ") + std::string(key) + "=" + o->val;
  return "postgresql:" + (name.empty() ? std::string(" (libpq's defaults)") : " " + name);
}

// A result, cleared when it goes.
class Result {
 public:
  explicit Result(PGresult* r = nullptr) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Result& operator=(Result&& o) noexcept {
    std::swap(r_, o.r_);
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool Ok() const {
    const ExecStatusType s = PQresultStatus(r_);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int column) const { return PQgetvalue(r_, row, column); }
  std::int64_t Int(int row, int column) const { return std::strtoll(PQgetvalue(r_, row, column), nullptr, 10); }
  std::string State() const {
    const char* s = PQresultErrorField(r_, PG_DIAG_SQLSTATE);
    return s == nullptr ? "" : s;
  }
  std::string Message() const {
    const char* s = PQresultErrorField(r_, PG_DIAG_MESSAGE_PRIMARY);
    return s == nullptr ? "" : s;
  }

 private:
  PGresult* r_;
};

// One row of a result, as the registry's rows are read.
struct Row {
  const Result& result;
  int row;
  std::int64_t Int(int column) const { return result.Int(row, column); }
  std::string Text(int column) const { return result.Text(row, column); }
};

// The connection, finished when it goes.
struct Connection {
  Connection() = default;
  ~Connection() { PQfinish(conn); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  PGconn* conn = nullptr;
};

std::string Num(std::int64_t n) { return std::to_string(n); }

// Whether the environment sets libpq a connect_timeout (PGCONNECT_TIMEOUT), as libpq reads it.
bool TimeoutFromEnvironment() {
  PQconninfoOption* defaults = PQconndefaults();
  bool set = false;
  for (const PQconninfoOption* o = defaults; o != nullptr && o->keyword != nullptr; ++o)
    if (std::string(o->keyword) == "connect_timeout") set = o->val != nullptr && o->val[0] != '\0';
  PQconninfoFree(defaults);
  return set;
}

class PostgresRegistry : public Registry {
 public:
  explicit PostgresRegistry(const std::string& where) : name_(PostgresConnectionName(where)) {}

  bool Open(const std::string& where, RegistryAccess access, std::string* error) {
    // The user's string comes last, so what it sets wins over these defaults.
    std::vector<const char*> keys = {"fallback_application_name"}, values = {"zel830"};
    if (!TimeoutFromEnvironment()) {
      keys.push_back("connect_timeout");
      values.push_back(kConnectTimeout);
    }
    keys.push_back("dbname");
    values.push_back(where.c_str());
    keys.push_back(nullptr);
    values.push_back(nullptr);
    c_.conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (c_.conn == nullptr) {
      *error = name_ + ": out of memory";
      return false;
    }
    if (PQstatus(c_.conn) != CONNECTION_OK) return ConnectionFailed(error);
    Rename();
    const auto schema = [this, access]() -> bool {
      if (access != RegistryAccess::kReadOnly && !Exec(kSchemaLock)) return false;
      Result mine, all;
      if (!Query("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"
                 " AND tablename = 'registry_version'", {}, &mine) ||
          !Query("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()", {}, &all))
        return false;
      if (mine.Int(0, 0) == 0) {
        if (all.Int(0, 0) != 0 || access == RegistryAccess::kReadOnly) {
          message_ = all.Int(0, 0) != 0 ? kNotARegistryOther : kNotARegistryEmpty;
          return false;
        }
        for (const std::string& sql : RegistrySchema("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"))
          if (!Exec(sql.c_str())) return false;
      }
      Result version;
      if (!Query("SELECT COALESCE(max(version), 0) FROM registry_version", {}, &version)) return false;
      message_ = RefusedSchemaVersion(version.Int(0, 0));
      return message_.empty();
    };
    if (access == RegistryAccess::kReadOnly) return Read(schema) || Fail(error);
    return Write(schema, error);
  }

  const std::string& Where() const override { return name_; }

  bool StartBatch(const RegistryBatch& wanted, RegistryBatch* batch, bool* resumed, std::string* error) override {
    return Write([&]() -> bool {
      std::optional<RegistryBatch> found;
      // Two stations starting one batch: the second waits for the first's row and takes it up.
      if (!Exec(kSchemaLock) || !LookUpBatch(wanted.name, &found)) return false;
      if (found) {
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
      Result id;
      if (!Query("INSERT INTO batches (name, template_checksum, ric_from, ric_to, options, created_at)"
                 " VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
                 {batch->name, batch->templateChecksum, Num(batch->ricFrom), Num(batch->ricTo), batch->options,
                  batch->created},
                 &id))
        return false;
      batch->id = id.Int(0, 0);
      *resumed = false;
      return true;
    }, error);
  }

  bool FindBatch(const std::string& name, std::optional<RegistryBatch>* batch, std::string* error) override {
    return Read([&] { return LookUpBatch(name, batch); }) || Fail(error);
  }

  // The lowest free address is looked for and inserted with ON CONFLICT DO NOTHING against the
  // index that holds a RIC once: a station that took it first (committed, or waited for) makes the
  // insert give no row, and the walk is made again on what is committed now. No lock but the
  // index entry's, and only for the insert; overlapping batches are kept apart as well.
  Reservation ReserveNext(const std::string& batchName, const std::string& serial, const std::string& port) override {
    Reservation r;
    bool exhausted = false;
    const bool done = Write([&]() -> bool {
      std::optional<RegistryBatch> batch;
      if (!LookUpBatch(batchName, &batch)) return false;
      if (!batch) {
        message_ = NoBatch(batchName);
        return false;
      }
      RegistryAddress& a = r.address;
      for (int round = 0; round < kReserveRounds; ++round) {
        Result held;
        if (!Query("SELECT ric FROM addresses WHERE state <> 'released' AND ric BETWEEN $1 AND $2 ORDER BY ric",
                   {Num(batch->ricFrom), Num(batch->ricTo)}, &held))
          return false;
        int row = 0;
        const std::optional<long> next = LowestFreeRic(batch->ricFrom, batch->ricTo, [&]() -> std::optional<long> {
          if (row >= held.Rows()) return std::nullopt;
          return static_cast<long>(held.Int(row++, 0));
        });
        if (!next) {
          exhausted = true;
          message_ = RangeExhausted(*batch);
          return false;
        }
        a.ric = *next;
        a.state = AddressState::kReserved;
        a.serial = serial;
        a.batch = batchName;
        a.port = port;
        a.reserved = a.updated = JournalTimeNow();
        Result id;
        if (!Query("INSERT INTO addresses (ric, state, serial, batch_id, port, attempt_id, reserved_at, updated_at)"
                   " VALUES ($1, 'reserved', $2, $3, $4, NULL, $5, $6)"
                   " ON CONFLICT (ric) WHERE state <> 'released' DO NOTHING RETURNING id",
                   {Num(a.ric), serial, Num(batch->id), port, a.reserved, a.updated}, &id))
          return false;
        if (id.Rows() == 1) {
          a.id = id.Int(0, 0);
          return true;
        }
      }
      message_ = "other stations took every address looked for, " + Num(kReserveRounds) + " times over";
      return false;
    }, &r.error);
    r.status = done ? ReserveStatus::kReserved : exhausted ? ReserveStatus::kExhausted : ReserveStatus::kFailed;
    return r;
  }

  bool Settle(const std::string& serial, long ricInPager, std::vector<RegistryAddress>* settled,
              std::string* error) override {
    std::vector<RegistryAddress> changed;
    const bool done = Write([&]() -> bool {
      changed.clear();
      Result open;
      if (!Query(std::string(kAddressColumns) +
                     " WHERE a.serial = $1 AND a.state IN ('reserved', 'unknown') ORDER BY a.id FOR UPDATE OF a",
                 {serial}, &open))
        return false;
      const std::string now = JournalTimeNow();
      for (int i = 0; i < open.Rows(); ++i) {
        RegistryAddress a = AddressFromRow(Row{open, i});
        a.state = SettledState(a, ricInPager);
        a.updated = now;
        if (!Query("UPDATE addresses SET state = $1, updated_at = $2 WHERE id = $3",
                   {AddressStateName(a.state), now, Num(a.id)}, nullptr))
          return false;
        changed.push_back(std::move(a));
      }
      return true;
    }, error);
    if (done && settled != nullptr) *settled = std::move(changed);
    return done;
  }

  bool List(const AddressFilter& filter, const std::function<void(const RegistryAddress&)>& each,
            std::string* error) override {
    std::string sql = kAddressColumns;
    std::vector<std::string> where, params;
    const auto match = [&](const char* column, std::string value) {
      params.push_back(std::move(value));
      where.push_back(std::string(column) + " = $" + Num(static_cast<std::int64_t>(params.size())));
    };
    if (!filter.batch.empty()) match("b.name", filter.batch);
    if (!filter.serial.empty()) match("a.serial", filter.serial);
    if (filter.ric >= 0) match("a.ric", Num(filter.ric));
    if (filter.state) match("a.state", AddressStateName(*filter.state));
    if (filter.unsettled) where.push_back("a.state IN ('reserved', 'unknown')");
    for (std::size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + where[i];
    sql += " ORDER BY a.ric, a.id";
    Result q;
    if (!Read([&] { return Query(sql, params, &q); })) return Fail(error);
    for (int i = 0; i < q.Rows(); ++i) each(AddressFromRow(Row{q, i}));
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
      Result id;
      if (!Query("INSERT INTO attempts (batch_id, address_id, port, serial, result, journal_id, duration_ms,"
                 " recorded_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
                 {Num(batch->id), Num(attempt->address), attempt->port, attempt->serial, attempt->result,
                  attempt->journalId, Num(attempt->durationMs), attempt->time},
                 &id))
        return false;
      attempt->id = id.Int(0, 0);
      if (attempt->address != 0) {
        Result updated;
        if (!Query("UPDATE addresses SET attempt_id = $1 WHERE id = $2 RETURNING id",
                   {Num(attempt->id), Num(attempt->address)}, &updated))
          return false;
        if (updated.Rows() == 0) {
          message_ = NoAddress(attempt->address);
          return false;
        }
      }
      return true;
    }, error);
  }

  bool ListAttempts(const std::string& batch, const std::function<void(const RegistryAttempt&)>& each,
                    std::string* error) override {
    Result q;
    if (!Read([&] {
          return Query(std::string(kAttemptColumns) + " WHERE $1 = '' OR b.name = $1 ORDER BY t.id", {batch}, &q);
        }))
      return Fail(error);
    for (int i = 0; i < q.Rows(); ++i) each(AttemptFromRow(Row{q, i}));
    return true;
  }

 private:
  // The name from what libpq made of the string and the environment, once connected.
  void Rename() {
    PQconninfoOption* options = PQconninfo(c_.conn);
    if (options == nullptr) return;
    name_ = NameOf(options);
    PQconninfoFree(options);
  }
  bool ConnectionFailed(std::string* error) {
    std::string why = PQerrorMessage(c_.conn);
    while (!why.empty() && std::isspace(static_cast<unsigned char>(why.back()))) why.pop_back();
    *error = name_ + ": " + why;
    return false;
  }
  // sql with params as text; *out (when given) takes the rows. false with the server's reason kept.
  bool Query(const std::string& sql, const std::vector<std::string>& params, Result* out) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    Result r(PQexecParams(c_.conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0));
    if (!r.Ok()) {
      state_ = r.State();
      message_ = r.Message();
      if (message_.empty()) {
        message_ = PQerrorMessage(c_.conn);
        while (!message_.empty() && std::isspace(static_cast<unsigned char>(message_.back()))) message_.pop_back();
      }
      return false;
    }
    if (out != nullptr) *out = std::move(r);
    return true;
  }
  bool Exec(const char* sql) { return Query(sql, {}, nullptr); }
  bool Fail(std::string* error) const {
    *error = name_ + ": " + message_;
    return false;
  }
  // A transaction the server broke off for another's sake, which may simply be begun again.
  bool Retry() const { return state_ == "40001" || state_ == "40P01"; }
  // A connection the server dropped is made again at the next call; the call it broke fails.
  void Reconnect() {
    if (PQstatus(c_.conn) == CONNECTION_BAD) PQreset(c_.conn);
  }

  template <typename Body>
  bool Transaction(const char* begin, const Body& body) {
    Reconnect();
    for (int attempt = 0;; ++attempt) {
      state_.clear();
      message_.clear();
      if (!Exec(begin)) {
        // Found dropped (the server restarted) before anything was sent: made again at once.
        if (attempt == 0 && PQstatus(c_.conn) == CONNECTION_BAD) {
          PQreset(c_.conn);
          if (PQstatus(c_.conn) == CONNECTION_OK) continue;
        }
      } else {
        if (body() && Exec("COMMIT")) return true;
        const std::string state = state_, message = message_;
        if (PQtransactionStatus(c_.conn) != PQTRANS_IDLE) Query("ROLLBACK", {}, nullptr);
        state_ = state;
        message_ = message;
      }
      if (!Retry() || attempt == kTransactionRetries) return false;
    }
  }
  // body in one short write transaction.
  template <typename Body>
  bool Write(const Body& body, std::string* error) {
    return Transaction("BEGIN", body) || Fail(error);
  }
  // body in one read-only transaction that sees one moment, so what it reads belongs together.
  template <typename Body>
  bool Read(const Body& body) {
    return Transaction("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", body);
  }

  bool LookUpBatch(const std::string& name, std::optional<RegistryBatch>* batch) {
    batch->reset();
    Result q;
    if (!Query(std::string(kBatchColumns) + " WHERE name = $1", {name}, &q)) return false;
    if (q.Rows() != 0) *batch = BatchFromRow(Row{q, 0});
    return true;
  }

  // The address to state `to`, when the rules let it go there (or already there); the row locked
  // for this short transaction, so two stations settling one address do it one after the other.
  bool Move(std::int64_t address, AddressState to, std::string* error) override {
    return Write([&]() -> bool {
      Result q;
      if (!Query(std::string(kAddressColumns) + " WHERE a.id = $1 FOR UPDATE OF a", {Num(address)}, &q)) return false;
      if (q.Rows() == 0) {
        message_ = NoAddress(address);
        return false;
      }
      const RegistryAddress a = AddressFromRow(Row{q, 0});
      if (a.state == to) return true;
      if (!MayBecome(a.state, to)) {
        message_ = RefusedMove(a, to);
        return false;
      }
      return Query("UPDATE addresses SET state = $1, updated_at = $2 WHERE id = $3",
                   {AddressStateName(to), JournalTimeNow(), Num(address)}, nullptr);
    }, error);
  }

  std::string name_;
  Connection c_;
  std::string state_;    // the SQLSTATE of the last failure
  std::string message_;  // why the last step failed
};

}  // namespace

bool IsPostgresConnection(const std::string& where) {
  if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0) return true;
  // key=value: a keyword of letters and underscores, then '='.
  std::size_t i = where.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  const std::size_t start = i;
  while (i < where.size() && (std::islower(static_cast<unsigned char>(where[i])) != 0 || where[i] == '_')) ++i;
  if (i == start) return false;
  while (i < where.size() && (where[i] == ' ' || where[i] == '\t')) ++i;
  return i < where.size() && where[i] == '=';
}

std::string PostgresConnectionName(const std::string& where) {
  char* why = nullptr;
  PQconninfoOption* options = PQconninfoParse(where.c_str(), &why);
  // libpq's reason may quote the string, so it is not repeated.
  PQfreemem(why);
  if (options == nullptr) return "postgresql: (a connection string libpq cannot read)";
  std::string name = NameOf(options);
  PQconninfoFree(options);
  return name;
}

bool ConnectionHasPassword(const std::string& where) {
  if (!IsPostgresConnection(where)) return false;
  char* why = nullptr;
  PQconninfoOption* options = PQconninfoParse(where.c_str(), &why);
  PQfreemem(why);
  // One libpq cannot read may hold a password all the same.
  bool has = options == nullptr;
  for (const PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o)
    if (std::string(o->keyword) == "password" && o->val != nullptr && o->val[0] != '\0') has = true;
  PQconninfoFree(options);
  return has;
}

std::unique_ptr<Registry> OpenPostgresRegistry(const std::string& where, RegistryAccess access, std::string* error) {
  auto registry = std::make_unique<PostgresRegistry>(where);
  if (!registry->Open(where, access, error)) return nullptr;
  return registry;
}

}  // namespace zlink
