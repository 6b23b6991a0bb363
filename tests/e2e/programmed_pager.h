// A pager made for a test from the runs a dry run of zel830-tool lists, so that the programming
// run under test writes only the few runs it is about instead of a minute of Write frames.
// Header only: the tests that include it know ZEL830_TOOL_PATH.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"

namespace e2e {

// One "write 0x0010: C6 00 -> C7 01" line of a dry run.
struct PlannedRun {
  std::size_t offset = 0;
  std::vector<unsigned char> before, after;
};

// The runs a dry run's output lists, in its order.
inline std::vector<PlannedRun> PlannedRuns(const std::string& dryRunOutput) {
  std::vector<PlannedRun> runs;
  std::istringstream lines(dryRunOutput);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("write ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    std::string word;
    words >> word;
    PlannedRun run;
    run.offset = std::stoul(word, nullptr, 16);
    std::vector<unsigned char>* into = &run.before;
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

// Whether to leave out run i of n.
using RunFilter = std::function<bool(std::size_t i, std::size_t n)>;

// The runs put in place in the image, those `skip` names left out; false when a run does not fit
// or its bytes before are not the image's.
inline bool ApplyRuns(const std::vector<PlannedRun>& runs, std::vector<unsigned char>* image, const RunFilter& skip = {}) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const PlannedRun& run = runs[i];
    if (run.after.size() != run.before.size() || run.offset + run.after.size() > image->size()) return false;
    if (skip && skip(i, runs.size())) continue;
    for (std::size_t k = 0; k < run.after.size(); ++k) {
      if ((*image)[run.offset + k] != run.before[k]) return false;
      (*image)[run.offset + k] = run.after[k];
    }
  }
  return true;
}

#ifdef ZEL830_TOOL_PATH
// The simulator's own pager (raw, 8192 bytes) as programming the program's start-up image leaves
// it, but for the runs `skip` names, which it still lacks; *runs gets every run. The start-up image
// is saved by a zel830 of its own in dir/prep, so the program under test starts untouched. Fails
// the test (a fatal failure) when a step does; call it under ASSERT_NO_FATAL_FAILURE.
inline void StartUpImageProgrammed(const ScratchDir& dir, const RunFilter& skip,
                                   std::vector<unsigned char>* pager, std::vector<PlannedRun>* runs) {
  const std::string prep = dir.File("prep");
  ASSERT_EQ(Shell("mkdir " + Quote(prep) + " && echo made"), "made\n");
  {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(prep, ProgramCommand(prep + "/com1")));
    ASSERT_TRUE(tmux.WaitFor("press F10 to continue", 20000)) << tmux.Screen();
    tmux.Send("F10");
    ASSERT_TRUE(tmux.WaitFor("Read ZEL details", 20000)) << tmux.Screen();
    tmux.Send("F4");
    ASSERT_TRUE(tmux.WaitFor("Enter name of file", 20000)) << tmux.Screen();
    tmux.Send("C-u");
    tmux.Type("START");
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitGone("Enter name of file", 20000)) << tmux.Screen();
    for (int i = 0; i < 100 && ReadBytes(prep + "/START.830").size() != 8684; ++i) usleep(50000);
    ASSERT_EQ(ReadBytes(prep + "/START.830").size(), 8684u);
  }
  std::string plan;
  {
    Simulator own;
    ASSERT_TRUE(own.Start({"--link", prep + "/com1", "--save", prep + "/own.bin"}));
    plan = Shell("cd " + Quote(prep) + " && ZEL830_JOURNAL=off " + ZEL830_TOOL_PATH +
                 " program --dry-run --accept services --port ./com1 START.830 2>/dev/null");
  }
  ASSERT_NE(plan.find("dry run, nothing written"), std::string::npos) << plan;
  *pager = ReadBytes(prep + "/own.bin");
  ASSERT_EQ(pager->size(), 8192u);
  *runs = PlannedRuns(plan);
  ASSERT_TRUE(ApplyRuns(*runs, pager, skip)) << plan;
}

// The pager's bytes as a file in dir; its path.
inline std::string WritePager(const ScratchDir& dir, const std::string& name, const std::vector<unsigned char>& pager) {
  std::ofstream out(dir.File(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(pager.data()), static_cast<std::streamsize>(pager.size()));
  return out.good() ? dir.File(name) : std::string();
}
#endif

}  // namespace e2e
