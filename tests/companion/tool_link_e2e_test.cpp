// zel830-tool at the adaptor, against zel830-sim: the same frames as the full-screen program's menu
// items, the same files and journal records; the dry run, the questions, a block of pagers and the
// faults, each with its exit status and one clear line.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/serial_port.h"
#include "image/data_file_record.h"
#include "image/image_session.h"
#include "image/pager_image.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "tests/companion/tool_output.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/programmed_pager.h"
#include "tools/companion/config_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kImageSize = 8192;
constexpr int kWaitMs = 180000;

struct ToolRun {
  int status = -1;
  std::string out, err;
  double seconds = 0;
};

using tool_e2e::Lines;
using tool_e2e::Slurp;

// The tool in dir with its journal and trace there, standard input closed. Its output goes to
// name.out and name.err, so that runs side by side keep theirs apart.
ToolRun Tool(const e2e::ScratchDir& dir, const std::string& args, const std::string& env = "",
             const std::string& name = "tool") {
  const std::string command = "cd '" + dir.Path() + "' && env ZEL830_JOURNAL=./tool.jsonl ZEL830_TRACE=./tool.trace " +
                              env + " " + ZEL830_TOOL_PATH + " " + args + " >" + name + ".out 2>" + name +
                              ".err </dev/null";
  const auto start = std::chrono::steady_clock::now();
  const int raw = std::system(command.c_str());
  ToolRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = Slurp(dir.File(name + ".out"));
  r.err = Slurp(dir.File(name + ".err"));
  return r;
}

// The lines a link trace holds for the operation, without time stamps, operation names and port
// events: "> 53 05 71 80 00 0F", "< 53 11 ...", "= break on".
std::vector<std::string> OperationLines(const std::string& tracePath, const std::string& operation) {
  std::vector<std::string> out;
  const std::string tag = " [" + operation + "] ";
  for (const std::string& line : Lines(Slurp(tracePath))) {
    const std::size_t at = line.find(tag);
    if (at == std::string::npos) continue;
    const std::size_t blank = line.find(' ');
    const std::string direction = line.substr(blank + 1, at - blank - 1);
    if (direction == "*") continue;
    out.push_back(direction + " " + line.substr(at + tag.size()));
  }
  return out;
}

// Frames the simulator carried out, from its --trace: "PC 53 LL letter ...".
int SimFrames(const std::string& simTrace, int letter) {
  int n = 0;
  for (const std::string& line : Lines(Slurp(simTrace))) {
    std::istringstream words(line);
    std::string time, direction, start, length, what;
    words >> time >> direction >> start >> length >> what;
    if (direction == "PC" && start == "53" && line.find('(') == std::string::npos &&
        std::stoul(what.empty() ? "0" : what, nullptr, 16) == static_cast<unsigned long>(letter))
      ++n;
  }
  return n;
}
constexpr int kWriteLetter = 0x70, kWipeLetter = 0x74;

// The last run's time on the link by its own trace: from the port's opening to its closing, in
// milliseconds (-1 when the trace holds no such run). Each run starts its part with a '#' line.
double LastRunOnTheLinkMs(const std::string& tracePath) {
  double opened = -1, closed = -1;
  for (const std::string& line : Lines(Slurp(tracePath))) {
    std::istringstream words(line);
    double ms = 0;
    std::string kind;
    if (!(words >> ms >> kind)) continue;
    if (kind == "#") opened = closed = -1;
    if (kind == "*" && line.find(": opened") != std::string::npos && opened < 0) opened = ms;
    if (kind == "*" && line.find(" close") != std::string::npos) closed = ms;
  }
  return opened >= 0 && closed >= opened ? closed - opened : -1;
}

