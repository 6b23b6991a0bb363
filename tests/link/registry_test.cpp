// The station's registry, each case on both its databases (a SQLite file, and a PostgreSQL server
// the test starts itself): the address states, the constraint that holds a RIC once, the refused
// ranges, a range used up, resuming a batch after a crash, the schema version, and two threads and
// two processes drawing on one range. Then what is each database's own: SQLite's files that are no
// registry, and a PostgreSQL connection's password, never named.
#include "link/registry/registry.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "image/address_rules.h"
#include "link/registry/pg_registry.h"
#include "tests/common/scratch_dir.h"
#include "tests/common/pg_server.h"

namespace {

using zlink::AddressState;
using zlink::Registry;
using zlink::RegistryAccess;
using zlink::ReserveStatus;

// One database the registry is kept in, as the tests reach it around the registry.
class Backend {
 public:
  virtual ~Backend() = default;
  // Where a new, empty registry named name goes.
  virtual std::string Fresh(const std::string& name) = 0;
  // Runs sql (one statement or several) on a connection of its own; false with *error.
  virtual bool Sql(const std::string& where, const std::string& sql, std::string* error) = 0;
  // Begins a transaction that runs sql and is never committed: the connection is left open for the
  // process to die with.
  virtual void BeginAndLeave(const std::string& where, const std::string& sql) = 0;
};

class SqliteBackend : public Backend {
 public:
  std::string Fresh(const std::string& name) override { return scratch_.Path() + "/" + name + ".sqlite3"; }
  bool Sql(const std::string& where, const std::string& sql, std::string* error) override {
    sqlite3* db = nullptr;
    if (sqlite3_open(where.c_str(), &db) != SQLITE_OK) return false;
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    *error = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
  }
  void BeginAndLeave(const std::string& where, const std::string& sql) override {
    sqlite3* db = nullptr;
    sqlite3_open(where.c_str(), &db);
    sqlite3_exec(db, ("BEGIN IMMEDIATE; " + sql).c_str(), nullptr, nullptr, nullptr);
  }

 private:
  test_common::ScratchCwd scratch_{"registry_test"};
};

class PostgresBackend : public Backend {
 public:
  std::string Fresh(const std::string& name) override {
    std::string error;
    const std::string where = test_common::PgServer::Get().NewDatabase(name, &error);
    EXPECT_FALSE(where.empty()) << error;
    return where;
  }
  bool Sql(const std::string& where, const std::string& sql, std::string* error) override {
    PGconn* c = PQconnectdb(where.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    *error = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return ok;
  }
  void BeginAndLeave(const std::string& where, const std::string& sql) override {
    PGconn* c = PQconnectdb(where.c_str());
    PQclear(PQexec(c, ("BEGIN; " + sql).c_str()));
  }
};

class RegistryTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql") {
      ZEL_REQUIRE_PG_SERVER();
      backend_ = std::make_unique<PostgresBackend>();
    } else {
      backend_ = std::make_unique<SqliteBackend>();
    }
    path_ = backend_->Fresh("registry");
    ASSERT_FALSE(path_.empty());
  }

  std::unique_ptr<Registry> Open(RegistryAccess access = RegistryAccess::kCreate) {
    std::string error;
    auto r = zlink::OpenRegistry(path_, access, &error);
    EXPECT_NE(r, nullptr) << error;
    return r;
  }
  zlink::RegistryBatch Batch(const std::string& name, long from, long to) {
    zlink::RegistryBatch b;
    b.name = name;
    b.templateChecksum = "A1B2";
    b.ricFrom = from;
    b.ricTo = to;
    b.options = "--retries 2";
    return b;
  }
  void Start(Registry& r, const zlink::RegistryBatch& b) {
    zlink::RegistryBatch got;
    bool resumed = true;
    std::string error;
    ASSERT_TRUE(r.StartBatch(b, &got, &resumed, &error)) << error;
  }
  // Runs sql on a connection of its own to the registry.
  void Sql(const std::string& sql) {
    std::string error;
    EXPECT_TRUE(backend_->Sql(path_, sql, &error)) << sql << ": " << error;
  }
  // Whether the database takes sql.
  bool Takes(const std::string& sql) {
    std::string error;
    return backend_->Sql(path_, sql, &error);
  }
  AddressState StateOf(Registry& r, std::int64_t id) {
    std::optional<AddressState> state;
    std::string error;
    EXPECT_TRUE(r.List({}, [&](const zlink::RegistryAddress& a) {
      if (a.id == id) state = a.state;
    }, &error)) << error;
    EXPECT_TRUE(state.has_value());
    return state.value_or(AddressState::kReleased);
  }

  std::unique_ptr<Backend> backend_;
  std::string path_;
};

