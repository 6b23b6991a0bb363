// zel830-tool registry: the station's addresses listed as a table, JSON lines or CSV, chosen by
// batch, serial number, RIC and state; the registry's default place beside the journal.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/registry/registry.h"
#include "tests/common/pg_server.h"
#include "tests/companion/tool_fixture.h"

namespace tooltest {
namespace {

class RegistryToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    setenv(zlink::kJournalVariable, "off", 1);
  }
  // Batch ward-1 (2007662-2007680): 2007662 used by pager 1000000001, 2007663 unknown (pager 2),
  // 2007672 reserved (pager 3), then released and taken by pager 4; batch ward-2 (500-510): 500
  // used by pager 1000000001 too.
  void Fill(const std::string& path) {
    std::string error;
    auto r = zlink::OpenRegistry(path, zlink::RegistryAccess::kCreate, &error);
    ASSERT_NE(r, nullptr) << error;
    zlink::RegistryBatch b, got;
    bool resumed = false;
    b.name = "ward-1";
    b.templateChecksum = "1F2E";
    b.ricFrom = 2007662;
    b.ricTo = 2007680;
    ASSERT_TRUE(r->StartBatch(b, &got, &resumed, &error)) << error;
    b.name = "ward-2";
    b.ricFrom = 500;
    b.ricTo = 510;
    ASSERT_TRUE(r->StartBatch(b, &got, &resumed, &error)) << error;
    const auto one = r->ReserveNext("ward-1", "1000000001", "COM1");
    const auto two = r->ReserveNext("ward-1", "1000000002", "/dev/ttyUSB1");
    const auto three = r->ReserveNext("ward-1", "1000000003", "COM1");
    ASSERT_TRUE(r->MarkUsed(one.address.id, &error)) << error;
    ASSERT_TRUE(r->MarkUnknown(two.address.id, &error)) << error;
    ASSERT_TRUE(r->Release(three.address.id, &error)) << error;
    ASSERT_EQ(r->ReserveNext("ward-1", "1000000004", "COM2").address.ric, 2007672);
    const auto five = r->ReserveNext("ward-2", "1000000001", "COM1");
    ASSERT_TRUE(r->MarkUsed(five.address.id, &error)) << error;
  }
  // The first two cells (RIC and state) of each line after the header.
  static std::vector<std::string> RicsAndStates(const std::string& out) {
    std::vector<std::string> rows;
    std::istringstream in(out);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream cells(line);
      std::string ric, state;
      cells >> ric >> state;
      rows.push_back(ric + " " + state);
    }
    return rows;
  }
};