std::vector<zlink::JournalRecord> Journal(const std::string& path) {
  std::vector<zlink::JournalRecord> records;
  std::string error;
  zlink::ReadJournal(path, [&](const zlink::JournalRecord& r) { records.push_back(r); },
                     [](long, const std::string&) {}, &error);
  return records;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A receiver title slot (image offset) that holds no title in the record's image, and the changes
// that put one there: a title the pager lacks makes programming ask before it wipes the messages.
std::map<int, int> TitleThePagerLacks(const Bytes& record) {
  for (int s = 1536; s < 2048; s += 32)
    if (record.size() > static_cast<std::size_t>(13 + s) && record[static_cast<std::size_t>(13 + s)] != 0x60)
      return {{s, 0x60}, {s + 1, 'A'}, {s + 2, 0x0D}};
  return {};
}

// A .830 file that holds the image and nothing else, as the tool's full read of a 2 KB pager
// writes it.
bool WriteRecord(const std::string& path, const Bytes& image) {
  companion::ConfigFile file;
  if (image.size() != sizeof file.record.image) return false;
  std::copy(image.begin(), image.end(), file.record.image);
  std::string error;
  return companion::WriteConfigFile(path, file.record, &error);
}

// Runs the jobs side by side and waits for them all.
void SideBySide(std::vector<std::function<void()>> jobs) {
  std::vector<std::jthread> threads;
  for (std::function<void()>& job : jobs) threads.emplace_back(std::move(job));
}

// The five reads and the two programming runs of the menus, as the screen and the tool name them.
struct ReadItem {
  const char* what;
  const char* item;
  const char* key;
};
constexpr ReadItem kReads[] = {
    {"editable", "read Editable data", "E"}, {"options", "read Options", "O"}, {"ric", "read RIC func", "R"},
    {"all-but-messages", "read All but Messages", "A"}, {"full", "read Full ZEL", "F"},
};
struct ProgramItem {
  const char* what;
  const char* item;
  const char* key;
  const char* done;
};
constexpr ProgramItem kPrograms[] = {
    {"all-but-messages", "Program options & RIC func", "P", "Programming complete"},
    {"full", "program Full ZEL", "F", "Full Programming complete"},
};

class ToolLinkE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulator's own pager made a 2 KB one, so that every run is short: its memory byte says
    // so and the simulator mirrors the rest.
    e2e::Simulator sim;
    ASSERT_TRUE(sim.Start({"--save", dir_.File("own.bin")}));
    sim.Stop();
    Bytes base = e2e::ReadBytes(dir_.File("own.bin"));
    ASSERT_EQ(base.size(), static_cast<std::size_t>(kImageSize));
    base[65] = 0x3F;
    for (int i = 1024; i < 1536; ++i) base[static_cast<std::size_t>(i)] = 'M';  // messages in its memory
    ASSERT_TRUE(WriteBytes(dir_.File("raw.bin"), base));
    // Then given what the program makes of it (texts, memory partition), so that a run from a read
    // of it asks nothing: the runs that programming it from a read of it writes, as the dry run
    // lists them, put in place here instead of in half a minute of Write frames. Its messages stay
    // (that run would wipe them). A full read of a 2 KB pager gives its image and nothing else:
    // RAW.830 and FULL.830 are written so, and the read items' test holds FULL.830 against a read.
    ASSERT_TRUE(WriteRecord(dir_.File("RAW.830"), base));
    {
      e2e::Simulator finaliser;
      StartSim(finaliser, {}, dir_.File("raw.bin"));
      const ToolRun r = Tool(dir_, "program --dry-run --accept services --port " + Com1() + " RAW.830",
                             "ZEL830_JOURNAL=off ZEL830_TRACE=");
      ASSERT_EQ(r.status, 0) << r.err;
      const std::vector<e2e::PlannedRun> runs = e2e::PlannedRuns(r.out);
      ASSERT_FALSE(runs.empty()) << r.out;
      ASSERT_TRUE(e2e::ApplyRuns(runs, &base)) << r.out;
    }
    for (int i = 1024; i < 1536; ++i) base[static_cast<std::size_t>(i)] = 'M';
    ASSERT_TRUE(WriteBytes(dir_.File("base.bin"), base));
    ASSERT_TRUE(WriteRecord(dir_.File("FULL.830"), base));
  }
  // zel830-sim's options for a pager (the base one unless told) on a link.
  std::vector<std::string> SimOptions(const std::string& link, std::vector<std::string> options = {},
                                      const std::string& pager = "") const {
    std::vector<std::string> all = {"--small", "--link", link, "--load", pager.empty() ? dir_.File("base.bin") : pager};
    all.insert(all.end(), options.begin(), options.end());
    return all;
  }
  // A simulator with the base pager (and the options) on the link com1.
  void StartSim(e2e::Simulator& sim, std::vector<std::string> options = {}, const std::string& pager = "") {
    ASSERT_TRUE(sim.Start(SimOptions(Com1(), options, pager)));
  }
  // The full-screen program on COM1 with its link trace in screen.trace, at its main menu.
  void StartScreen(e2e::TmuxSession& tmux) {
    ASSERT_TRUE(tmux.Start(dir_.Path(), "env ZEL830_TRACE=./screen.trace " + e2e::ProgramCommand(Com1())));
    ASSERT_TRUE(tmux.WaitFor("press F10 to continue", 20000)) << tmux.Screen();
    tmux.Send("F10");
    ASSERT_TRUE(tmux.WaitFor("Read ZEL details", 20000)) << tmux.Screen();
  }
  // JOB.830: the pager as a full read gives it, with a configuration change (RIC 1) and the
  // bytes the table's changes make.
  void MakeJob(const std::string& name, const std::map<int, int>& changes) {
    companion::ConfigFile file;
    std::string error;
    ASSERT_TRUE(companion::ReadConfigFile(dir_.File("FULL.830"), &file, &error)) << error;
    file.record.image[0] = static_cast<std::uint8_t>(file.record.image[0] ^ 0x11);  // RIC 1's low digits
    for (const auto& [offset, value] : changes) file.record.image[offset] = static_cast<std::uint8_t>(value);
    ASSERT_TRUE(companion::WriteConfigFile(dir_.File(name), file.record, &error)) << error;
  }
  std::string Com1() const { return dir_.File("com1"); }
  std::string Com2() const { return dir_.File("com2"); }

  e2e::ScratchDir dir_;
};