TEST_P(RegistryTest, AddressStatesFollowTheOutcomeAndTheNextRead) {
  // R: release, U: used, K: unknown, S: settled holding its RIC, O: settled holding another.
  struct Case {
    const char* name;
    const char* steps;
    const char* refused;  // the steps refused, each '1' in its place
    AddressState end;
  } cases[] = {
      {"verified", "U", "0", AddressState::kUsed},
      {"failed before any write", "R", "0", AddressState::kReleased},
      {"failed after writes", "K", "0", AddressState::kUnknown},
      {"unknown, read again with its RIC", "KS", "00", AddressState::kUsed},
      {"unknown, read again with another", "KO", "00", AddressState::kReleased},
      {"reserved by a dead run, read again with its RIC", "S", "0", AddressState::kUsed},
      {"reserved by a dead run, read again with another", "O", "0", AddressState::kReleased},
      {"unknown verified later", "KU", "00", AddressState::kUsed},
      {"used stays used", "URK", "011", AddressState::kUsed},
      {"released stays released", "RUK", "011", AddressState::kReleased},
      {"used, read again with another: nothing to settle", "UO", "00", AddressState::kUsed},
  };
  auto r = Open();
  Start(*r, Batch("states", 1000, 1999));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string serial = "10000000" + std::to_string(10 + n++);
    const zlink::Reservation got = r->ReserveNext("states", serial, "COM1");
    ASSERT_EQ(got.status, ReserveStatus::kReserved) << got.error;
    EXPECT_EQ(got.address.state, AddressState::kReserved);
    for (std::size_t i = 0; c.steps[i] != '\0'; ++i) {
      std::string error;
      bool ok = false;
      std::vector<zlink::RegistryAddress> settled;
      switch (c.steps[i]) {
        case 'U': ok = r->MarkUsed(got.address.id, &error); break;
        case 'R': ok = r->Release(got.address.id, &error); break;
        case 'K': ok = r->MarkUnknown(got.address.id, &error); break;
        case 'S': ok = r->Settle(serial, got.address.ric, &settled, &error); break;
        case 'O': ok = r->Settle(serial, got.address.ric + 500, &settled, &error); break;
      }
      EXPECT_EQ(ok, c.refused[i] == '0') << "step " << c.steps[i] << ": " << error;
      if (!ok) {
        EXPECT_NE(error.find("cannot become"), std::string::npos) << error;
      }
    }
    EXPECT_EQ(StateOf(*r, got.address.id), c.end);
  }
}

TEST_P(RegistryTest, ReleasedAddressIsHandedOutAgainAndUnsettledOnesAreListed) {
  auto r = Open();
  Start(*r, Batch("again", 5000, 5009));
  const auto first = r->ReserveNext("again", "1", "COM1");
  const auto second = r->ReserveNext("again", "2", "COM2");
  ASSERT_EQ(first.address.ric, 5000);
  ASSERT_EQ(second.address.ric, 5001);
  std::string error;
  ASSERT_TRUE(r->Release(first.address.id, &error)) << error;
  ASSERT_TRUE(r->MarkUnknown(second.address.id, &error)) << error;
  const auto third = r->ReserveNext("again", "3", "COM1");
  EXPECT_EQ(third.address.ric, 5000);  // free again
  std::vector<zlink::RegistryAddress> open;
  ASSERT_TRUE(r->Unsettled(&open, &error)) << error;
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].ric, 5000);
  EXPECT_EQ(open[0].serial, "3");
  EXPECT_EQ(open[1].ric, 5001);
  EXPECT_EQ(open[1].state, AddressState::kUnknown);
  // Pager 3 read again holding nothing of ours: its reservation goes back.
  std::vector<zlink::RegistryAddress> settled;
  ASSERT_TRUE(r->Settle("3", 0, &settled, &error)) << error;
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(settled[0].state, AddressState::kReleased);
}

