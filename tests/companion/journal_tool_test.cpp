// zel830-tool journal for a fleet: the journals of several benches read together, records chosen
// by time, operation, result, file and serial number, and the fleet as it stands.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <string>
#include <vector>

#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "tests/common/resident_memory.h"
#include "tests/companion/tool_fixture.h"

namespace tooltest {
namespace {

// Journals are written line by line with the link library's own functions, then read back through
// the tool's journal command, as text or JSON. Record fills a record, Append serialises it onto a
// file, and TwoBenches lays down five records in one.jsonl and two.jsonl that the tests select
// from. TwoBenches has to run before the tool and just once per test, since a second call would
// append the same records again.
class JournalToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The tool is started through std::system and inherits this environment. The last argument
    // replaces a value already set by whoever runs the tests.
    setenv(zlink::kJournalVariable, "off", 1);
  }
  // Addresses 2 to 4 are always unused here, and the failure fields are left for the caller to
  // fill in.
  static zlink::JournalRecord Record(const char* id, const char* time, const char* operation, const char* serial,
                                     const char* ric1, const char* result, const char* file) {
    zlink::JournalRecord r;
    r.id = id;
    r.time = time;
    r.operation = operation;
    r.serial = serial;
    r.rics = {ric1, "0000000", "0000000", "0000000"};
    r.language = 0;
    r.languageName = "English";
    r.file = file;
    r.result = result;
    return r;
  }
  static void Append(const std::string& path, const zlink::JournalRecord& r) {
    zlink::JournalLocation where;
    where.path = path;
    std::string error;
    // A failed ASSERT returns from this helper only; the calling test goes on with the record
    // missing.
    ASSERT_TRUE(zlink::AppendJournalLine(where, zlink::JournalLine(r), &error)) << error;
  }
  // Bench one: a Block Program of three pagers, then a run on the second that failed to verify.
  // Bench two, later: the first pager given another address.
  void TwoBenches() {
    Append("one.jsonl", Record("id-1", "2026-12-24T09:00:01Z", "Block Program", "1000000001", "0011501", "verified",
                               "/jobs/BATCH.830"));
    Append("one.jsonl", Record("id-2", "2026-12-24T09:00:40Z", "Block Program", "1000000002", "0011502", "verified",
                               "/jobs/BATCH.830"));
    Append("one.jsonl", Record("id-3", "2026-12-24T09:01:20Z", "Block Program", "1000000003", "0011503", "verified",
                               "/jobs/BATCH.830"));
    // This record is later than id-2 for the same pager but failed, so its address 0099999 must
    // not replace 0011502 in the fleet listing.
    zlink::JournalRecord failed = Record("id-4", "2026-12-24T10:30:00Z", "Program options & RIC func", "1000000002",
                                         "0099999", "failed", "SPARE.830");
    failed.detail = "did not verify";
    failed.failedBlocks = {0};
    Append("one.jsonl", failed);
    // It shares its serial number with id-1 and is two days later, which lets the tests see one
    // journal override another.
    Append("two.jsonl", Record("id-5", "2026-12-26T08:00:00Z", "Program options & RIC func", "1000000001", "0022222",
                               "verified", "SPARE.830"));
  }
};

TEST_F(JournalToolTest, LatestGivesEachPagerWithItsLastVerifiedAddresses) {
  TwoBenches();
  const Result one = Tool("journal --latest one.jsonl");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out,
            "1000000001  0011501 0000000 0000000 0000000  English  /jobs/BATCH.830  2026-12-24T09:00:01Z\n"
            "1000000002  0011502 0000000 0000000 0000000  English  /jobs/BATCH.830  2026-12-24T09:00:40Z\n"
            "1000000003  0011503 0000000 0000000 0000000  English  /jobs/BATCH.830  2026-12-24T09:01:20Z\n");
  // Both benches, in either order: the later record wins by its time.
  for (const char* order : {"one.jsonl two.jsonl", "two.jsonl one.jsonl"}) {
    SCOPED_TRACE(order);
    const Result both = Tool(std::string("journal --latest ") + order);
    EXPECT_EQ(both.status, 0) << both.err;
    // Only the first line is cut out and compared, as that is the pager both journals know. The
    // count of three shows that it is not listed twice.
    EXPECT_EQ(both.out.substr(0, both.out.find('\n') + 1),
              "1000000001  0022222 0000000 0000000 0000000  English  SPARE.830  2026-12-26T08:00:00Z\n");
    EXPECT_EQ(Lines(both.out), 3);
  }
  // The fleet as it stood at the end of the first day.
  EXPECT_EQ(Tool("journal --latest --until 2026-12-24 one.jsonl two.jsonl").out, one.out);
  const Result json = Tool("journal --latest --json one.jsonl");
  // A search backwards from position 0 can match only at the start, so this tests the beginning of
  // the output: the chosen record is printed whole, identifier first.
  EXPECT_EQ(json.out.rfind("{\"id\":\"id-1\",\"time\":\"2026-12-24T09:00:01Z\"", 0), 0u) << json.out;
  EXPECT_EQ(Lines(json.out), 3);
}