// The five reads, from the screen and from the tool, each into the image the one before it left;
// the screen and the tool side by side, each on a pager of its own that starts the same.
TEST_F(ToolLinkE2E, TheSameFramesAndFilesAsTheScreensReadItems) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  std::vector<ToolRun> toolRuns;
  std::jthread toolSide([&] {
    e2e::Simulator sim;
    if (!sim.Start(SimOptions(Com2()))) return;
    int k = 0;
    for (const ReadItem& r : kReads) {
      const std::string base = k == 0 ? "" : " --base TOOL" + std::to_string(k) + ".830";
      toolRuns.push_back(Tool(dir_, std::string("read --what ") + r.what + base + " --port " + Com2() + " TOOL" +
                                        std::to_string(++k) + ".830"));
      if (toolRuns.back().status != 0) return;
    }
  });

  {
    e2e::TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartScreen(tmux));
    e2e::Simulator sim;
    StartSim(sim);
    int k = 0;
    for (const ReadItem& r : kReads) {
      SCOPED_TRACE(r.item);
      tmux.Send("F2");
      ASSERT_TRUE(tmux.WaitFor(r.item, 20000)) << tmux.Screen();
      tmux.Send(r.key);
      ASSERT_TRUE(tmux.WaitFor("Reading from ZEL", 20000)) << tmux.Screen();
      ASSERT_TRUE(tmux.WaitGone("Reading from ZEL", kWaitMs)) << tmux.Screen();
      tmux.Send("Escape");
      ASSERT_TRUE(tmux.WaitGone(r.item, 20000)) << tmux.Screen();
      tmux.Send("F4");
      ASSERT_TRUE(tmux.WaitFor("Enter name of file", 20000)) << tmux.Screen();
      tmux.Send("C-u");
      tmux.Type("SCREEN" + std::to_string(++k));
      tmux.Send("Enter");
      ASSERT_TRUE(tmux.WaitGone("Enter name of file", 20000)) << tmux.Screen();
    }
    for (int i = 0; i < 100 && e2e::ReadBytes(dir_.File("SCREEN5.830")).empty(); ++i) usleep(50000);
  }
  toolSide.join();

  ASSERT_EQ(toolRuns.size(), std::size(kReads)) << (toolRuns.empty() ? "no simulator" : toolRuns.back().err);
  for (int k = 1; k <= 5; ++k) {
    const ReadItem& r = kReads[k - 1];
    SCOPED_TRACE(r.item);
    const ToolRun& run = toolRuns[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(r.item) + ": saved TOOL" + std::to_string(k) + ".830\n");
    EXPECT_EQ(OperationLines(dir_.File("tool.trace"), r.item), OperationLines(dir_.File("screen.trace"), r.item));
    EXPECT_FALSE(OperationLines(dir_.File("tool.trace"), r.item).empty());
    const Bytes screen = e2e::ReadBytes(dir_.File("SCREEN" + std::to_string(k) + ".830"));
    ASSERT_EQ(screen.size(), 8684u);
    EXPECT_EQ(e2e::ReadBytes(dir_.File("TOOL" + std::to_string(k) + ".830")), screen);
  }
  // The file the fixture makes of the pager for the other tests is the one a full read gives.
  EXPECT_EQ(e2e::ReadBytes(dir_.File("FULL.830")), e2e::ReadBytes(dir_.File("SCREEN5.830")));
}

