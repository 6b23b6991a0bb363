// A PostgreSQL server of the test's own: the Debian package's initdb and pg_ctl in a scratch
// directory, listening only on a Unix socket there, run as nobody when the test runs as root.
// Started on first use, one per test binary; a keeper process stops it (pg_ctl stop -m immediate)
// and removes the directory when the test process ends, however it ends.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

// In a test: goes on when the server is up; else skips the test with the reason, or fails it where
// the server is required (CI: ZEL830_TEST_POSTGRESQL=required).
#define ZEL_REQUIRE_PG_SERVER()                                                            \
  do {                                                                                     \
    const auto& zel_pg = test_common::PgServer::Get();                                     \
    if (zel_pg.Up()) break;                                                                \
    if (test_common::PgServer::Required()) FAIL() << zel_pg.Reason();                      \
    GTEST_SKIP() << zel_pg.Reason();                                                       \
  } while (false)

namespace test_common {

class PgServer {
 public:
  // The one server of this process, started when first asked for.
  static PgServer& Get();
  // Stops it, when it was started (the test binary's end, through a gtest Environment).
  static void StopIfStarted();
  // Whether a test must fail rather than skip when there is no server.
  static bool Required();

  bool Up() const { return up_; }
  // Why it is not up: no server binaries here, or how the start failed.
  const std::string& Reason() const { return reason_; }
  // A new, empty database; its connection string ("host=DIR dbname=NAME user=ROLE").
  std::string NewDatabase(const std::string& prefix, std::string* error);
  // The connection string of a database of it, and the database a connection string of it names.
  std::string Conninfo(const std::string& dbname) const;
  static std::string DatabaseOf(const std::string& conninfo);
  const std::string& SocketDir() const { return dir_; }

 private:
  PgServer();
  void Stop();
  bool up_ = false;
  std::string reason_, dir_;
  int keeperPipe_ = -1;
  pid_t keeper_ = -1;
  int databases_ = 0;
};

}  // namespace test_common
