// zel830-tool at the adaptor as a bench script sees it, against zel830-sim's own 2 KB pager: the
// file written is the one named, one status per outcome in the exit status, the JSON events and
// the journal, nothing but JSON on standard output with --json, a batch that says where it stands,
// and progress that counts the pager's own blocks. Each case drives the shortest transfer that
// shows its point.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "tests/companion/tool_output.h"
#include "tests/e2e/e2e_harness.h"
#include "tools/companion/config_file.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

using tool_e2e::Lines;
using tool_e2e::Slurp;

// The environment of every run in its scratch directory: the journal there, no home of the user's.
constexpr const char* kEnvironment = "env HOME=./ XDG_STATE_HOME=./state ZEL830_JOURNAL=./tool.jsonl ZEL830_TRACE= ";

// The tool in dir, standard input closed; a run that hangs is ended after 60 s (status 124).
ToolRun Tool(const e2e::ScratchDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.Path() + "' && " + kEnvironment + std::string("timeout 60 ") + ZEL830_TOOL_PATH +
                              " " + args + " >tool.out 2>tool.err </dev/null";
  const int raw = std::system(command.c_str());
  ToolRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = Slurp(dir.File("tool.out"));
  r.err = Slurp(dir.File("tool.err"));
  return r;
}

std::vector<zlink::JournalRecord> Journal(const std::string& path) {
  std::vector<zlink::JournalRecord> records;
  std::string error;
  zlink::ReadJournal(path, [&](const zlink::JournalRecord& r) { records.push_back(r); },
                     [](long, const std::string&) {}, &error);
  return records;
}

// Every line of standard output one JSON object; the events in order.
std::vector<nlohmann::json> Events(const std::string& out) {
  std::vector<nlohmann::json> events;
  for (const std::string& line : Lines(out)) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(event.is_object()) << "not a JSON object: " << line;
    if (event.is_object()) events.push_back(event);
  }
  return events;
}

class ToolCommandLineE2E : public ::testing::Test {
 protected:
  std::string Com1() const { return dir_.File("com1"); }
  // A simulator with its own 2 KB pager on the link com1, or with the pager PAGER.830.
  void StartSim(e2e::Simulator& sim, std::vector<std::string> options = {}, bool ownPager = true) {
    std::vector<std::string> all = {"--small", "--link", Com1()};
    if (!ownPager) all.insert(all.end(), {"--load", dir_.File("PAGER.830")});
    all.insert(all.end(), options.begin(), options.end());
    ASSERT_TRUE(sim.Start(all));
  }
  // JOB.830: the simulator's pager as an options read gives it, RIC 1 1300000; PAGER.830 the same
  // with RIC 1 1300001, both as the editors leave them, so that programming JOB.830 into a
  // simulator of PAGER.830 writes RIC 1 alone and asks nothing.
  void MakeJob() {
    e2e::Simulator sim;
    StartSim(sim);
    ToolRun r = Tool(dir_, "read --what options --port " + Com1() + " JOB.830");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(std::system(("cp '" + dir_.File("JOB.830") + "' '" + dir_.File("PAGER.830") + "'").c_str()), 0);
    r = Tool(dir_, "set JOB.830 '1st Address=1300000'");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool(dir_, "set PAGER.830 '1st Address=1300001'");
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // A copy of JOB.830 with the image byte changed.
  void JobWith(const std::string& name, int offset, int flip) {
    companion::ConfigFile file;
    std::string error;
    ASSERT_TRUE(companion::ReadConfigFile(dir_.File("JOB.830"), &file, &error)) << error;
    file.record.image[offset] = static_cast<std::uint8_t>(file.record.image[offset] ^ flip);
    ASSERT_TRUE(companion::WriteConfigFile(dir_.File(name), file.record, &error)) << error;
  }

  e2e::ScratchDir dir_;
};

// A new file gets exactly the name given, and the messages name it; a file is read under its own
// name beside one that differs only in case; an output that cannot be written stops the read
// before a frame goes out.
TEST_F(ToolCommandLineE2E, FilesAreReadAndWrittenUnderExactlyTheirNames) {
  e2e::Simulator sim;
  StartSim(sim, {"--trace", dir_.File("sim.trace")});
  ToolRun r = Tool(dir_, "read --what options --port " + Com1() + " out.830");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "read Options: saved out.830\n");
  EXPECT_EQ(e2e::ReadBytes(dir_.File("out.830")).size(), 8684u);
  EXPECT_TRUE(e2e::ReadBytes(dir_.File("OUT.830")).empty());

