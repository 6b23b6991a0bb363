/*
 * Declares the command-line options that the adaptor commands share and builds the help texts for
 * --what. CLI11 fills the options object and the --what string while it parses, checking a run's
 * name at the same time. ProgramRun then turns the checked name into its operation. The help
 * builders take the list of runs as an argument.
 */
#include "tools/commands/adaptor_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/commands/command_io.h"
#include "tools/companion/adaptor_session.h"

namespace tool {

std::shared_ptr<AdaptorOptions> DeclareAdaptorOptions(CLI::App& app) {
  // CLI11 keeps references to these fields and writes them during the parse, so the caller must
  // hold the returned pointer until then.
  auto o = std::make_shared<AdaptorOptions>();
  app.add_option("--port", o->port);
  app.add_option("--wait", o->waitSeconds)->check(CLI::Range(0.0, 86400.0));
  app.add_flag("--json", o->json);
  return o;
}

void DeclareProgramWhat(CLI::App& app, std::string* what) {
  app.add_option("--what", *what)->check(CLI::Validator(
      [](std::string& name) -> std::string {
        // An empty string tells CLI11 that the name is accepted; any other text becomes the error
        // it reports.
        if (zlink::FindOperation(kProgramRuns, name) != nullptr) return "";
        std::string runs;
        for (const zlink::LinkOperation* op : kProgramRuns)
          runs += std::string(runs.empty() ? "" : " or ") + op->name + " (\"" + op->menuText + "\")";
        // The same name elsewhere means other bytes: says whose it is.
        if (const zlink::LinkOperation* read = zlink::FindOperation(zlink::kReadOperations, name))
          return "'" + name + "' is what " + read->menuText + " reads; programming writes " + runs;
        return "'" + name + "' is no programming run; the runs are " + runs;
      },
      "RUN"));
}

const zlink::LinkOperation& ProgramRun(const std::string& what) {
  const zlink::LinkOperation* op = zlink::FindOperation(kProgramRuns, what);
  // A name not in the table gives the first run, the default, so the reference is always valid.
  return op != nullptr ? *op : *kProgramRuns[0];
}

std::string WhatNames(std::span<const zlink::LinkOperation* const> runs) {
  std::string names;
  for (const zlink::LinkOperation* op : runs) names += std::string(names.empty() ? "" : "|") + op->name;
  return names;
}

std::string WhatHelp(std::span<const zlink::LinkOperation* const> runs, bool quoted) {
  const char* quote = quoted ? "\"" : "";
  std::string lines;
  for (const zlink::LinkOperation* op : runs) {
    char line[160];
    // Names are padded to 16 columns so that the menu texts line up; the buffer holds 159
    // characters, newline included.
    std::snprintf(line, sizeof line, "  --what %-16s  %s%s%s%s\n", op->name, quote, op->menuText, quote,
                  op == runs.front() ? " (the default)" : "");
    lines += line;
  }
  return lines;
}

bool AdaptorPort(const char* command, const AdaptorOptions& o, zlink::Port* port) {
  std::string problem;
  if (companion::ChoosePort(o.port, port, &problem)) return true;
  Error(std::string(command) + ": " + problem);
  return false;
}

}  // namespace tool
