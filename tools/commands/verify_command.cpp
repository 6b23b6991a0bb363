// zel830-tool verify: whether the pager holds a .830 file. Programming goes as far as its writes,
// through the link code, and what it would write is where the pager differs; the differences are
// told by field name as diff tells them.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "image/data_file_record.h"
#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/link_trace.h"
#include "link/program_operations.h"
#include "tools/commands/adaptor_options.h"
#include "tools/commands/adaptor_steps.h"
#include "tools/commands/command.h"
#include "tools/companion/adaptor_session.h"
#include "tools/companion/config_diff.h"
#include "tools/companion/run_status.h"

namespace tool {
namespace {

// Lets a programming run go as far as its writes, takes two records there, the file's and the same
// one with the pager's bytes laid in, and compares them by field. Run loads the file into an
// AdaptorSession and installs a hook through StopBeforeWrites, which has to happen before
// ProgramRun starts. CommandLinePerson::ProgressPhase calls the hook when the programming phase is
// announced and from then on reports that the run should end.
struct Options {
  std::shared_ptr<AdaptorOptions> adaptor;
  std::string what = kProgramRuns[0]->name;
};

int Run(const Options& o, const Operands& words) {
  zlink::Port port;
  if (!AdaptorPort("verify", *o.adaptor, &port)) return kTrouble;
  companion::AdaptorSession session(port, o.adaptor->json, {}, o.adaptor->WaitMs());
  JournalOff(session);
  if (!LoadConfiguration(session, words[0])) return Finish(session, kTrouble, "");
  image::DataFileRecord wanted{}, held{};
  // A link question answered No would stop the run short of the point where the records are taken.
  session.Person().AcceptEverything();
  zlink::Session& s = session.Link();
  session.Person().StopBeforeWrites([&wanted, &held, &s] {
    wanted = s.Record;
    // Starting from a copy makes every byte outside the planned runs, or unmarked in the transfer
    // mask, count as equal. For a run with first 16 and count 4 where only 17 is marked, just byte
    // 17 comes from the pager.
    held = wanted;
    for (const zlink::PlannedRun& r : zlink::PlannedRuns(s))
      for (int i = r.first; i < r.first + r.count; ++i)
        if (s.TransferMask[i] != 0) held.image[i] = s.ReadBuffer[i];
  });
  {
    const zlink::TracedOperation traced(s, "verify");
    ProgramRun(o.what).run(s, session.Port());
  }
  const int status = session.Person().Status(true);
  // A run can end well without having announced its writes. Both records would then still be
  // zeroed and compare equal, so that case is turned into a failure.
  if (status != companion::kRunOk || !session.Person().ReachedWrites())
    return Finish(session, status == companion::kRunOk ? companion::kRunFailed : status, "");
  // The order sets the direction of the report: "from" is the file's value, "to" the pager's.
  const std::vector<companion::Difference> differences = companion::Differences(wanted, held);
  for (const companion::Difference& d : differences)
    session.Progress().Difference(d.field, d.from, d.to, companion::DifferenceLine(d));
  if (!differences.empty()) return Finish(session, companion::kRunDiffers, "");
  return Finish(session, companion::kRunOk, words[0] + ": the pager holds it");
}

Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  o->adaptor = DeclareAdaptorOptions(app);
  DeclareProgramWhat(app, &o->what);
  return [o](const Operands& words) { return Run(*o, words); };
}

// The command entry below keeps the c_str() pointers of both strings. Objects in one file are
// initialised in the order they are defined, so these have to stay above it and must not be
// changed later.
const std::string kSynopsis = "verify FILE.830 [--port DEV|COMn] [--what " + WhatNames(kProgramRuns) + "]";
const std::string kHelp =
    "Reads from the pager what programming FILE.830 with --what would write, as the programming\n"
    "run's own pre-read and checks have it:\n" +
    WhatHelp(kProgramRuns, true) +
    "and prints where the pager differs by field name, as diff does (FILE.830's value first): a\n"
    "file read with 'read --what NAME' is verified with the same NAME. Nothing is written and\n"
    "nothing goes into the journal. The pager's own identity bytes (serial number and the like)\n"
    "are never written, so never differ. With --json each difference is an event of its own,\n"
    "{\"event\":\"difference\",\"field\",\"from\",\"to\"}, like diff --json's differences.\n"
    ZEL_ADAPTOR_OPTIONS_HELP ZEL_ADAPTOR_STATUS_HELP;

}  // namespace

extern const Command kVerifyCommand = {"verify", kSynopsis.c_str(), "whether the pager holds a .830 file",
                                       kHelp.c_str(), 1, 1, Declare};

}  // namespace tool