  r = Tool(dir_, "read --what options --json --port " + Com1() + " Mixed.830");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<nlohmann::json> events = Events(r.out);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["text"], "read Options: saved Mixed.830");
  EXPECT_EQ(e2e::ReadBytes(dir_.File("Mixed.830")).size(), 8684u);

  // Two files that differ only in case: each is itself.
  ASSERT_EQ(std::system(("cp '" + dir_.File("out.830") + "' '" + dir_.File("OUT.830") + "'").c_str()), 0);
  ASSERT_EQ(Tool(dir_, "set out.830 'Operator Name=lower'").status, 0);
  ASSERT_EQ(Tool(dir_, "set OUT.830 'Operator Name=UPPER'").status, 0);
  const std::vector<unsigned char> upper = e2e::ReadBytes(dir_.File("OUT.830"));
  r = Tool(dir_, "read --what options --base out.830 --port " + Com1() + " new.830");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Tool(dir_, "export new.830").out.find("\"Operator Name\": \"lower\""), std::string::npos);
  r = Tool(dir_, "read --what options --port " + Com1() + " out.830");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "read Options: saved out.830\n");
  EXPECT_EQ(e2e::ReadBytes(dir_.File("out.BAK")).size(), 8684u) << "the file replaced is kept";
  EXPECT_EQ(e2e::ReadBytes(dir_.File("OUT.830")), upper) << "the other spelling is left alone";

  // Into a directory that is not there: told at once, nothing sent.
  const std::size_t traced = Lines(Slurp(dir_.File("sim.trace"))).size();
  r = Tool(dir_, "read --port " + Com1() + " nosuch/out.830");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("zel830-tool: nosuch/out.830: No such file or directory\n"), std::string::npos) << r.err;
  EXPECT_EQ(Lines(Slurp(dir_.File("sim.trace"))).size(), traced) << "a frame went to the adaptor";
}

// One status per outcome: the exit status, the JSON result and the journal's result say the same.
TEST_F(ToolCommandLineE2E, EachOutcomeHasOneStatusInTheExitTheJsonAndTheJournal) {
  MakeJob();
  JobWith("BAUD.830", 28, 0x40);  // a hardware-based option: the question stops the run
  const struct {
    const char* name;
    std::vector<std::string> sim;
    const char* file;
    int status;
    const char* result;   // the JSON result's word
    const char* journal;  // the journal record's result
    const char* error;    // in standard error
  } rows[] = {
      {"language", {"--id", "90"}, "JOB.830", 5, "refused", "refused", "Mask ID=90h, Not Valid for Latin Languages"},
      {"question", {}, "BAUD.830", 4, "stopped", "aborted", "stopped at the question hardware-options:"},
  };
  std::size_t records = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    e2e::Simulator sim;
    StartSim(sim, row.sim, false);
    const ToolRun r = Tool(dir_, std::string("program --json --port ") + Com1() + " " + row.file);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.error), std::string::npos) << r.err;
    const std::vector<nlohmann::json> events = Events(r.out);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"], "result");
    EXPECT_EQ(events.back()["result"], row.result);
    EXPECT_EQ(events.back()["status"], row.status);
    const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
    ASSERT_EQ(journal.size(), ++records);
    EXPECT_EQ(journal.back().result, row.journal);
  }
}

