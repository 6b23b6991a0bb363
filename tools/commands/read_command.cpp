// zel830-tool read: one of the Read menu's five reads through the link code, the image saved
// under exactly the name given.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "link/link_operations.h"
#include "link/link_trace.h"
#include "tools/commands/adaptor_options.h"
#include "tools/commands/adaptor_steps.h"
#include "tools/commands/command.h"
#include "tools/companion/adaptor_session.h"
#include "tools/companion/run_progress.h"
#include "tools/companion/run_status.h"

namespace tool {
namespace {


// Filled by the options in Declare before Run sees it. An empty base means that --base was not
// given.
struct Options {
  std::shared_ptr<AdaptorOptions> adaptor;
  // The first entry of kReadRuns is what a plain read does, so reordering that list changes the
  // default.
  std::string what = kReadRuns[0]->name;
  std::string base;
};

int Run(const Options& o, const Operands& words) {
  zlink::Port port;
  // No session exists yet, so this exit returns its status directly; the later ones go through
  // Finish.
  if (!AdaptorPort("read", *o.adaptor, &port)) return kTrouble;
  // The result is used unchecked: --what lets through only names from kReadRuns, so each of those
  // must be in kReadOperations too.
  const zlink::LinkOperation* item = zlink::FindOperation(zlink::kReadOperations, o.what);
  const std::string& out = words[0];

  companion::AdaptorSession session(port, o.adaptor->json, {}, o.adaptor->WaitMs());
  // A file that could not be written is told before minutes of reading, not after them.
  if (std::string error; !CanStore(out, &error)) {
    session.Progress().Error(error);
    return Finish(session, companion::kRunFailed, "");
  }
  // The base must be in the session before the run, because a partial read replaces only its own
  // part of the image.
  if (!o.base.empty() && !LoadConfiguration(session, o.base)) return Finish(session, kTrouble, "");
  {
    // The inner block ends the traced operation before the status is taken and the file stored.
    const zlink::TracedOperation traced(session.Link(), item->menuText);
    item->run(session.Link(), session.Port());
  }
  const int status = session.Person().Status(false);
  // A read that did not end well returns before StoreRecord, so a partly read image is not saved.
  if (status != companion::kRunOk) return Finish(session, status, "");
  if (!StoreRecord(session, out)) return Finish(session, companion::kRunFailed, "");
  return Finish(session, companion::kRunOk, std::string(item->menuText) + ": saved " + out);
}

Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  o->adaptor = DeclareAdaptorOptions(app);
  // Built from the same catalogue as the help, so a read added there is accepted and listed
  // together.
  std::vector<std::string> whats;
  for (const zlink::LinkOperation* r : kReadRuns) whats.push_back(r->name);
  app.add_option("--what", o->what)->check(CLI::IsMember(whats));
  app.add_option("--base", o->base);
  return [o](const Operands& words) { return Run(*o, words); };
}

// The usage and the help list the catalogue's reads.
const std::string kSynopsis = "read [--port DEV|COMn] [--what " + WhatNames(kReadRuns) + "] OUT.830";
const std::string kHelp =
    "Reads the pager in the adaptor with one of the Read menu's five reads, the same frames as\n"
    "the screen's, and saves the image under exactly the name OUT.830 (no extension added, no\n"
    "case folded; a file of that name kept as its .BAK, as import and set keep theirs):\n" +
    WhatHelp(kReadRuns, false) +
    "  --base FILE.830  the configuration a partial read goes into (default: the program's\n"
    "                   start-up configuration)\n" ZEL_ADAPTOR_OPTIONS_HELP ZEL_ADAPTOR_STATUS_HELP;

}  // namespace

// Both c_str() calls run while this object is initialised, so kSynopsis and kHelp must stay
// defined above it. The extern gives the const object external linkage.
extern const Command kReadCommand = {
    "read", kSynopsis.c_str(), "read the pager into a .830 file, as the Read menu does", kHelp.c_str(), 1, 1,
    Declare};

}  // namespace tool