TEST_F(JournalToolTest, QueriesChooseRecordsFromSeveralJournals) {
  TwoBenches();
  // JOB.830 in /bench, named by the tool as given and by the screen as typed ("job"): both
  // records name the file as found, with its whole path.
  for (const char* id : {"id-6", "id-7"}) {
    zlink::JournalRecord job = Record(id, "2026-12-27T08:00:00Z", "Program options & RIC func", "1000000004",
                                      "0033333", "aborted", "JOB.830");
    job.path = "/bench/JOB.830";
    Append("two.jsonl", job);
  }
  // Concatenated journals tell their records apart by identifier.
  WriteFile("all.jsonl", Slurp("one.jsonl") + Slurp("two.jsonl"));
  const struct {
    const char* options;
    const char* ids;  // the records chosen, in the order read
  } cases[] = {
      {"", "id-1 id-2 id-3 id-4 id-5 id-6 id-7"},
      {"--since 2026-12-24T09:00:40", "id-2 id-3 id-4 id-5 id-6 id-7"},
      {"--since '2026-12-24 10:00'", "id-4 id-5 id-6 id-7"},
      {"--until 2026-12-24T09:00:40Z", "id-1 id-2"},
      {"--since 2026-12-25 --until 2026-12-26", "id-5"},
      {"--operation 'block program'", "id-1 id-2 id-3"},
      {"--result failed", "id-4"},
      {"--file batch.830", "id-1 id-2 id-3"},
      {"--file /jobs/BATCH.830", "id-1 id-2 id-3"},
      {"--file /other/BATCH.830", ""},
      {"--file job.830", "id-6 id-7"},
      {"--file JOB.830", "id-6 id-7"},
      {"--file /bench/JOB.830", "id-6 id-7"},
      {"--file /bench/job.830", ""},
      {"--serial 1000000002", "id-2 id-4"},
      {"--serial 1000000002 --result verified", "id-2"},
      {"--operation 'Program options & RIC func' --serial 1000000001", "id-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    for (const char* journals : {"one.jsonl two.jsonl", "all.jsonl", "- < all.jsonl"}) {
      const Result r = Tool(std::string("journal --json ") + c.options + " " + journals);
      EXPECT_EQ(r.status, 0) << r.err;
      std::string ids;
      for (std::size_t at = r.out.find("{\"id\":\""); at != std::string::npos; at = r.out.find("{\"id\":\"", at + 1)) {
        const std::size_t start = at + 7;
        ids += (ids.empty() ? "" : " ") + r.out.substr(start, r.out.find('"', start) - start);
      }
      EXPECT_EQ(ids, c.ids) << journals;
    }
  }
  const Result readable = Tool("journal --result failed one.jsonl");
  EXPECT_EQ(readable.out,
            "2026-12-24T10:30:00Z  Program options & RIC func  serial 1000000002  failed: did not verify\n"
            "    id: id-4\n"
            "    RIC 1-4: 0099999 0000000 0000000 0000000\n"
            "    language: English\n"
            "    file: SPARE.830\n"
            "    failed blocks: 0x0000\n");
  EXPECT_NE(Tool("journal --serial 1000000004 two.jsonl").out.find("    file: JOB.830\n    path: /bench/JOB.830\n"),
            std::string::npos);
}

// Two runs started, one of them never ended (killed between its first write and its outcome):
// that one is listed unfinished at its start's place with the runs it was about to write, the
// other by its outcome alone; an older journal of outcomes alone reads as before beside them.
TEST_F(JournalToolTest, AStartWithoutItsOutcomeIsListedUnfinished) {
  TwoBenches();
  zlink::JournalRecord ended = Record("s-1", "2026-12-24T11:00:00Z", "Block Program", "1000000001", "", "", "JOB.830");
  ended.phase = zlink::kPhaseStart;
  ended.writes = {{0, {0x01, 0x15}, {0x02, 0x15}}};
  zlink::JournalRecord killed = ended;
  killed.id = "s-2";
  killed.serial = "1000000002";
  killed.softwareId = 0x7B;
  killed.port = "/dev/ttyUSB0";
  zlink::JournalRecord outcome = Record("s-1", "2026-12-24T11:00:30Z", "Block Program", "1000000001", "0011601",
                                        "verified", "JOB.830");
  outcome.writes = {{0, {0x01, 0x15}, {0x02, 0x15}, zlink::kCheckVerified}};
  Append("new.jsonl", ended);
  Append("new.jsonl", killed);
  Append("new.jsonl", outcome);
  const struct {
    const char* options;
    const char* ids;
  } cases[] = {
      {"", "id-1 id-2 id-3 id-4 s-2 s-1"},
      {"--result unfinished", "s-2"},
      {"--result verified --serial 1000000001", "id-1 s-1"},
      {"--serial 1000000002", "id-2 id-4 s-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const Result r = Tool(std::string("journal --json ") + c.options + " one.jsonl new.jsonl");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string ids;
    for (std::size_t at = r.out.find("{\"id\":\""); at != std::string::npos; at = r.out.find("{\"id\":\"", at + 1)) {
      const std::size_t start = at + 7;
      ids += (ids.empty() ? "" : " ") + r.out.substr(start, r.out.find('"', start) - start);
    }
    EXPECT_EQ(ids, c.ids);
  }
  EXPECT_EQ(Tool("journal --result unfinished new.jsonl").out,
            "2026-12-24T11:00:00Z  Block Program  serial 1000000002 (ID 7Bh)  unfinished\n"
            "    id: s-2\n"
            "    file: JOB.830\n"
            "    port: /dev/ttyUSB0\n"
            "    about to write:\n"
            "    0x0000: 01 15 -> 02 15\n");
  // The fleet as it stands comes from outcomes alone.
  EXPECT_EQ(Tool("journal --latest --serial 1000000001 one.jsonl new.jsonl").out,
            "1000000001  0011601 0000000 0000000 0000000  English  JOB.830  2026-12-24T11:00:30Z\n");
}

using test_common::kResidentMemoryMeasured;

// The tool's peak resident memory in KB, as the kernel counted it for the child, with its
// streams in out.txt and err.txt.
long ToolPeakKb(const std::string& args, int* status) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string command = std::string("exec ") + ZEL830_TOOL_PATH + " " + args + " >out.txt 2>err.txt";
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  rusage usage{};
  int raw = 0;
  if (pid < 0 || wait4(pid, &raw, 0, &usage) != pid) return -1;
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return usage.ru_maxrss;
}