TEST_P(RegistryTest, RefusedAddressesAreSkippedAtTheirEdgesAndARangeRunsOut) {
  struct Case {
    long from, to;
    std::vector<long> handed;
  } cases[] = {
      {2007660, 2007675, {2007660, 2007661, 2007662, 2007663, 2007672, 2007673, 2007674, 2007675}},
      {2045055, 2045064, {2045055, 2045064}},
      {1, 10, {8, 9, 10}},
      {2007664, 2007671, {}},
      {2097150, 2097151, {2097150, 2097151}},
  };
  auto r = Open();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
    const std::string name = "edges" + std::to_string(n++);
    Start(*r, Batch(name, c.from, c.to));
    std::vector<long> handed;
    zlink::Reservation got;
    for (int i = 0; i < 20; ++i) {
      got = r->ReserveNext(name, "9" + std::to_string(i), "COM1");
      if (got.status != ReserveStatus::kReserved) break;
      EXPECT_TRUE(image::AddressAllowed(got.address.ric));
      handed.push_back(got.address.ric);
    }
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(got.status, ReserveStatus::kExhausted);
    EXPECT_NE(got.error.find("range " + std::to_string(c.from) + "-" + std::to_string(c.to) + " exhausted"),
              std::string::npos)
        << got.error;
  }
}

TEST_P(RegistryTest, BatchesOverlappingShareTheirAddressesOnce) {
  auto r = Open();
  Start(*r, Batch("ward-a", 100, 104));
  Start(*r, Batch("ward-b", 102, 106));
  std::set<long> seen;
  for (const char* batch : {"ward-a", "ward-b", "ward-a", "ward-b", "ward-a", "ward-b", "ward-b"}) {
    const auto got = r->ReserveNext(batch, "1", "COM1");
    ASSERT_EQ(got.status, ReserveStatus::kReserved) << got.error;
    EXPECT_TRUE(seen.insert(got.address.ric).second) << got.address.ric;
  }
  EXPECT_EQ(r->ReserveNext("ward-a", "1", "COM1").status, ReserveStatus::kExhausted);
  EXPECT_EQ(r->ReserveNext("ward-b", "1", "COM1").status, ReserveStatus::kExhausted);
}

TEST_P(RegistryTest, TheDatabaseItselfHoldsARicOnce) {
  { auto r = Open(); Start(*r, Batch("raw", 10, 20)); }
  const std::string insert =
      "INSERT INTO addresses (ric, state, serial, batch_id, port, reserved_at, updated_at) VALUES ";
  Sql(insert + "(10, 'used', 'a', 1, 'COM1', 't', 't')");
  Sql(insert + "(11, 'released', 'b', 1, 'COM1', 't', 't')");
  Sql(insert + "(11, 'released', 'c', 1, 'COM1', 't', 't')");  // released ones repeat
  for (const char* state : {"reserved", "used", "unknown"}) {
    SCOPED_TRACE(state);
    EXPECT_FALSE(Takes(insert + "(10, '" + state + "', 'd', 1, 'COM1', 't', 't')"));
  }
  EXPECT_TRUE(Takes(insert + "(11, 'reserved', 'e', 1, 'COM1', 't', 't')"));
  EXPECT_FALSE(Takes("UPDATE addresses SET state = 'reserved' WHERE serial = 'b'"));
  EXPECT_FALSE(Takes(insert + "(12, 'taken', 'f', 1, 'COM1', 't', 't')"));
  auto r = Open();
  const auto got = r->ReserveNext("raw", "g", "COM1");
  EXPECT_EQ(got.address.ric, 12);
}

