// The programming journal from the real program against zel830-sim: a write that does not stick
// leaves a record that says so, and zel830-tool reads it back; a run killed mid-write leaves its
// start record, shown as unfinished, and undo takes it back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/programmed_pager.h"

namespace {

constexpr int kWaitMs = 120000;

// The simulator's own pager as programming the start-up image leaves it, but for two runs it still
// lacks: the first (RIC 1's) and the last. A run then writes those two and no more. Its path.
void PagerLackingTwoRuns(const e2e::ScratchDir& dir, std::string* path) {
  std::vector<unsigned char> pager;
  std::vector<e2e::PlannedRun> runs;
  ASSERT_NO_FATAL_FAILURE(e2e::StartUpImageProgrammed(
      dir, [](std::size_t i, std::size_t n) { return i == 0 || i + 1 == n; }, &pager, &runs));
  ASSERT_GE(runs.size(), 3u);
  ASSERT_EQ(runs.front().offset, 0u);
  *path = e2e::WritePager(dir, "pager.bin", pager);
  ASSERT_FALSE(path->empty());
}

TEST(JournalE2E, AFailedVerifyLeavesARecordThatSaysSoAndTheToolShowsIt) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  const std::string com1 = dir.File("com1");
  // The simulator's pager differs from the program's start-up image in its first bytes (RIC 1),
  // and those writes do not stick.
  std::string pager;
  ASSERT_NO_FATAL_FAILURE(PagerLackingTwoRuns(dir, &pager));
  e2e::Simulator sim;
  ASSERT_TRUE(sim.Start({"--link", com1, "--load", pager, "--stuck", "0,1,2"}));
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), e2e::ProgramCommand(com1)));
  ASSERT_TRUE(tmux.WaitFor("press F10 to continue")) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details")) << tmux.Screen();
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("Program options & RIC func")) << tmux.Screen();
  tmux.Send("Down");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("Is this an Intrinsically Safe ZEL", 30000)) << tmux.Screen();
  tmux.Send("n");
  ASSERT_TRUE(tmux.WaitFor("ZEL has failed to program correctly", kWaitMs)) << tmux.Screen();
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("ZEL has failed to program correctly", 30000)) << tmux.Screen();
  sim.Stop();

  std::vector<zlink::JournalRecord> records;
  std::string error;
  ASSERT_TRUE(zlink::ReadJournal(
      dir.File("journal.jsonl"), [&](const zlink::JournalRecord& r) { records.push_back(r); },
      [](long line, const std::string& reason) { ADD_FAILURE() << line << ": " << reason; }, &error))
      << error;
  ASSERT_EQ(records.size(), 1u);
  const zlink::JournalRecord& r = records[0];
  EXPECT_EQ(r.operation, "Program options & RIC func");
  EXPECT_EQ(r.result, "failed");
  EXPECT_EQ(r.detail, "did not verify");
  ASSERT_FALSE(r.failedBlocks.empty());
  EXPECT_EQ(r.failedBlocks[0], 0);
  ASSERT_FALSE(r.writes.empty());
  EXPECT_EQ(r.writes[0].offset, 0);
  EXPECT_EQ(r.serial.size(), 10u);

  const std::string shown = e2e::Shell("cd " + dir.Path() + " && ZEL830_JOURNAL=journal.jsonl " + ZEL830_TOOL_PATH +
                                       " journal --serial " + r.serial);
  EXPECT_NE(shown.find("Program options & RIC func  serial " + r.serial), std::string::npos) << shown;
  EXPECT_NE(shown.find("failed: did not verify"), std::string::npos) << shown;
  EXPECT_NE(shown.find("    failed blocks: 0x0000"), std::string::npos) << shown;
}