// Memory follows what the tool must hold, not what it is given: a line far over the limit, a line
// or a document nested to the limit of its size, and a long journal of a few pagers for --latest.
TEST_F(JournalToolTest, MemoryStaysBoundedWhateverTheJournalOrDocumentHolds) {
  constexpr long kBoundKb = 16 * 1024;  // the program's own figure for its peak
  const zlink::JournalRecord good = Record("id-9", "2026-12-24T09:00:01Z", "Block Program", "1000000009", "0011509",
                                           "verified", "JOB.830");
  {
    std::ofstream out("long.jsonl", std::ios::binary);
    out << std::string(24L << 20, '[') << "\n" << zlink::JournalLine(good) << "\n";
    out << std::string(1000000, '[') << "\n";
  }
  WriteFile("deep.json", std::string(520000, '[') + std::string(520000, ']'));
  {
    // 60 000 records of three pagers, each as long as a record of a few runs (80 MB).
    std::ofstream out("fleet.jsonl", std::ios::binary);
    zlink::JournalRecord r = good;
    r.writes.assign(8, {0x100, std::vector<std::uint8_t>(16, 0x11), std::vector<std::uint8_t>(16, 0x22), "verified"});
    for (int n = 0; n < 60000; ++n) {
      r.serial = "100000000" + std::to_string(n % 3);
      r.id = "id-" + std::to_string(n);
      out << zlink::JournalLine(r) << "\n";
    }
  }
  const struct {
    const char* args;
    int status;
    const char* out;  // the start of standard output
    const char* err;  // the start of standard error
  } cases[] = {
      {"journal long.jsonl", 1, "2026-12-24T09:00:01Z  Block Program  serial 1000000009",
       "zel830-tool: long.jsonl:1: skipped, longer than 1048576 bytes\n"
       "zel830-tool: long.jsonl:3: skipped, nested deeper than 16 levels\n"},
      {"import deep.json out.830", 1, "", "zel830-tool: deep.json: JSON: nested deeper than 16 levels\n"},
      {"journal --latest fleet.jsonl", 0, "1000000000  0011509 0000000 0000000 0000000  English  JOB.830", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    int status = -1;
    const long peak = ToolPeakKb(c.args, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_GT(peak, 0);
    if (kResidentMemoryMeasured) {
      EXPECT_LT(peak, kBoundKb);
    }
    EXPECT_EQ(Slurp("out.txt").rfind(c.out, 0), 0u) << Slurp("out.txt").substr(0, 200);
    EXPECT_EQ(Slurp("err.txt"), c.err);
  }
  EXPECT_EQ(Lines(Slurp("out.txt")), 3) << "one line a pager";
}

TEST_F(JournalToolTest, AWrongDateOrResultIsAUsageError) {
  TwoBenches();
  // 2026-02-30 and 25:00 are well formed but do not exist, so matching the shape of a date is not
  // enough.
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"--since yesterday", "zel830-tool: journal: not a date: 'yesterday'"},
      {"--until 2026-02-30", "zel830-tool: journal: not a date: '2026-02-30'"},
      {"--since 2026-12-24T25:00", "zel830-tool: journal: not a date: '2026-12-24T25:00'"},
      {"--result ok", "zel830-tool: journal: no such result: 'ok' (one of: verified, failed,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Tool(std::string("journal ") + c.args + " one.jsonl");
    // The journal named is readable, so status 2 can come only from the option.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace tooltest