// Both programming runs of the job made from the full read, from the screen and from the tool, each
// on a pager of its own that starts the same; the screen and the tool side by side.
TEST_F(ToolLinkE2E, TheSameFramesPagersAndJournalRecordsAsTheScreensProgramItems) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  MakeJob("JOB.830", {});
  std::vector<ToolRun> toolRuns;
  std::jthread toolSide([&] {
    for (const ProgramItem& p : kPrograms) {
      e2e::Simulator sim;
      if (!sim.Start(SimOptions(Com2(), {"--save", dir_.File(std::string("tool-") + p.what + ".bin")}))) return;
      toolRuns.push_back(Tool(dir_, std::string("program --what ") + p.what + " --port " + Com2() + " JOB.830"));
      sim.Stop();
      if (toolRuns.back().status != 0) return;
    }
  });

  {
    e2e::TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartScreen(tmux));
    for (const ProgramItem& p : kPrograms) {
      SCOPED_TRACE(p.item);
      e2e::Simulator sim;
      StartSim(sim, {"--save", dir_.File(std::string("screen-") + p.what + ".bin")});
      tmux.Send("F3");
      ASSERT_TRUE(tmux.WaitFor("Enter name of file", 20000)) << tmux.Screen();
      tmux.Send("C-u");
      tmux.Type("JOB");
      tmux.Send("Enter");
      ASSERT_TRUE(tmux.WaitGone("Enter name of file", 20000)) << tmux.Screen();
      tmux.Send("F6");
      ASSERT_TRUE(tmux.WaitFor(p.item, 20000)) << tmux.Screen();
      tmux.Send(p.key);
      ASSERT_TRUE(tmux.WaitFor(p.done, kWaitMs)) << tmux.Screen();
      tmux.Send("Enter");
      ASSERT_TRUE(tmux.WaitGone(p.done, 20000)) << tmux.Screen();
      tmux.Send("Escape");
      ASSERT_TRUE(tmux.WaitGone(p.item, 20000)) << tmux.Screen();
      sim.Stop();
    }
  }
  toolSide.join();

  ASSERT_EQ(toolRuns.size(), std::size(kPrograms)) << (toolRuns.empty() ? "no simulator" : toolRuns.back().err);
  const std::vector<zlink::JournalRecord> screenJournal = Journal(dir_.File("journal.jsonl"));
  const std::vector<zlink::JournalRecord> toolJournal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(screenJournal.size(), 2u);
  ASSERT_EQ(toolJournal.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const ProgramItem& p = kPrograms[i];
    SCOPED_TRACE(p.item);
    const ToolRun& run = toolRuns[static_cast<std::size_t>(i)];
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(p.done) + "\n");
    EXPECT_EQ(OperationLines(dir_.File("tool.trace"), p.item), OperationLines(dir_.File("screen.trace"), p.item));
    EXPECT_EQ(e2e::ReadBytes(dir_.File(std::string("tool-") + p.what + ".bin")),
              e2e::ReadBytes(dir_.File(std::string("screen-") + p.what + ".bin")));
    zlink::JournalRecord screen = screenJournal[static_cast<std::size_t>(i)], tool = toolJournal[static_cast<std::size_t>(i)];
    EXPECT_EQ(screen.result, zlink::kResultVerified);
    EXPECT_FALSE(tool.writes.empty());
    // Each record has its own identifier and time; the file is named as each front end was given it.
    screen.time = tool.time = screen.id = tool.id = "";
    EXPECT_EQ(tool.file.substr(tool.file.rfind('/') + 1), "JOB.830");
    EXPECT_NE(screen.file.find("JOB"), std::string::npos) << screen.file;
    tool.file = screen.file;
    EXPECT_EQ(zlink::JournalLine(tool), zlink::JournalLine(screen));
  }
}

// A dry run reads and checks, prints the runs it would write and sends no Write or Wipe frame;
// the real run then writes exactly those runs.
TEST_F(ToolLinkE2E, DryRunPrintsExactlyTheWritesTheRealRunMakes) {
  const std::map<int, int> title = TitleThePagerLacks(e2e::ReadBytes(dir_.File("FULL.830")));
  ASSERT_FALSE(title.empty());
  MakeJob("JOB.830", title);  // a title the pager lacks too: the wipe question
  e2e::Simulator sim;
  StartSim(sim, {"--trace", dir_.File("sim.trace")});
  const ToolRun dry = Tool(dir_, "program --dry-run --accept services --port " + Com1() + " JOB.830");
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(SimFrames(dir_.File("sim.trace"), kWriteLetter), 0);
  EXPECT_EQ(SimFrames(dir_.File("sim.trace"), kWipeLetter), 0);
  EXPECT_TRUE(Journal(dir_.File("tool.jsonl")).empty());
  std::vector<std::string> planned;
  for (const std::string& line : Lines(dry.out))
    if (line.rfind("write ", 0) == 0) planned.push_back(line.substr(6));
  ASSERT_FALSE(planned.empty()) << dry.out;
  EXPECT_EQ(Lines(dry.out).back(), "Program options & RIC func: dry run, nothing written");

  const ToolRun real = Tool(dir_, "program --accept services --port " + Com1() + " JOB.830");
  ASSERT_EQ(real.status, 0) << real.err;
  const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 1u);
  std::vector<std::string> written;
  for (const zlink::WrittenRun& w : journal[0].writes) {
    char head[16];
    std::snprintf(head, sizeof head, "0x%04X:", static_cast<unsigned>(w.offset));
    std::string line = head;
    for (std::uint8_t b : w.before) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", b);
      line += hex;
    }
    line += " ->";
    for (std::uint8_t b : w.after) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", b);
      line += hex;
    }
    written.push_back(line);
  }
  EXPECT_EQ(written, planned);
  EXPECT_EQ(SimFrames(dir_.File("sim.trace"), kWriteLetter), static_cast<int>(planned.size()));
  EXPECT_TRUE(journal[0].wiped);
}