// The pager pulled out just after the first of its two Write frames (identify, text, the 110 blocks
// of the pre-read, identify and text again come before it): the record says what is known, and
// that is what the simulator's memory holds.
TEST(JournalE2E, APagerPulledMidProgrammingIsRecordedAsFarAsItIsKnown) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  const std::string com1 = dir.File("com1");
  const std::string memory = dir.File("memory.bin");
  std::string pager;
  ASSERT_NO_FATAL_FAILURE(PagerLackingTwoRuns(dir, &pager));
  e2e::Simulator sim;
  ASSERT_TRUE(sim.Start({"--link", com1, "--load", pager, "--pull-after", "115", "--save", memory}));
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), e2e::ProgramCommand(com1)));
  ASSERT_TRUE(tmux.WaitFor("press F10 to continue")) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details")) << tmux.Screen();
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("Program options & RIC func")) << tmux.Screen();
  tmux.Send("Down");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("Is this an Intrinsically Safe ZEL", 30000)) << tmux.Screen();
  tmux.Send("n");
  ASSERT_TRUE(tmux.WaitFor("ZEL has failed to program correctly", kWaitMs)) << tmux.Screen();
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("ZEL has failed to program correctly", 30000)) << tmux.Screen();
  sim.Stop();

  const std::vector<unsigned char> held = e2e::ReadBytes(memory);
  ASSERT_EQ(held.size(), 8192u);
  std::vector<zlink::JournalRecord> records;
  std::string error;
  ASSERT_TRUE(zlink::ReadJournal(
      dir.File("journal.jsonl"), [&](const zlink::JournalRecord& r) { records.push_back(r); },
      [](long line, const std::string& reason) { ADD_FAILURE() << line << ": " << reason; }, &error))
      << error;
  ASSERT_EQ(records.size(), 1u);
  const zlink::JournalRecord& r = records[0];
  EXPECT_EQ(r.result, zlink::kResultUnverified);
  EXPECT_TRUE(r.failedBlocks.empty());
  ASSERT_FALSE(r.writes.empty());
  EXPECT_GE(r.writes.size(), 2u) << "a run after the first, which the pager never got";
  EXPECT_EQ(r.unverifiedBlocks.size(), r.writes.size());
  // The first run went in before the pager went; none was read back.
  const zlink::WrittenRun& first = r.writes[0];
  EXPECT_EQ(first.check, zlink::kCheckUnknown);
  EXPECT_TRUE(std::equal(first.after.begin(), first.after.end(), held.begin() + first.offset));
  for (const zlink::WrittenRun& w : r.writes) EXPECT_EQ(w.check, zlink::kCheckUnknown) << w.offset;
  EXPECT_EQ(r.rics[0], "") << "RIC 1 was written and not read back";
  if (r.language >= 0) {
    EXPECT_EQ(r.language, held[221]);
  }
}