TEST_P(RegistryTest, AfterACrashTheBatchResumesAndNoRicIsGivenTwice) {
  std::set<long> before;
  {
    auto r = Open();
    Start(*r, Batch("night", 3000, 3100));
    for (int i = 0; i < 3; ++i) before.insert(r->ReserveNext("night", "7" + std::to_string(i), "COM1").address.ric);
  }
  // A process killed in the middle of a reservation: the file keeps a transaction never committed.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto r = zlink::OpenRegistry(path_, RegistryAccess::kCreate, &error);
    if (r == nullptr || r->ReserveNext("night", "80", "COM2").status != ReserveStatus::kReserved) _exit(1);
    backend_->BeginAndLeave(path_,
                            "INSERT INTO addresses (ric, state, serial, batch_id, port, reserved_at,"
                            " updated_at) VALUES (3004, 'reserved', '81', 1, 'COM2', 't', 't')");
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  auto r = Open();
  zlink::RegistryBatch got;
  bool resumed = false;
  std::string error;
  ASSERT_TRUE(r->StartBatch(Batch("night", 3000, 3100), &got, &resumed, &error)) << error;
  EXPECT_TRUE(resumed);
  std::vector<zlink::RegistryAddress> held;
  ASSERT_TRUE(r->Unsettled(&held, &error)) << error;
  ASSERT_EQ(held.size(), 4u);  // the three, and the child's committed one; not its open one
  EXPECT_EQ(held.back().ric, 3003);
  EXPECT_EQ(held.back().serial, "80");
  const auto next = r->ReserveNext("night", "82", "COM1");
  EXPECT_EQ(next.address.ric, 3004);
  EXPECT_EQ(before, (std::set<long>{3000, 3001, 3002}));
}

TEST_P(RegistryTest, ABatchResumedWithAnotherTemplateOrRangeIsRefusedNamed) {
  auto r = Open();
  Start(*r, Batch("hospital", 2001000, 2001199));
  struct Case {
    const char* checksum;
    long from, to;
    const char* named;
  } cases[] = {
      {"FFFF", 2001000, 2001199, "not template FFFF and range 2001000-2001199"},
      {"A1B2", 2001000, 2001299, "not template A1B2 and range 2001000-2001299"},
      {"A1B2", 2000000, 2001199, "range 2001000-2001199, not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    zlink::RegistryBatch b = Batch("hospital", c.from, c.to), got;
    b.templateChecksum = c.checksum;
    bool resumed = false;
    std::string error;
    EXPECT_FALSE(r->StartBatch(b, &got, &resumed, &error));
    EXPECT_NE(error.find("batch hospital was started with template A1B2"), std::string::npos) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  for (const auto& [from, to] : {std::pair{0L, 10L}, std::pair{20L, 10L}, std::pair{10L, 2097152L}}) {
    zlink::RegistryBatch got;
    bool resumed = false;
    std::string error;
    EXPECT_FALSE(r->StartBatch(Batch("new", from, to), &got, &resumed, &error));
    EXPECT_NE(error.find("is no range of addresses"), std::string::npos) << error;
  }
  EXPECT_EQ(r->ReserveNext("never-started", "1", "COM1").status, ReserveStatus::kFailed);
}

TEST_P(RegistryTest, ListingsFilterByBatchSerialRicAndState) {
  auto r = Open();
  Start(*r, Batch("north", 100, 199));
  Start(*r, Batch("south", 200, 299));
  std::string error;
  const auto a = r->ReserveNext("north", "111", "COM1");  // 100 used
  const auto b = r->ReserveNext("north", "222", "COM2");  // 101 unknown
  const auto c = r->ReserveNext("south", "111", "COM1");  // 200 reserved
  ASSERT_TRUE(r->MarkUsed(a.address.id, &error)) << error;
  ASSERT_TRUE(r->MarkUnknown(b.address.id, &error)) << error;
  zlink::RegistryAttempt attempt;
  attempt.batch = "north";
  attempt.address = a.address.id;
  attempt.port = "COM1";
  attempt.serial = "111";
  attempt.result = "verified";
  attempt.journalId = "0194f0aa-0000";
  attempt.durationMs = 83000;
  ASSERT_TRUE(r->RecordAttempt(&attempt, &error)) << error;
  struct Case {
    zlink::AddressFilter filter;
    std::vector<long> rics;
  } cases[] = {
      {{}, {100, 101, 200}},
      {{"north", "", -1, std::nullopt, false}, {100, 101}},
      {{"", "111", -1, std::nullopt, false}, {100, 200}},
      {{"", "", 101, std::nullopt, false}, {101}},
      {{"", "", -1, AddressState::kUsed, false}, {100}},
      {{"", "", -1, std::nullopt, true}, {101, 200}},
      {{"south", "111", 200, AddressState::kReserved, true}, {200}},
      {{"south", "222", -1, std::nullopt, false}, {}},
  };
  for (const Case& k : cases) {
    std::vector<long> rics;
    ASSERT_TRUE(r->List(k.filter, [&](const zlink::RegistryAddress& x) { rics.push_back(x.ric); }, &error)) << error;
    EXPECT_EQ(rics, k.rics) << k.filter.batch << "/" << k.filter.serial << "/" << k.filter.ric;
  }
  std::vector<zlink::RegistryAddress> held;
  ASSERT_TRUE(r->FindSerial("111", &held, &error)) << error;
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].batch, "north");
  EXPECT_EQ(held[0].attempt, attempt.id);
  EXPECT_EQ(held[1].batch, "south");
  std::vector<zlink::RegistryAttempt> attempts;
  ASSERT_TRUE(r->ListAttempts("north", [&](const zlink::RegistryAttempt& t) { attempts.push_back(t); }, &error));
  ASSERT_EQ(attempts.size(), 1u);
  EXPECT_EQ(attempts[0].journalId, "0194f0aa-0000");
  EXPECT_EQ(attempts[0].durationMs, 83000);
  EXPECT_FALSE(attempts[0].time.empty());
  attempts.clear();
  ASSERT_TRUE(r->ListAttempts("south", [&](const zlink::RegistryAttempt& t) { attempts.push_back(t); }, &error));
  EXPECT_TRUE(attempts.empty());
}