// One row per question the tool can meet: without --accept the run stops before any write with
// the question's text and status 4; with it the run goes on and writes. Every run has a pager of
// its own, so all of them go side by side.
TEST_F(ToolLinkE2E, EveryQuestionStopsTheRunUnlessAccepted) {
  const Bytes full = e2e::ReadBytes(dir_.File("FULL.830"));
  struct Row {
    const char* name;
    const char* what;
    std::map<int, int> changes;
    const char* text;  // a line of the question
    const char* then;  // questions the change also raises further on ("" none)
  } const rows[] = {
      // The other kind of pager has other hardware-based presets.
      {"safety-conflict", "all-but-messages", {{200, full[13 + 200] ^ 0x01}}, "Intrinsically Safe conflict:", ",hardware-options"},
      {"hardware-options", "all-but-messages", {{28, full[13 + 28] ^ 0x40}}, "Hardware Based Option(s)", ""},
      {"services", "all-but-messages", TitleThePagerLacks(full), "Continue and Wipe ZEL Message Memory", ""},
      {"full-only", "full", {}, "Should be programmed using program Full ZEL", ""},
  };
  // Each row's job, and both runs of every row side by side, each on a pager of its own.
  for (const Row& row : rows) {
    std::map<int, int> changes = row.changes;
    if (std::string(row.name) == "full-only")
      for (int i = 1024; i < 1536; ++i) changes[i] = 0;  // as if the messages were never read
    MakeJob(std::string("Q-") + row.name + ".830", changes);
  }
  struct Outcome {
    std::string tag;  // the run's files: its link, simulator trace, output, journal and link trace
    bool simulator = false;
    ToolRun run;
  };
  std::vector<Outcome> outcomes;
  for (const Row& row : rows)
    for (const bool accept : {false, true}) outcomes.push_back({std::string(row.name) + (accept ? ".yes" : ".no"), false, {}});
  std::vector<std::function<void()>> runs;
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    for (const bool accept : {false, true}) {
      runs.push_back([&, r, accept] {
        const Row& row = rows[r];
        Outcome& o = outcomes[2 * r + (accept ? 1 : 0)];
        const std::string link = dir_.File(o.tag + ".port");
        e2e::Simulator sim;
        o.simulator = sim.Start(SimOptions(link, {"--trace", dir_.File(o.tag + ".trace")}));
        if (!o.simulator) return;
        o.run = Tool(dir_,
                     std::string("program --what ") + row.what + (accept ? " --accept " : "") +
                         (accept ? std::string(row.name) + row.then : "") + " --port " + link + " Q-" + row.name +
                         ".830",
                     "ZEL830_JOURNAL=./" + o.tag + ".jsonl ZEL830_TRACE=./" + o.tag + ".link", o.tag);
        sim.Stop();
      });
    }
  }
  SideBySide(std::move(runs));

  for (std::size_t r = 0; r < std::size(rows); ++r) {
    const Row& row = rows[r];
    SCOPED_TRACE(row.name);
    for (const bool accept : {false, true}) {
      const Outcome& o = outcomes[2 * r + (accept ? 1 : 0)];
      ASSERT_TRUE(o.simulator) << o.tag;
      const ToolRun& run = o.run;
      const std::string trace = dir_.File(o.tag + ".trace");
      if (accept) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_GT(SimFrames(trace, kWriteLetter), 0);
      } else {
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_NE(run.err.find(std::string("stopped at the question ") + row.name + ":"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(row.text), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(std::string("--accept ") + row.name), std::string::npos) << run.err;
        EXPECT_EQ(SimFrames(trace, kWriteLetter), 0);
      }
    }
  }
}