TEST_F(RegistryToolTest, ListsTheAddressesChosenUnderAHeader) {
  Fill("reg.sqlite3");
  struct Case {
    const char* options;
    std::vector<std::string> rows;
  } cases[] = {
      {"", {"500 used", "2007662 used", "2007663 unknown", "2007672 released", "2007672 reserved"}},
      {"--batch ward-2", {"500 used"}},
      {"--serial 1000000001", {"500 used", "2007662 used"}},
      {"--ric 2007672", {"2007672 released", "2007672 reserved"}},
      {"--state unknown", {"2007663 unknown"}},
      {"--unsettled", {"2007663 unknown", "2007672 reserved"}},
      {"--unsettled --serial 1000000004", {"2007672 reserved"}},
      {"--batch ward-3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const Result r = Tool(std::string("registry --registry reg.sqlite3 ") + c.options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')).substr(0, 5), "RIC  ");
    EXPECT_EQ(RicsAndStates(r.out), c.rows) << r.out;
  }
  // Readable columns: each cell starts where its header does.
  const Result r = Tool("registry --registry reg.sqlite3 --state unknown");
  std::istringstream in(r.out);
  std::string header, row;
  std::getline(in, header);
  std::getline(in, row);
  for (const char* column : {"STATE", "SERIAL", "BATCH", "PORT", "RESERVED", "UPDATED"}) {
    const std::size_t at = header.find(column);
    ASSERT_NE(at, std::string::npos) << header;
    EXPECT_NE(row[at], ' ') << column << "\n" << header << "\n" << row;
    EXPECT_EQ(row[at - 1], ' ') << column << "\n" << header << "\n" << row;
  }
  EXPECT_NE(row.find("1000000002  ward-1  /dev/ttyUSB1  "), std::string::npos) << row;
}

TEST_F(RegistryToolTest, ListsAsJsonLinesAndAsCsv) {
  Fill("reg.sqlite3");
  const Result json = Tool("registry --registry reg.sqlite3 --json --serial 1000000001");
  ASSERT_EQ(json.status, 0) << json.err;
  ASSERT_EQ(Lines(json.out), 2);
  const auto first = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
  EXPECT_EQ(first["ric"], 500);
  EXPECT_EQ(first["state"], "used");
  EXPECT_EQ(first["serial"], "1000000001");
  EXPECT_EQ(first["batch"], "ward-2");
  EXPECT_EQ(first["port"], "COM1");
  EXPECT_TRUE(first["reserved"].is_string());
  EXPECT_TRUE(first["updated"].is_string());
  const Result csv = Tool("registry --registry reg.sqlite3 --csv --unsettled");
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n') + 1), "RIC,STATE,SERIAL,BATCH,PORT,RESERVED,UPDATED\r\n");
  EXPECT_NE(csv.out.find("\r\n2007663,unknown,1000000002,ward-1,/dev/ttyUSB1,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find("\r\n2007672,reserved,1000000004,ward-1,COM2,"), std::string::npos) << csv.out;
  EXPECT_EQ(Lines(csv.out), 3);
}

TEST_F(RegistryToolTest, ListsFromAPostgresqlServerNamedByItsConnectionString) {
  ZEL_REQUIRE_PG_SERVER();
  auto& server = test_common::PgServer::Get();
  std::string error;
  const std::string where = server.NewDatabase("tool", &error);
  ASSERT_FALSE(where.empty()) << error;
  Fill(where);
  const std::string dbname = test_common::PgServer::DatabaseOf(where);
  for (const std::string& given :
       {"'" + where + "'", "'postgresql://zel830@/" + dbname + "?host=" + server.SocketDir() + "'"}) {
    SCOPED_TRACE(given);
    const Result r = Tool("registry --unsettled --registry " + given);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(RicsAndStates(r.out), (std::vector<std::string>{"2007663 unknown", "2007672 reserved"})) << r.out;
  }
  const Result gone = Tool("registry --registry '" + server.Conninfo(dbname + "x") + " password=Secret123'");
  EXPECT_EQ(gone.status, 2);
  EXPECT_NE(gone.err.find("zel830-tool: postgresql: host=" + server.SocketDir() + " dbname=" + dbname + "x user=zel830: "),
            std::string::npos)
      << gone.err;
  EXPECT_EQ(gone.err.find("Secret123"), std::string::npos) << gone.err;
}

// The tool's command line as ps shows it (/proc/PID/cmdline), once it has begun to connect.
TEST_F(RegistryToolTest, APasswordOnTheCommandLineIsBlankedOnceRead) {
  // A server that takes the connection and never answers, so the tool waits there.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size), 0);
  const std::string port = std::to_string(ntohs(at.sin_port));
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"registry", "--registry", "postgresql://station:Secret123@127.0.0.1:" + port + "/zel830?connect_timeout=20"}},
      {{"registry", "--registry=host=127.0.0.1 port=" + port + " dbname=zel830 password=Secret123"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<char*> argv = {const_cast<char*>(ZEL830_TOOL_PATH)};
      for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      freopen("err.txt", "w", stderr);
      execv(ZEL830_TOOL_PATH, argv.data());
      _exit(127);
    }
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(connection, 0);
    std::ifstream in("/proc/" + std::to_string(child) + "/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    close(connection);  // the server gone: the tool ends
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_NE(cmdline.find("registry"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find("Secret123"), std::string::npos) << cmdline;
    EXPECT_NE(cmdline.find("xxxxxxxx"), std::string::npos) << cmdline;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    const std::string err = Slurp("err.txt");
    EXPECT_NE(err.find("zel830-tool: postgresql: host=127.0.0.1 port=" + port + " dbname=zel830"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("Secret123"), std::string::npos) << err;
  }
  close(listener);
}

TEST_F(RegistryToolTest, TheDefaultRegistryIsBesideTheJournal) {
  setenv(zlink::kJournalVariable, (scratch_.Path() + "/bench.jsonl").c_str(), 1);
  const Result before = Tool("registry");
  EXPECT_EQ(before.status, 0);
  EXPECT_EQ(before.out, "");
  EXPECT_EQ(before.err, "zel830-tool: " + scratch_.Path() + "/registry.sqlite3: not made yet, so no addresses\n");
  EXPECT_NE(access("registry.sqlite3", F_OK), 0);  // a listing makes nothing
  Fill("registry.sqlite3");
  const Result after = Tool("registry --batch ward-2");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(RicsAndStates(after.out), std::vector<std::string>{"500 used"});
}

TEST_F(RegistryToolTest, WrongValuesAndRegistriesAreRefusedNamed) {
  Fill("reg.sqlite3");
  WriteFile("text.sqlite3", "these are not the tables you are looking for, nor any table at all\n");
  struct Case {
    const char* args;
    const char* told;
  } cases[] = {
      {"registry --registry reg.sqlite3 --state lost",
       "zel830-tool: registry: no such state: 'lost' (one of: reserved, used, released, unknown)\n"},
      {"registry --registry reg.sqlite3 --ric 12a", "zel830-tool: registry: not a RIC: '12a' (0 to 2097151)\n"},
      {"registry --registry reg.sqlite3 --ric 2097152", "zel830-tool: registry: not a RIC: '2097152' (0 to 2097151)\n"},
      {"registry --registry reg.sqlite3 --json --csv", "zel830-tool: registry: --json and --csv go one at a time\n"},
      {"registry", "zel830-tool: registry: the journal is off (ZEL830_JOURNAL=off), so there is no registry beside "
                   "it; name one with --registry\n"},
      {"registry --registry none.sqlite3", "zel830-tool: none.sqlite3: No such file or directory\n"},
      {"registry --registry text.sqlite3", "zel830-tool: text.sqlite3: file is not a database\n"},
      {"registry --registry reg.sqlite3 extra", "zel830-tool: registry: too many operands\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Tool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.told);
  }
  EXPECT_NE(access("none.sqlite3", F_OK), 0);
}

}  // namespace
}  // namespace tooltest
