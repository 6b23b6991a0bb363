// zel830-tool program: a .830 file programmed through the link code as the Prog menu's runs do
// (kProgramRuns, and Block Program with --block); every question answered No unless named in
// --accept; a dry run that reads and checks and writes nothing.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/adaptor_protocol.h"
#include "link/link_operations.h"
#include "link/link_trace.h"
#include "link/person_terms.h"
#include "link/program_operations.h"
#include "link/programming_journal.h"
#include "tools/commands/adaptor_options.h"
#include "tools/commands/adaptor_steps.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/adaptor_session.h"
#include "tools/companion/run_status.h"

namespace tool {
namespace {

using companion::kRunInterrupted;
using companion::kRunOk;
using companion::kRunStopped;

struct Options {
  std::shared_ptr<AdaptorOptions> adaptor;
  std::string what = kProgramRuns[0]->name;
  std::vector<std::string> accept;
  // Zero means no batch; the range check in Declare starts at 1, so zero cannot be typed.
  int block = 0;
  bool dryRun = false;
};

// The trace's name for the wait between a batch's pagers.
const std::string kNextPagerTrace = std::string(zlink::kBlockProgramOp.menuText) + ": next pager";

// Block Program until n pagers are programmed, one line each; the same pager put back is refused
// by its serial. A pager that fails or is refused does not count: the batch goes on, and the highest
// such status is the batch's.
int RunBlock(companion::AdaptorSession& session, int pagers) {
  companion::CommandLinePerson& person = session.Person();
  zlink::Session& s = session.Link();
  std::set<std::string> programmed;
  int worst = kRunOk;
  // The first pager is waited for as --wait says; the next ones as long as a person takes.
  bool first = true;
  for (int pager = 1; static_cast<int>(programmed.size()) < pagers;) {
    if (!WaitForPager(session, true, first)) {
      if (companion::CommandLinePerson::Interrupted()) break;
      return Finish(session, person.Status(true), "");
    }
    first = false;
    std::string serial;
    {
      const zlink::TracedOperation traced(s, kNextPagerTrace.c_str());
      if (zlink::SendText(s, zlink::kProgramModeText)) serial = PagerSerial(s);
    }
    if (!serial.empty() && programmed.count(serial) != 0) {
      // The same pager put back: told, and the batch waits for the next one.
      session.Progress().Result(companion::kRunRefused,
                                "serial " + serial + ": refused, already programmed in this batch");
      if (!WaitForPager(session, false, false)) break;
      continue;
    }
    char ric[24];
    image::DecodeRic(s, 1, ric);
    person.StartRun();
    {
      const zlink::TracedOperation traced(s, zlink::kBlockProgramOp.menuText, zlink::kBlockProgramOp.numbered);
      zlink::kBlockProgramOp.run(s, session.Port());
    }
    const int status = person.Status(true);
    serial = SerialText(s.PagerImage + image::SerialNumber);
    std::string line = "pager " + std::to_string(pager) + ": serial " + serial + ": RIC 1 " + ric + ": ";
    if (status == kRunOk) {
      programmed.insert(serial);
      line += "programmed";
    } else {
      line += companion::RunStatusWord(status);
      worst = std::max(worst, status);
    }
    session.Progress().Result(status, line);
    // A question would stop every pager alike; Ctrl+C ends the batch.
    if (status == kRunStopped || status == kRunInterrupted) return status;
    const int done = static_cast<int>(programmed.size());
    if (done < pagers) {
      session.Progress().Notice("pager " + std::to_string(pager) + " done (" +
                                (status == kRunOk ? "programmed" : companion::RunStatusWord(status)) + ", " +
                                std::to_string(done) + " of " + std::to_string(pagers) +
                                " programmed): take it out and put the next pager in");
      if (!WaitForPager(session, false, false)) break;
    }
    ++pager;
  }
  if (companion::CommandLinePerson::Interrupted()) return kRunInterrupted;
  return worst;
}

int Run(const Options& o, const Operands& words) {
  std::set<std::string> accepted;
  for (const std::string& name : o.accept) {
    // Only a run's questions can be accepted: the command line answers the others itself.
    if (const zlink::QuestionInfo* q = zlink::FindQuestion(name); q == nullptr || !q->linkRun) {
      std::string names;
      for (const zlink::QuestionInfo& r : zlink::kQuestions)
        if (r.linkRun) names += std::string(names.empty() ? "" : ", ") + r.name;
      Error("program: no question is named '" + name + "' (the questions: " + names + ")");
      return kTrouble;
    }
    accepted.insert(name);
  }
  const zlink::LinkOperation& item = ProgramRun(o.what);
  if (o.block > 0 && &item != &zlink::kProgramOptionsOp) {
    Error(std::string("program: --block (") + zlink::kBlockProgramOp.menuText + ") writes " +
          zlink::kProgramOptionsOp.name + ", not with --what " + item.name);
    return kTrouble;
  }
  if (o.block > 0 && o.dryRun) {
    Error("program: --dry-run goes with one pager, not with --block");
    return kTrouble;
  }
  zlink::Port port;
  if (!AdaptorPort("program", *o.adaptor, &port)) return kTrouble;

  companion::AdaptorSession session(port, o.adaptor->json, accepted, o.adaptor->WaitMs());
  if (o.dryRun) JournalOff(session);
  if (!LoadConfiguration(session, words[0])) return Finish(session, kTrouble, "");
  if (o.block > 0) return RunBlock(session, o.block);
  if (o.dryRun) {
    companion::RunProgress& progress = session.Progress();
    const companion::CommandLinePerson& person = session.Person();
    zlink::Session& s = session.Link();
    session.Person().StopBeforeWrites([&progress, &person, &s] {
      for (const zlink::PlannedRun& r : zlink::PlannedRuns(s))
        progress.Write(r.first, s.ReadBuffer + r.first, s.PagerImage + r.first, r.count);
      // A Yes to the services question is the wipe after the writes.
      if (person.Accepted(zlink::Question::kServices)) progress.Wipe();
    });
  }
  {
    const zlink::TracedOperation traced(session.Link(), item.menuText);
    item.run(session.Link(), session.Port());
  }
  const int status = session.Person().Status(true);
  std::string text;
  if (status == kRunOk)
    text = o.dryRun ? std::string(item.menuText) + ": dry run, nothing written" : session.Person().DoneText();
  return Finish(session, status, text);
}

Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  o->adaptor = DeclareAdaptorOptions(app);
  DeclareProgramWhat(app, &o->what);
  app.add_option("--accept", o->accept)->delimiter(',');
  app.add_option("--block", o->block)->check(CLI::Range(1, 100000));
  app.add_flag("--dry-run", o->dryRun);
  return [o](const Operands& words) { return Run(*o, words); };
}

// The help's lists are the catalogue's runs and the questions' table.
std::string QuestionsHelp() {
  std::string lines;
  for (const zlink::QuestionInfo& q : zlink::kQuestions) {
    if (!q.linkRun) continue;
    char line[160];
    std::snprintf(line, sizeof line, "  %-22s  %s\n", q.name, q.about);
    lines += line;
  }
  return lines;
}

const std::string kSynopsis = "program FILE.830 [--port DEV|COMn] [--what " + WhatNames(kProgramRuns) +
                              "] [--accept NAME,...] [--block N] [--dry-run]";
const std::string kHelp =
    "Programs FILE.830 into the pager as one of the Prog menu's runs does, with the same frames:\n" +
    WhatHelp(kProgramRuns, true) +
    "the same checks and pre-read, only the bytes that differ written, each run read back. Every\n"
    "question the screen would ask is answered No unless its name is given to --accept; a No that\n"
    "ends the run prints the question on standard error and exits 4, before anything is written:\n" +
    QuestionsHelp() +
    "  --accept NAME,...  the questions to answer Yes\n"
    "  --block N   Block Program until N pagers are programmed: RIC 1 steps up after each, the\n"
    "              messages are wiped; one line per pager. The first pager is waited for as\n"
    "              --wait says; after each pager a line says it is done and that the next may\n"
    "              go in, and the tool waits, as long as it takes, for it to be taken out and\n"
    "              the next put in. A serial number programmed in this batch is refused and\n"
    "              waited past. A pager that fails or that a check refuses does not count\n"
    "              towards N (RIC 1 does not step: the next pager gets it); the exit status is\n"
    "              then the highest such pager's (3 failed, 5 refused), else 0\n"
    "  --dry-run   read and check and ask as a real run would, then print every run of bytes it\n"
    "              would write (\"write 0x0010: old bytes -> new bytes\"), and the wipe when the\n"
    "              messages would be wiped, and write nothing\n"
    ZEL_ADAPTOR_OPTIONS_HELP ZEL_ADAPTOR_STATUS_HELP;

}  // namespace

extern const Command kProgramCommand = {
    "program", kSynopsis.c_str(), "program the pager from a .830 file, as the Prog menu does", kHelp.c_str(),
    1, 1, Declare};

}  // namespace tool