// A batch of three: one line per pager, RIC 1 stepping, and the first pager put back refused by
// its serial number. Each pager is a simulator of its own that takes over the link.
TEST_F(ToolLinkE2E, BlockOfThreeStepsRicOneAndRefusesAPagerAlreadyDone) {
  MakeJob("JOB.830", {});
  Bytes base = e2e::ReadBytes(dir_.File("base.bin"));
  auto pagerFile = [&](int k) {
    Bytes pager = base;
    for (int i = 230; i < 240; ++i) pager[static_cast<std::size_t>(i)] = static_cast<unsigned char>('0' + (i + k) % 10);
    const std::string name = dir_.File("pager" + std::to_string(k) + ".bin");
    EXPECT_TRUE(WriteBytes(name, pager));
    return name;
  };
  const std::string command = "cd '" + dir_.Path() + "' && env ZEL830_JOURNAL=./tool.jsonl " + ZEL830_TOOL_PATH +
                              " program --block 3 --port " + Com1() + " JOB.830 2>block.err </dev/null";
  FILE* tool = popen(command.c_str(), "r");
  ASSERT_NE(tool, nullptr);
  auto nextLine = [&]() { return tool_e2e::NextLine(tool); };
  std::vector<std::string> lines;
  const int order[] = {0, 0, 1, 2};  // the second pager in is the first one again
  for (int k : order) {
    e2e::Simulator sim;
    ASSERT_TRUE(sim.Start({"--small", "--link", Com1(), "--load", pagerFile(k), "--save",
                           dir_.File("out" + std::to_string(k) + ".bin")}));
    lines.push_back(nextLine());
    sim.Stop();
  }
  const int raw = pclose(tool);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << Slurp(dir_.File("block.err"));
  ASSERT_EQ(lines.size(), 4u);
  const std::regex programmed("pager ([123]): serial ([0-9]{10}): RIC 1 ([0-9]{7}): programmed\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, programmed)) << lines[0];
  const long first = std::stol(m[3]);
  EXPECT_EQ(lines[1], "serial " + std::string(m[2]) + ": refused, already programmed in this batch\n");
  for (int i : {2, 3}) {
    ASSERT_TRUE(std::regex_match(lines[static_cast<std::size_t>(i)], m, programmed)) << lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(std::stol(m[1]), i);
    EXPECT_EQ(std::stol(m[3]), first + i - 1);
  }
  EXPECT_EQ(Journal(dir_.File("tool.jsonl")).size(), 3u);
}

// Undo: a programming run taken back off the pager, the dry run first; the pager then holds the
// very bytes it held before, and the undo's own record names the one it undid.
TEST_F(ToolLinkE2E, UndoPutsThePagerBackByteForByteAndJournalsItself) {
  MakeJob("JOB.830", {{5, 0x42}});  // a second run besides RIC 1's
  {
    e2e::Simulator untouched;
    StartSim(untouched, {"--save", dir_.File("first.bin")});
    untouched.Stop();
  }
  const Bytes first = e2e::ReadBytes(dir_.File("first.bin"));
  ASSERT_EQ(first.size(), static_cast<std::size_t>(kImageSize));
  e2e::Simulator sim;
  StartSim(sim, {"--save", dir_.File("end.bin"), "--trace", dir_.File("sim.trace")});
  ToolRun r = Tool(dir_, "program --port " + Com1() + " JOB.830");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 1u);
  const zlink::JournalRecord programmed = journal[0];
  ASSERT_FALSE(programmed.writes.empty());
  const int writesBefore = SimFrames(dir_.File("sim.trace"), kWriteLetter);

  const ToolRun dry = Tool(dir_, "undo --dry-run --port " + Com1() + " " + programmed.id);
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(SimFrames(dir_.File("sim.trace"), kWriteLetter), writesBefore);
  EXPECT_EQ(Journal(dir_.File("tool.jsonl")).size(), 1u);
  std::vector<std::string> planned, expected;
  for (const std::string& line : Lines(dry.out))
    if (line.rfind("write ", 0) == 0) planned.push_back(line.substr(6, line.find(':') - 6));
  for (const zlink::WrittenRun& w : programmed.writes) {
    char head[16];
    std::snprintf(head, sizeof head, "0x%04X", static_cast<unsigned>(w.offset));
    expected.push_back(head);
  }
  EXPECT_EQ(planned, expected) << dry.out;
  EXPECT_EQ(Lines(dry.out).back(), "undo of " + programmed.id + ": dry run, nothing written");

  r = Tool(dir_, "undo --port " + Com1() + " " + programmed.id);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out).back(), "undo of " + programmed.id + ": Undo complete");
  journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[1].operation, "Undo");
  EXPECT_EQ(journal[1].undoes, programmed.id);
  EXPECT_EQ(journal[1].result, zlink::kResultVerified);
  EXPECT_EQ(journal[1].serial, programmed.serial);
  ASSERT_EQ(journal[1].writes.size(), programmed.writes.size());
  for (std::size_t i = 0; i < programmed.writes.size(); ++i) {
    EXPECT_EQ(journal[1].writes[i].offset, programmed.writes[i].offset);
    EXPECT_EQ(journal[1].writes[i].before, programmed.writes[i].after);
    EXPECT_EQ(journal[1].writes[i].after, programmed.writes[i].before);
  }
  r = Tool(dir_, "journal --json");
  EXPECT_NE(r.out.find("\"undoes\":\"" + programmed.id + "\""), std::string::npos) << r.out;
  sim.Stop();
  EXPECT_EQ(e2e::ReadBytes(dir_.File("end.bin")), first);
}