// zel830-tool in the scratch directory with its journal there, its JSON events read line by line
// from a pipe as they come, so that a test acts at a chosen moment of the run.
class ToolRun {
 public:
  ToolRun(const e2e::ScratchDir& dir, const std::string& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      const std::string command =
          "exec env ZEL830_JOURNAL=journal.jsonl " + std::string(ZEL830_TOOL_PATH) + " " + args + " 2>/dev/null";
      if (chdir(dir.Path().c_str()) == 0) execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    events_ = fdopen(out[0], "r");
  }
  ~ToolRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;
  pid_t Pid() const { return pid_; }
  // Reads events until one holds the text; false when the run ended first.
  bool WaitFor(const std::string& text) {
    char line[1024];
    while (events_ != nullptr && std::fgets(line, sizeof line, events_) != nullptr)
      if (std::string(line).find(text) != std::string::npos) return true;
    return false;
  }
  // The exit status as the shell tells it (128 + the signal), its events read to their end, so
  // that the run never meets a closed pipe.
  int Wait() {
    while (WaitFor("\n")) {
    }
    if (events_ != nullptr) std::fclose(events_);
    events_ = nullptr;
    int raw = 0;
    if (pid_ <= 0 || waitpid(pid_, &raw, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }

 private:
  pid_t pid_ = -1;
  FILE* events_ = nullptr;
};

// The journal's records, start records too.
std::vector<zlink::JournalRecord> AllRecords(const std::string& path) {
  std::vector<zlink::JournalRecord> records;
  std::string error;
  EXPECT_TRUE(zlink::ReadJournal(
      path, [&](const zlink::JournalRecord& r) { records.push_back(r); },
      [](long n, const std::string& reason) { ADD_FAILURE() << n << ": " << reason; }, &error, true))
      << error;
  return records;
}

// zel830-tool program killed (SIGKILL) once its first Write frame has gone out, on a pager whose
// first programming writes many blocks: the journal holds the run's start and no outcome,
// `journal` shows it unfinished with the runs it was about to write, and `undo` puts back those
// the pager holds, so the pager is as it was.
TEST(JournalE2E, ARunKilledMidWriteIsShownUnfinishedAndUndoTakesItBack) {
  e2e::ScratchDir dir;
  const std::string com1 = dir.File("com1");
  const std::string tool = std::string("cd ") + e2e::Quote(dir.Path()) + " && ZEL830_JOURNAL=journal.jsonl " + ZEL830_TOOL_PATH;
  {
    e2e::Simulator untouched;
    ASSERT_TRUE(untouched.Start({"--small", "--save", dir.File("before.bin")}));
    untouched.Stop();
  }
  const std::vector<unsigned char> before = e2e::ReadBytes(dir.File("before.bin"));
  ASSERT_EQ(before.size(), 8192u);
  e2e::Simulator sim;
  ASSERT_TRUE(sim.Start({"--small", "--link", com1, "--save", dir.File("after.bin")}));
  e2e::Shell(tool + " read --what options --port ./com1 JOB.830");

  // The run's events come through a pipe; the first block written is the moment to kill it.
  ToolRun run(dir, "program --json --port ./com1 JOB.830");
  const bool written = run.WaitFor("\"state\":\"written\"");
  kill(run.Pid(), SIGKILL);
  const int status = run.Wait();
  ASSERT_TRUE(written) << "the run wrote no block";
  ASSERT_EQ(status, 128 + SIGKILL) << "the run ended before it was killed";

  const std::vector<zlink::JournalRecord> records = AllRecords(dir.File("journal.jsonl"));
  ASSERT_EQ(records.size(), 1u);
  const zlink::JournalRecord& start = records[0];
  EXPECT_TRUE(zlink::IsStartRecord(start));
  EXPECT_EQ(start.operation, "Program options & RIC func");
  EXPECT_EQ(start.port, "./com1");
  EXPECT_EQ(start.serial.size(), 10u);
  ASSERT_GT(start.writes.size(), 2u) << "a run of several blocks";
  const std::string shown = e2e::Shell(tool + " journal");
  EXPECT_NE(shown.find("Program options & RIC func  serial " + start.serial + " (ID 7Bh)  unfinished\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("    id: " + start.id + "\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("    about to write:\n"), std::string::npos) << shown;
  char first[16];
  std::snprintf(first, sizeof first, "0x%04X: ", static_cast<unsigned>(start.writes[0].offset));
  EXPECT_NE(shown.find(std::string("    ") + first), std::string::npos) << shown;
  EXPECT_EQ(e2e::Shell(tool + " journal --result unfinished"), shown);

  const std::string undone = e2e::Shell(tool + " undo --port ./com1 " + start.id + " 2>&1");
  EXPECT_NE(undone.find("undo of " + start.id + ": Undo complete"), std::string::npos) << undone;
  sim.Stop();
  EXPECT_EQ(e2e::ReadBytes(dir.File("after.bin")), before) << "the pager as it was before the killed run";
}

// zel830-tool program cut off after its first Write frame, by the adaptor going away (the
// simulator ended) and by SIGTERM: the outcome lists every block written and not read back, the
// one unverified, the other interrupted.
TEST(JournalE2E, AToolRunCutOffMidWriteListsTheBlocksNotReadBack) {
  const struct {
    const char* name;
    bool terminate;  // SIGTERM to the tool, else the simulator ends
    const char* result;
    const char* detail;
    int status;
  } cases[] = {
      {"the adaptor gone during the writes", false, "unverified", "the device went away", 3},
      {"SIGTERM during the writes", true, "interrupted", "", 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::ScratchDir dir;
    e2e::Simulator sim;
    ASSERT_TRUE(sim.Start({"--small", "--link", dir.File("com1")}));
    e2e::Shell("cd " + e2e::Quote(dir.Path()) + " && ZEL830_JOURNAL=journal.jsonl " + ZEL830_TOOL_PATH +
               " read --what options --port ./com1 JOB.830");
    ToolRun run(dir, "program --json --port ./com1 JOB.830");
    ASSERT_TRUE(run.WaitFor("\"state\":\"written\""));
    if (c.terminate) {
      kill(run.Pid(), SIGTERM);
    } else {
      sim.Stop();
    }
    EXPECT_EQ(run.Wait(), c.status);
    sim.Stop();

    const std::vector<zlink::JournalRecord> records = AllRecords(dir.File("journal.jsonl"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(zlink::IsStartRecord(records[0]));
    const zlink::JournalRecord& r = records[1];
    EXPECT_EQ(r.id, records[0].id);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.detail, c.detail);
    EXPECT_TRUE(r.failedBlocks.empty());
    ASSERT_FALSE(r.writes.empty());
    EXPECT_LT(r.writes.size(), records[0].writes.size()) << "cut off before the last block";
    std::vector<int> unknown;
    for (const zlink::WrittenRun& w : r.writes) {
      EXPECT_EQ(w.check, zlink::kCheckUnknown) << w.offset;
      unknown.push_back(w.offset - w.offset % 16);
    }
    EXPECT_EQ(r.unverifiedBlocks, unknown);
  }
}

}  // namespace
