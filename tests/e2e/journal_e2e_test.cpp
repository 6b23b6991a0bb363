// The programming journal from the real program against zel830-sim: a write that does not stick
// leaves a record that says so, and zel830-tool reads it back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "tests/e2e/e2e_harness.h"

namespace {

constexpr int kWaitMs = 120000;

using Bytes = std::vector<unsigned char>;

// The dry run's "write 0x0010: C6 00 -> C7 01" lines as offset and bytes after.
struct PlannedRun {
  std::size_t offset = 0;
  Bytes before, after;
};
std::vector<PlannedRun> PlannedRuns(const std::string& dryRunOutput) {
  std::vector<PlannedRun> runs;
  std::istringstream lines(dryRunOutput);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("write ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    std::string word;
    words >> word;
    PlannedRun run;
    run.offset = std::stoul(word, nullptr, 16);
    Bytes* into = &run.before;
    while (words >> word) {
      if (word == "->")
        into = &run.after;
      else
        into->push_back(static_cast<unsigned char>(std::stoul(word, nullptr, 16)));
    }
    runs.push_back(run);
  }
  return runs;
}

// The simulator's own pager as programming the program's start-up image leaves it, but for two
// runs that it still lacks: the first (RIC 1's) and the last. A run then writes those two and no
// more. The start-up image is saved by a zel830 of its own; the runs the tool's dry run of it lists
// are put in place. The pager's path, in dir.
void ProgrammedPagerButTwoRuns(const e2e::ScratchDir& dir, std::string* path) {
  const std::string prep = dir.File("prep");
  ASSERT_EQ(e2e::Shell("mkdir " + e2e::Quote(prep) + " && echo made"), "made\n");
  {
    e2e::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(prep, e2e::ProgramCommand(prep + "/com1")));
    ASSERT_TRUE(tmux.WaitFor("press F10 to continue")) << tmux.Screen();
    tmux.Send("F10");
    ASSERT_TRUE(tmux.WaitFor("Read ZEL details")) << tmux.Screen();
    tmux.Send("F4");
    ASSERT_TRUE(tmux.WaitFor("Enter name of file")) << tmux.Screen();
    tmux.Send("C-u");
    tmux.Type("START");
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitGone("Enter name of file")) << tmux.Screen();
    for (int i = 0; i < 100 && e2e::ReadBytes(prep + "/START.830").size() != 8684; ++i) usleep(50000);
    ASSERT_EQ(e2e::ReadBytes(prep + "/START.830").size(), 8684u);
  }
  std::string plan;
  {
    e2e::Simulator own;
    ASSERT_TRUE(own.Start({"--link", prep + "/com1", "--save", prep + "/own.bin"}));
    plan = e2e::Shell("cd " + e2e::Quote(prep) + " && ZEL830_JOURNAL=off " + ZEL830_TOOL_PATH +
                      " program --dry-run --accept services --port ./com1 START.830 2>/dev/null");
  }
  ASSERT_NE(plan.find("dry run, nothing written"), std::string::npos) << plan;
  Bytes pager = e2e::ReadBytes(prep + "/own.bin");
  ASSERT_EQ(pager.size(), 8192u);
  const std::vector<PlannedRun> runs = PlannedRuns(plan);
  ASSERT_GE(runs.size(), 3u) << plan;
  ASSERT_EQ(runs.front().offset, 0u) << plan;
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
    const PlannedRun& run = runs[i];
    ASSERT_EQ(run.before.size(), run.after.size()) << plan;
    ASSERT_LE(run.offset + run.after.size(), pager.size()) << plan;
    ASSERT_TRUE(std::equal(run.before.begin(), run.before.end(), pager.begin() + static_cast<long>(run.offset)));
    std::copy(run.after.begin(), run.after.end(), pager.begin() + static_cast<long>(run.offset));
  }
  *path = prep + "/pager.bin";
  std::ofstream out(*path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(pager.data()), static_cast<std::streamsize>(pager.size()));
  ASSERT_TRUE(out.good());
}

TEST(JournalE2E, AFailedVerifyLeavesARecordThatSaysSoAndTheToolShowsIt) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  const std::string com1 = dir.File("com1");
  // The simulator's pager differs from the program's start-up image in its first bytes (RIC 1),
  // and those writes do not stick.
  std::string pager;
  ASSERT_NO_FATAL_FAILURE(ProgrammedPagerButTwoRuns(dir, &pager));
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
  ASSERT_NO_FATAL_FAILURE(ProgrammedPagerButTwoRuns(dir, &pager));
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

}  // namespace