// The pager reprogrammed in between: JOB.830 and then JOB2.830 programmed, which changes the run
// the first wrote; the two records.
class UndoAfterReprogramming : public ToolLinkE2E {
 protected:
  void SetUp() override {
    ToolLinkE2E::SetUp();
    if (HasFatalFailure()) return;
    const Bytes full = e2e::ReadBytes(dir_.File("FULL.830"));
    MakeJob("JOB.830", {});
    MakeJob("JOB2.830", {{0, full[13] ^ 0x22}});
    StartSim(sim_, {"--trace", dir_.File("sim.trace")});
    for (const char* job : {"JOB.830", "JOB2.830"}) {
      const ToolRun r = Tool(dir_, std::string("program --port ") + Com1() + " " + job);
      ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
    ASSERT_EQ(journal.size(), 2u);
    earlier_ = journal[0];
    later_ = journal[1];
    ASSERT_FALSE(earlier_.writes.empty());
  }

  e2e::Simulator sim_;
  zlink::JournalRecord earlier_, later_;
};

// The earlier record's undo is refused, naming its run, and writes nothing. An undo of an unknown
// record is refused at once.
TEST_F(UndoAfterReprogramming, TheEarlierRecordsUndoIsRefused) {
  const int writesBefore = SimFrames(dir_.File("sim.trace"), kWriteLetter);
  char run[16];
  std::snprintf(run, sizeof run, "0x%04X", static_cast<unsigned>(earlier_.writes[0].offset));
  ToolRun r = Tool(dir_, "undo --port " + Com1() + " " + earlier_.id);
  EXPECT_EQ(r.status, 5) << r.err;
  EXPECT_NE(r.err.find(std::string("the pager has changed since: the run at ") + run), std::string::npos) << r.err;
  EXPECT_EQ(SimFrames(dir_.File("sim.trace"), kWriteLetter), writesBefore);
  const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2].result, zlink::kResultRefused);
  EXPECT_EQ(journal[2].undoes, earlier_.id);
  EXPECT_TRUE(journal[2].writes.empty());

  r = Tool(dir_, "undo --port " + Com1() + " 0000-no-such-record");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("undo: no record 0000-no-such-record in ./tool.jsonl"), std::string::npos) << r.err;
}

// The later record's undo goes: the pager holds JOB.830 again.
TEST_F(UndoAfterReprogramming, TheLaterRecordsUndoGoes) {
  ToolRun r = Tool(dir_, "undo --port " + Com1() + " " + later_.id);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 3u);
  r = Tool(dir_, "verify --port " + Com1() + " JOB.830");
  EXPECT_EQ(r.status, 0) << r.err;
}

// An undo is a run like any other: undone in its turn, the pager holds the record's writes again.
TEST_F(ToolLinkE2E, AnUndoCanItselfBeUndone) {
  const Bytes full = e2e::ReadBytes(dir_.File("FULL.830"));
  MakeJob("JOB2.830", {{0, full[13] ^ 0x22}});
  e2e::Simulator sim;
  StartSim(sim);
  ToolRun r = Tool(dir_, "program --port " + Com1() + " JOB2.830");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 1u);
  r = Tool(dir_, "undo --port " + Com1() + " " + journal[0].id);
  ASSERT_EQ(r.status, 0) << r.err;
  journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 2u);
  r = Tool(dir_, "undo --port " + Com1() + " " + journal[1].id);
  ASSERT_EQ(r.status, 0) << r.err;
  journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2].undoes, journal[1].id);
  r = Tool(dir_, "verify --port " + Com1() + " JOB2.830");
  EXPECT_EQ(r.status, 0) << r.err;
}

// Faults: one line that names the device and the reason, the documented status, no hang.
TEST_F(ToolLinkE2E, FaultsEndInOneClearLineAndTheirStatus) {
  MakeJob("JOB.830", {});
  {
    e2e::Simulator sim;
    StartSim(sim, {"--no-pager"});
    const ToolRun r = Tool(dir_, "read --wait 2 --port " + Com1() + " X.830");
    EXPECT_EQ(r.status, 3);
    // Given up on the link's own clock, however long a busy machine took to start the tool.
    const double onTheLink = LastRunOnTheLinkMs(dir_.File("tool.trace"));
    EXPECT_GE(onTheLink, 0) << Slurp(dir_.File("tool.trace"));
    EXPECT_LT(onTheLink, 20000);
    EXPECT_NE(r.err.find(Com1() + ": no pager answered within 2 s"), std::string::npos) << r.err;
    EXPECT_TRUE(e2e::ReadBytes(dir_.File("X.830")).empty());
  }
  {
    e2e::Simulator sim;
    StartSim(sim, {"--pull-after", "20"});
    const ToolRun r = Tool(dir_, "read --wait 2 --port " + Com1() + " X.830");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find(Com1() + ": Failed to read ZEL"), std::string::npos) << r.err;
    EXPECT_TRUE(e2e::ReadBytes(dir_.File("X.830")).empty());
  }
  {
    e2e::Simulator sim;
    StartSim(sim, {"--stuck", "0"});
    const ToolRun r = Tool(dir_, "program --port " + Com1() + " JOB.830");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find(Com1() + ": ZEL has failed to program correctly"), std::string::npos) << r.err;
    const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().result, zlink::kResultFailed);
  }
  {
    e2e::Simulator sim;
    StartSim(sim);
    host::TermiosLine holder;
    ASSERT_EQ(holder.Open(sim.SlavePath()), host::OpenStatus::kOpened);
    const ToolRun r = Tool(dir_, "read --port " + sim.SlavePath() + " X.830");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find(sim.SlavePath() + ": in use by another program"), std::string::npos) << r.err;
  }
  const ToolRun missing = Tool(dir_, "read --port " + dir_.File("nothing") + " X.830");
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find(dir_.File("nothing") + ": No such file or directory"), std::string::npos) << missing.err;
  EXPECT_EQ(Lines(missing.err).size(), 1u) << missing.err;
}