// verify --json: every line on standard output is one JSON object, the differences included.
TEST_F(ToolCommandLineE2E, VerifyJsonIsNothingButJsonEvents) {
  MakeJob();
  e2e::Simulator sim;
  StartSim(sim, {}, false);
  const ToolRun r = Tool(dir_, "verify --json --port " + Com1() + " JOB.830");
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<nlohmann::json> events = Events(r.out);
  EXPECT_EQ(events.size(), Lines(r.out).size());
  bool ric = false;
  for (const nlohmann::json& e : events) {
    if (e["event"] != "difference") continue;
    EXPECT_TRUE(e.contains("field") && e.contains("from") && e.contains("to")) << e.dump();
    ric = ric || (e["field"] == "1st Address" && e["from"] == "1300000" && e["to"] == "1300001");
  }
  EXPECT_TRUE(ric) << r.out;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["result"], "differs");
}

// --block: the first pager waited for as --wait says, then given up with the link's words.
TEST_F(ToolCommandLineE2E, BlockWaitsForTheFirstPagerAsWaitSays) {
  MakeJob();
  e2e::Simulator sim;
  StartSim(sim, {"--no-pager"});
  const ToolRun r = Tool(dir_, "program --block 2 --wait 2 --port " + Com1() + " JOB.830");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("Insert ZEL into adaptor"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(Com1() + ": no pager answered within 2 s"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// --block N counts the pagers programmed: one that fails is told, a line says it is done and the
// next may go in, and the batch goes on until N are programmed; its status is the failed one's.
TEST_F(ToolCommandLineE2E, BlockCountsProgrammedPagersAndSaysWhenTheNextMayGoIn) {
  MakeJob();
  const std::string command = "cd '" + dir_.Path() + "' && " + kEnvironment + "timeout 120 " +
                              ZEL830_TOOL_PATH + " program --block 1 --port " + Com1() + " JOB.830 2>block.err </dev/null";
  FILE* tool = popen(command.c_str(), "r");
  ASSERT_NE(tool, nullptr);
  auto nextLine = [&]() { return tool_e2e::NextLine(tool); };
  std::vector<std::string> lines;
  for (const bool stuck : {true, false}) {
    e2e::Simulator sim;
    std::vector<std::string> options;
    if (stuck) options = {"--stuck", "0,1,2,3"};  // RIC 1's bytes do not stick
    StartSim(sim, options, false);
    lines.push_back(nextLine());
    sim.Stop();
  }
  const int raw = pclose(tool);
  const std::string err = Slurp(dir_.File("block.err"));
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 3) << err;
  const std::regex line("pager ([12]): serial [0-9X]{10}: RIC 1 1300000: (programmed|failed)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, line)) << lines[0];
  EXPECT_EQ(m[1], "1");
  EXPECT_EQ(m[2], "failed");
  ASSERT_TRUE(std::regex_match(lines[1], m, line)) << lines[1];
  EXPECT_EQ(m[1], "2");
  EXPECT_EQ(m[2], "programmed");
  EXPECT_NE(err.find("pager 1 done (failed, 0 of 1 programmed): take it out and put the next pager in\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("pager 2 done"), std::string::npos) << "the batch was done: no next pager";
  EXPECT_EQ(Journal(dir_.File("tool.jsonl")).size(), 2u);
}

// A full read of a 2 KB pager without a terminal: its own 128 blocks, and a line at least every
// 10 s of the read (by the times the lines give).
TEST_F(ToolCommandLineE2E, ProgressCountsASmallPagersOwnBlocksAndShowsEveryTenSeconds) {
  e2e::Simulator sim;
  StartSim(sim);
  const ToolRun r = Tool(dir_, "read --port " + Com1() + " FULL.830");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::regex progress("Reading from ZEL: ([0-9]+) of ([0-9]+) blocks in ([0-9]+):([0-9]{2}).*");
  std::vector<int> seconds;
  int done = 0;
  for (const std::string& l : Lines(r.err)) {
    std::smatch m;
    if (!std::regex_match(l, m, progress)) continue;
    EXPECT_EQ(m[2], "128") << l;
    done = std::stoi(m[1]);
    seconds.push_back(std::stoi(m[3]) * 60 + std::stoi(m[4]));
  }
  EXPECT_EQ(done, 128) << r.err;
  ASSERT_GE(seconds.size(), 2u) << r.err;
  int last = 0;
  for (int s : seconds) {
    EXPECT_LE(s - last, 10) << r.err;
    last = s;
  }
}

}  // namespace