TEST_P(RegistryTest, ARegistryOfANewerSchemaOrOfOtherTablesIsRefusedNamed) {
  std::string name;
  { auto r = Open(); ASSERT_NE(r, nullptr); name = r->Where(); }
  Sql("UPDATE registry_version SET version = 2");
  for (RegistryAccess mode : {RegistryAccess::kCreate, RegistryAccess::kReadOnly}) {
    std::string error;
    EXPECT_EQ(zlink::OpenRegistry(path_, mode, &error), nullptr);
    EXPECT_NE(error.find(name + ": the registry is of schema version 2, this program knows version 1"),
              std::string::npos)
        << error;
  }
  struct Case {
    const char* name;
    const char* sql;  // what the database holds before; nullptr: nothing
    RegistryAccess access;
    const char* told;
  } cases[] = {
      {"other", "CREATE TABLE invoices (n INTEGER)", RegistryAccess::kCreate,
       "not a registry (a database of other tables)"},
      {"otherread", "CREATE TABLE invoices (n INTEGER)", RegistryAccess::kReadOnly,
       "not a registry (a database of other tables)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string where = backend_->Fresh(c.name);
    std::string error;
    ASSERT_TRUE(backend_->Sql(where, c.sql, &error)) << error;
    EXPECT_EQ(zlink::OpenRegistry(where, c.access, &error), nullptr);
    EXPECT_NE(error.find(c.told), std::string::npos) << error;
    // Nothing was made beside the table that was there.
    EXPECT_FALSE(backend_->Sql(where, "SELECT * FROM registry_version", &error));
  }
}

TEST(SqliteRegistryTest, AFileThatIsNoRegistryIsRefusedNamed) {
  test_common::ScratchCwd scratch{"registry_test"};
  struct Case {
    const char* name;
    const char* contents;  // nullptr: not there
    RegistryAccess access;
    const char* told;
  } cases[] = {
      {"missing.sqlite3", nullptr, RegistryAccess::kReadOnly, "No such file or directory"},
      {"text.sqlite3", "not a database, some text that is long enough to be no header\n", RegistryAccess::kCreate,
       "file is not a database"},
      {"empty.sqlite3", "", RegistryAccess::kReadOnly, "not a registry (empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.contents != nullptr) std::ofstream(c.name) << c.contents;
    std::string error;
    EXPECT_EQ(zlink::OpenRegistry(c.name, c.access, &error), nullptr);
    EXPECT_NE(error.find(std::string(c.name) + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.told), std::string::npos) << error;
  }
  // The read-only open makes nothing.
  std::string error;
  EXPECT_EQ(zlink::OpenRegistry("missing.sqlite3", RegistryAccess::kReadOnly, &error), nullptr);
  EXPECT_NE(access("missing.sqlite3", F_OK), 0);
}

TEST(RegistryPlaceTest, TheDefaultPlaceIsBesideTheJournal) {
  struct Case {
    zlink::JournalLocation journal;
    const char* path;
    const char* told;
  } cases[] = {
      {{false, true, "/home/a/.local/state/zel830/journal.jsonl"}, "/home/a/.local/state/zel830/registry.sqlite3", ""},
      {{false, false, "/srv/bench/j.jsonl"}, "/srv/bench/registry.sqlite3", ""},
      {{false, false, "j.jsonl"}, "registry.sqlite3", ""},
      {{true, false, ""}, "", "the journal is off (ZEL830_JOURNAL=off)"},
      {{false, true, ""}, "", "no home directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(zlink::DefaultRegistryPath(c.journal, &error), c.path);
    EXPECT_NE(error.find(c.told), std::string::npos) << error;
  }
}

// Every reservation of n for one pager each, on the connection of its own.
std::vector<long> ReserveMany(const std::string& path, const std::string& port, int n) {
  std::vector<long> rics;
  std::string error;
  auto r = zlink::OpenRegistry(path, RegistryAccess::kCreate, &error);
  if (r == nullptr) return rics;
  for (int i = 0; i < n; ++i) {
    const auto got = r->ReserveNext("shared", port + "-" + std::to_string(i), port);
    if (got.status != ReserveStatus::kReserved) break;
    rics.push_back(got.address.ric);
  }
  return rics;
}

// The lowest n addresses of the range the pager may hold.
std::vector<long> FirstAllowed(long from, int n) {
  std::vector<long> rics;
  for (long ric = from; static_cast<int>(rics.size()) < n; ++ric)
    if (image::AddressAllowed(ric)) rics.push_back(ric);
  return rics;
}

TEST_P(RegistryTest, TwoThreadsDrawingOnOneRangeNeverGetOneRic) {
  { auto r = Open(); Start(*r, Batch("shared", 2007600, 2007900)); }
  std::vector<long> a, b;
  std::thread one([&] { a = ReserveMany(path_, "COM1", 100); });
  std::thread two([&] { b = ReserveMany(path_, "COM2", 100); });
  one.join();
  two.join();
  ASSERT_EQ(a.size(), 100u);
  ASSERT_EQ(b.size(), 100u);
  std::vector<long> all = a;
  all.insert(all.end(), b.begin(), b.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, FirstAllowed(2007600, 200));  // each once, none skipped, none refused
}

TEST_P(RegistryTest, TwoProcessesDrawingOnOneRangeNeverGetOneRic) {
  { auto r = Open(); Start(*r, Batch("shared", 2007600, 2007900)); }
  std::vector<long> all;
  std::vector<pid_t> children;
  std::vector<int> pipes;
  for (const char* port : {"COM1", "COM2"}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      const std::vector<long> rics = ReserveMany(path_, port, 100);
      const auto bytes = static_cast<ssize_t>(rics.size() * sizeof(long));
      _exit(write(fds[1], rics.data(), rics.size() * sizeof(long)) == bytes && rics.size() == 100 ? 0 : 1);
    }
    close(fds[1]);
    children.push_back(child);
    pipes.push_back(fds[0]);
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    long ric = 0;
    while (read(pipes[i], &ric, sizeof ric) == static_cast<ssize_t>(sizeof ric)) all.push_back(ric);
    close(pipes[i]);
    int status = -1;
    ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, FirstAllowed(2007600, 200));
  auto r = Open(RegistryAccess::kReadOnly);
  std::string error;
  std::set<std::string> serials;
  ASSERT_TRUE(r->List({}, [&](const zlink::RegistryAddress& x) { serials.insert(x.serial); }, &error)) << error;
  EXPECT_EQ(serials.size(), 200u);
}

TEST(PostgresRegistryTest, AServerIsNamedByAConnectionStringAndAFileByAnythingElse) {
  struct Case {
    const char* where;
    bool server;
  } cases[] = {
      {"postgresql://station@db.example/zel830", true},
      {"postgres:///zel830", true},
      {"host=/run/postgresql dbname=zel830", true},
      {"  dbname = zel830", true},
      {"service=bench", true},
      {"registry.sqlite3", false},
      {"/srv/bench/registry.sqlite3", false},
      {"./a=b.sqlite3", false},
      {"Host=x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(zlink::IsPostgresConnection(c.where), c.server) << c.where;
}

TEST(PostgresRegistryTest, AConnectionIsNamedWithoutItsPassword) {
  struct Case {
    const char* where;
    const char* name;
  } cases[] = {
      {"host=/run/db dbname=zel830 user=station password=Secret123", "postgresql: host=/run/db dbname=zel830 user=station"},
      {"postgresql://station:Secret123@db.example:5433/zel830?sslmode=require",
       "postgresql: host=db.example port=5433 dbname=zel830 user=station"},
      {"postgresql:///zel830?password=Secret123", "postgresql: dbname=zel830"},
      {"password=Secret123", "postgresql: (libpq's defaults)"},
      {"host=/run/db password='Secret123", "postgresql: (a connection string libpq cannot read)"},
      {"postgresql://station:Secret123@[::1", "postgresql: (a connection string libpq cannot read)"},
  };
  for (const Case& c : cases) EXPECT_EQ(zlink::PostgresConnectionName(c.where), c.name) << c.where;
}

TEST(PostgresRegistryTest, NoMessageOfTheServerNamesThePassword) {
  ZEL_REQUIRE_PG_SERVER();
  auto& server = test_common::PgServer::Get();
  std::string error;
  const std::string where = server.NewDatabase("secret", &error);
  ASSERT_FALSE(where.empty()) << error;
  const std::string dbname = test_common::PgServer::DatabaseOf(where);
  // The server takes any password over its socket (trust), so the open goes through with one.
  const std::string uri = "postgresql://zel830:Secret123@/" + dbname + "?host=" + server.SocketDir();
  auto r = zlink::OpenRegistry(uri, RegistryAccess::kCreate, &error);
  ASSERT_NE(r, nullptr) << error;
  EXPECT_EQ(r->Where(), "postgresql: host=" + server.SocketDir() + " port=5432 dbname=" + dbname + " user=zel830");
  zlink::RegistryBatch b, got;
  b.name = "ward";
  b.ricFrom = 10;
  b.ricTo = 5;
  bool resumed = false;
  EXPECT_FALSE(r->StartBatch(b, &got, &resumed, &error));
  EXPECT_NE(error.find(r->Where() + ": batch ward: 10-5 is no range"), std::string::npos) << error;
  EXPECT_EQ(error.find("Secret123"), std::string::npos) << error;
  struct Case {
    std::string where, told;
  } cases[] = {
      {server.Conninfo(dbname + "x") + " password=Secret123", "dbname=" + dbname + "x user=zel830: "},
      {"postgresql://zel830:Secret123@/" + dbname + "x?host=" + server.SocketDir(), "dbname=" + dbname + "x"},
      {"host=" + server.SocketDir() + "/none dbname=d password=Secret123", "host=" + server.SocketDir() + "/none"},
      {"host=/x password='Secret123", "a connection string libpq cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    EXPECT_EQ(zlink::OpenRegistry(c.where, RegistryAccess::kCreate, &error), nullptr);
    EXPECT_NE(error.find(c.told), std::string::npos) << error;
    EXPECT_EQ(error.find("Secret123"), std::string::npos) << error;
  }
}

TEST(PostgresRegistryTest, AConnectionTheServerDroppedIsMadeAgain) {
  ZEL_REQUIRE_PG_SERVER();
  auto& server = test_common::PgServer::Get();
  std::string error;
  const std::string where = server.NewDatabase("dropped", &error);
  ASSERT_FALSE(where.empty()) << error;
  auto r = zlink::OpenRegistry(where, RegistryAccess::kCreate, &error);
  ASSERT_NE(r, nullptr) << error;
  zlink::RegistryBatch b, got;
  b.name = "ward";
  b.ricFrom = 100;
  b.ricTo = 200;
  bool resumed = false;
  ASSERT_TRUE(r->StartBatch(b, &got, &resumed, &error)) << error;
  const std::string dbname = test_common::PgServer::DatabaseOf(where);
  const std::string drop = "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + dbname +
                           "' AND application_name = 'zel830'";
  for (long ric : {100L, 101L}) {
    SCOPED_TRACE(ric);
    PGconn* admin = PQconnectdb(server.Conninfo(dbname).c_str());
    PGresult* killed = PQexec(admin, drop.c_str());
    ASSERT_EQ(PQresultStatus(killed), PGRES_TUPLES_OK) << PQerrorMessage(admin);
    EXPECT_EQ(PQntuples(killed), 1);
    PQclear(killed);
    PQfinish(admin);
    const auto next = r->ReserveNext("ward", "7" + std::to_string(ric), "COM1");
    EXPECT_EQ(next.status, ReserveStatus::kReserved) << next.error;
    EXPECT_EQ(next.address.ric, ric);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegistryTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& backend) { return backend.param; });

}  // namespace