// Pagers that start as the program's start-up image finalised, a 2 KB one so that every transfer is
// short: what the tool's own runs would make of them, so that a run from a read of them changes
// nothing.
class ToolOwnPagerE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    image::ImageSession s;  // the year the calendar's, as the tool finalises with it
    ASSERT_NE(s.TransferMask, nullptr);
    image::InitialiseImage(s);
    s.PagerImage[65] = 0x3F;
    image::FinaliseImage(s);
    ASSERT_TRUE(WriteBytes(dir_.File("own.bin"), Bytes(s.PagerImage, s.PagerImage + kImageSize)));
  }
  void StartSim(e2e::Simulator& sim, std::vector<std::string> options = {}) {
    std::vector<std::string> all = {"--small", "--link", Com1(), "--load", dir_.File("own.bin")};
    all.insert(all.end(), options.begin(), options.end());
    ASSERT_TRUE(sim.Start(all));
  }
  std::string Com1() const { return dir_.File("com1"); }

  e2e::ScratchDir dir_;
};

// A file read with --what NAME is verified with --what NAME: on the untouched pager it was read
// from, verify finds nothing, for each run verify has; a read's name that no programming run
// writes alone is a usage error that says whose name it is.
TEST_F(ToolOwnPagerE2E, AFileReadWithANameVerifiesWithTheSameName) {
  e2e::Simulator sim;
  StartSim(sim);
  for (const char* what : {"all-but-messages", "full"}) {
    SCOPED_TRACE(what);
    const std::string file = std::string(what) + ".830";
    ToolRun r = Tool(dir_, std::string("read --what ") + what + " --port " + Com1() + " " + file);
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool(dir_, "verify " + file + " --what " + what + " --port " + Com1());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, file + ": the pager holds it\n");
  }
  const struct {
    const char* what;
    const char* item;
  } reads[] = {{"editable", "read Editable data"}, {"options", "read Options"}, {"ric", "read RIC func"}};
  for (const auto& read : reads) {
    SCOPED_TRACE(read.what);
    const ToolRun r = Tool(dir_, std::string("verify full.830 --what ") + read.what + " --port " + Com1());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(std::string("'") + read.what + "' is what " + read.item + " reads"), std::string::npos)
        << r.err;
  }
}

// A dry run whose services question is accepted says that the Wipe would follow the writes, and
// sends neither.
TEST_F(ToolOwnPagerE2E, ADryRunTellsTheWipeItWouldSend) {
  e2e::Simulator sim;
  StartSim(sim, {"--trace", dir_.File("sim.trace")});
  // The pager's own image with a title it lacks: the services question, and the wipe.
  image::DataFileRecord job{};
  const Bytes own = e2e::ReadBytes(dir_.File("own.bin"));
  std::memcpy(job.image, own.data(), kImageSize);
  std::string error;
  ASSERT_TRUE(companion::WriteConfigFile(dir_.File("JOB.830"), job, &error)) << error;
  const std::map<int, int> title = TitleThePagerLacks(e2e::ReadBytes(dir_.File("JOB.830")));
  ASSERT_FALSE(title.empty());
  for (const auto& [offset, value] : title) job.image[offset] = static_cast<std::uint8_t>(value);
  ASSERT_TRUE(companion::WriteConfigFile(dir_.File("JOB.830"), job, &error)) << error;
  for (const char* json : {"", " --json"}) {
    SCOPED_TRACE(json);
    const ToolRun dry = Tool(dir_, std::string("program --dry-run --accept services") + json + " --port " + Com1() +
                                       " JOB.830");
    ASSERT_EQ(dry.status, 0) << dry.err;
    const std::vector<std::string> lines = Lines(dry.out);
    ASSERT_GE(lines.size(), 3u) << dry.out;
    EXPECT_EQ(lines[lines.size() - 2],
              *json ? "{\"event\":\"wipe\"}" : "wipe: the message memory would be wiped after the writes");
    EXPECT_EQ(lines[lines.size() - 3].find(*json ? "{\"event\":\"write\"" : "write 0x"), 0u) << dry.out;
  }
  EXPECT_EQ(SimFrames(dir_.File("sim.trace"), kWriteLetter), 0);
  EXPECT_EQ(SimFrames(dir_.File("sim.trace"), kWipeLetter), 0);
}

}  // namespace
