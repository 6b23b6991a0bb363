/*
 * The constructor does all the work at the first Get: it finds the binaries, makes the directory,
 * forks the keeper and only then runs initdb and pg_ctl through the shell. A step that fails
 * leaves its reason in reason_ and up_ false. The keeper hangs on a pipe that nobody writes to, so
 * its closing, by Stop or by the death of the process, is the signal to clean up.
 */
#include "tests/common/pg_server.h"

#include <fcntl.h>
#include <glob.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace test_common {
namespace {

constexpr const char* kRole = "zel830";

// The newest version's bin directory of the Debian package, empty when none is installed.
std::string ServerBin() {
  glob_t g{};
  std::vector<std::string> found;
  if (glob("/usr/lib/postgresql/*/bin/pg_ctl", 0, nullptr, &g) == 0)
    for (std::size_t i = 0; i < g.gl_pathc; ++i) found.emplace_back(g.gl_pathv[i]);
  globfree(&g);
  if (found.empty()) return "";
  // Compared as numbers, since as text 9 would sort after 16; atoi stops at the first character
  // that is no digit.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    return std::atoi(a.c_str() + 20) < std::atoi(b.c_str() + 20);  // after "/usr/lib/postgresql/"
  });
  const std::string& newest = found.back();
  return newest.substr(0, newest.rfind('/'));
}

// The server goes with the test binary.
class Environment : public ::testing::Environment {
 public:
  void TearDown() override { PgServer::StopIfStarted(); }
};
::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

bool PgServer::Required() {
  const char* required = std::getenv("ZEL830_TEST_POSTGRESQL");
  return required != nullptr && std::string(required) == "required";
}

// The local static is built once, so a failed start is not tried again and later calls find the
// same reason.
PgServer& PgServer::Get() {
  static PgServer server;
  return server;
}

void PgServer::StopIfStarted() { Get().Stop(); }

PgServer::PgServer() {
  const std::string bin = ServerBin();
  if (bin.empty()) {
    reason_ = "no PostgreSQL server binaries (/usr/lib/postgresql/*/bin/pg_ctl): install the Debian package postgresql";
    return;
  }
  std::string templ = "/tmp/zel830_pg_XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) {
    reason_ = "no scratch directory for the server";
    return;
  }
  dir_ = templ;
  // The server refuses to run as root: as nobody then, owning the directory.
  std::string as;
  // mkdtemp makes the directory for its owner alone, so without the chown nobody could not enter
  // it.
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      reason_ = "running as root and no user nobody to run the server as";
      std::filesystem::remove_all(dir_);
      return;
    }
    as = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
         " --clear-groups ";
  }
  const std::string stop = as + bin + "/pg_ctl -D " + dir_ + "/data -m immediate stop >/dev/null 2>&1";
  // The keeper: waits for the end of this process (its pipe closes), then stops and removes.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {  // not to the server, which would keep it open
    reason_ = "no pipe for the server's keeper";
    return;
  }
  // Forked before initdb, so that a process dying halfway through the start still has its
  // directory removed.
  keeper_ = fork();
  if (keeper_ == 0) {
    // The keeper's own copy of the write end would keep the read below from ever seeing the end of
    // the pipe.
    close(fds[1]);
    // Out of the test's scratch directory, which may be gone by then.
    if (chdir("/") != 0) _exit(1);
    char c;
    while (read(fds[0], &c, 1) > 0) {
    }
    if (std::system(stop.c_str()) != 0) {
      // Not started, or gone already: the directory goes all the same.
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    // Not exit, which would run the exit handlers and flush the output buffers copied from the
    // test process.
    _exit(0);
  }
  close(fds[0]);
  keeperPipe_ = fds[1];
  const std::string init = as + bin + "/initdb -D " + dir_ + "/data -U " + kRole +
                           " -A trust -E UTF8 --no-sync --no-instructions >" + dir_ + "/initdb.log 2>&1";
  // With -w pg_ctl returns once the server takes connections, so up_ means it is ready; -F turns
  // fsync off, as the data need not survive.
  const std::string start = as + bin + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -s -o \"-k " +
                            dir_ + " -c listen_addresses='' -F\" start >" + dir_ + "/pg_ctl.log 2>&1";
  if (std::system(init.c_str()) != 0) {
    reason_ = "initdb failed, see " + dir_ + "/initdb.log";
    return;
  }
  if (std::system(start.c_str()) != 0) {
    reason_ = "pg_ctl start failed, see " + dir_ + "/server.log";
    return;
  }
  up_ = true;
}

void PgServer::Stop() {
  if (keeper_ <= 0) return;
  // Closed before the wait: the keeper ends only after this, and waitpid would otherwise block for
  // good.
  close(keeperPipe_);
  int status = 0;
  waitpid(keeper_, &status, 0);
  keeper_ = -1;
  up_ = false;
}

std::string PgServer::Conninfo(const std::string& dbname) const {
  return "host=" + dir_ + " dbname=" + dbname + " user=" + kRole;
}

// The string must hold "dbname=": "host=/tmp/d dbname=a_7_1 user=u" gives "a_7_1".
std::string PgServer::DatabaseOf(const std::string& conninfo) {
  const std::size_t from = conninfo.find("dbname=") + 7;
  return conninfo.substr(from, conninfo.find(' ', from) - from);
}

// Prefix "link" in process 4711 gives link_4711_1, then link_4711_2. The name goes unquoted into
// the SQL, where PostgreSQL folds it to lower case, but unchanged into the connection string, so
// the prefix must be a plain lower-case identifier.
std::string PgServer::NewDatabase(const std::string& prefix, std::string* error) {
  const std::string name = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  PGconn* admin = PQconnectdb(Conninfo("postgres").c_str());
  PGresult* r = PQexec(admin, ("CREATE DATABASE " + name).c_str());
  const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
  // Covers a failed connection too, whose result does not count as PGRES_COMMAND_OK; the text
  // belongs to the connection and is copied before PQfinish.
  if (!made) *error = PQerrorMessage(admin);
  PQclear(r);
  PQfinish(admin);
  return made ? Conninfo(name) : "";
}

}  // namespace test_common
