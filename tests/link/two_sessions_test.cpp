// Two sessions in one process, each on its own thread against its own zel830-sim, programming at
// the same time: each leaves the link trace, the pager memory, the saved file and the journal
// record that the same run leaves when it runs alone. Built with ZEL_TSAN this is the
// ThreadSanitizer's test of the session value: no state of one link may be shared with another.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/data_file.h"
#include "files/disk_error_handler.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "link/link_trace.h"
#include "link/program_operations.h"
#include "link/read_operations.h"
#include "link/serial_driver.h"
#include "link/session.h"
#include "tests/common/fixed_year.h"
#include "tests/common/scratch_dir.h"
#include "tests/e2e/e2e_harness.h"

namespace {

// Says Yes to every question and gives up a wait only after a long while, so a run goes on as a
// person at the bench who accepts everything would have it.
class AcceptingPerson final : public image::QuietPerson {
 public:
  bool Ask(image::Question, const char*) override { return true; }
  bool AbortRequested() override { return ++waits_ > 200; }

 private:
  int waits_ = 0;
};

// What one run leaves behind, with what differs between any two runs (the time stamps, the
// simulator's device, the identifiers) taken out.
struct Outcome {
  std::vector<std::string> trace;
  std::vector<unsigned char> pager;
  std::vector<unsigned char> saved;
  std::vector<std::string> journal;
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// One session's run in dir: the simulator started with the default pager (RIC 1 1234567), its
// options read, RIC 1 set to ric, the options and RIC functions programmed and verified, the working data saved.
class Bench {
 public:
  Bench(std::string dir, std::string ric) : dir_(std::move(dir)), ric_(std::move(ric)) {}

  bool StartSimulator() {
    return sim_.Start({"--latency", "0", "--write-time", "0", "--save", dir_ + "/pager.bin"});
  }

  // The run itself: everything on the session this bench owns.
  void Run() {
    zlink::Session s;
    AcceptingPerson person;
    s.SetPerson(&person);
    s.Year = test_common::FixedYear;
    const files::SessionFaults faults(s);
    s.Journal = zlink::JournalLocation{false, false, dir_ + "/journal.jsonl"};
    traceProblem_ = zlink::StartLinkTrace(s, (dir_ + "/trace.txt").c_str());
    const zlink::Port port{0, sim_.SlavePath()};
    zlink::ReadOptions(s, port);
    image::EncodeRic(s, 1, ric_);
    image::FinaliseImage(s);
    zlink::ProgramOptionsAndRicFunc(s, port);
    saved_ = files::SaveDataFile(s, dir_ + "/JOB", 0).Ok();
    zlink::SerialClose(s);
  }

  Outcome Finish() {
    sim_.Stop();
    Outcome o;
    for (const std::string& line : Lines(dir_ + "/trace.txt")) {
      if (line.find(" # ") != std::string::npos) continue;  // the header names the process
      const std::size_t stamp = line.find(' ');
      o.trace.push_back(Replaced(line.substr(stamp == std::string::npos ? 0 : stamp), sim_.SlavePath(), "SIM"));
    }
    o.pager = e2e::ReadBytes(dir_ + "/pager.bin");
    o.saved = e2e::ReadBytes(dir_ + "/JOB.830");
    std::string error;
    zlink::ReadJournal(
        dir_ + "/journal.jsonl",
        [&](const zlink::JournalRecord& r) {
          zlink::JournalRecord same = r;
          same.id.clear();
          same.time.clear();
          same.port = Replaced(same.port, sim_.SlavePath(), "SIM");
          same.path = Replaced(same.path, dir_, "DIR");
          same.file = Replaced(same.file, dir_, "DIR");
          o.journal.push_back(zlink::JournalLine(same));
        },
        [&](long, const std::string& reason) { o.journal.push_back("bad line: " + reason); }, &error, true);
    return o;
  }

  const std::string& TraceProblem() const { return traceProblem_; }
  bool Saved() const { return saved_; }

 private:
  std::string dir_;
  std::string ric_;
  e2e::Simulator sim_;
  std::string traceProblem_;
  bool saved_ = false;
};

void ExpectSame(const Outcome& alone, const Outcome& together, const char* which) {
  EXPECT_EQ(alone.trace, together.trace) << which << ": the link trace";
  EXPECT_EQ(alone.pager, together.pager) << which << ": the pager's memory";
  EXPECT_EQ(alone.saved, together.saved) << which << ": the saved file";
  EXPECT_EQ(alone.journal, together.journal) << which << ": the journal record";
}

TEST(TwoSessions, ProgrammingAtOnceOnTwoThreadsLeavesWhatEachRunLeavesAlone) {
  const test_common::ScratchCwd scratch("two_sessions");
  const std::string base = scratch.Path();
  for (const char* d : {"/a-alone", "/b-alone", "/a", "/b"}) ASSERT_EQ(mkdir((base + d).c_str(), 0700), 0);

  // Each run alone, one after the other.
  Bench aloneA(base + "/a-alone", "1500001");
  ASSERT_TRUE(aloneA.StartSimulator());
  aloneA.Run();
  const Outcome a = aloneA.Finish();
  Bench aloneB(base + "/b-alone", "2000123");
  ASSERT_TRUE(aloneB.StartSimulator());
  aloneB.Run();
  const Outcome b = aloneB.Finish();

  // What a run must leave, so that equal outcomes mean equal work.
  ASSERT_TRUE(aloneA.TraceProblem().empty()) << aloneA.TraceProblem();
  ASSERT_TRUE(aloneA.Saved() && aloneB.Saved());
  ASSERT_EQ(a.pager.size(), 8192u);
  ASSERT_FALSE(a.trace.empty());
  ASSERT_EQ(a.journal.size(), 2u) << "a start record and the outcome";
  EXPECT_NE(a.journal.back().find("\"verified\""), std::string::npos) << a.journal.back();
  EXPECT_NE(a.pager, b.pager) << "the two runs program different addresses";

  // Both at once, each on its own thread.
  Bench togetherA(base + "/a", "1500001");
  Bench togetherB(base + "/b", "2000123");
  ASSERT_TRUE(togetherA.StartSimulator());
  ASSERT_TRUE(togetherB.StartSimulator());
  std::thread first([&] { togetherA.Run(); });
  std::thread second([&] { togetherB.Run(); });
  first.join();
  second.join();
  ExpectSame(a, togetherA.Finish(), "the first session");
  ExpectSame(b, togetherB.Finish(), "the second session");
}

}  // namespace
