// The programming journal from the real program against zel830-sim: a write that does not stick
// leaves a record that says so, and zel830-tool reads it back.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
