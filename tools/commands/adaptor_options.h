// What the commands at the adaptor (read, program, verify) share on their command lines: the port,
// the wait for a pager, JSON events; and the texts of their help that say so.
#pragma once
#include <memory>
#include <span>
#include <string>

#include "link/link_operations.h"

namespace CLI {
class App;
}

namespace tool {

struct AdaptorOptions {
  std::string port = "COM1";
  double waitSeconds = 30;
  bool json = false;
  int WaitMs() const { return static_cast<int>(waitSeconds * 1000); }
};

// --port, --wait and --json on the command's part of the command line.
std::shared_ptr<AdaptorOptions> DeclareAdaptorOptions(CLI::App& app);

// The port --port names; false after telling the usage error.
bool AdaptorPort(const char* command, const AdaptorOptions& o, zlink::Port* port);

// The reads that read chooses between with --what, the first the default, the widest first: the
// catalogue's Read menu in the help's order.
inline constexpr const zlink::LinkOperation* kReadRuns[] = {
    &zlink::kReadFullOp, &zlink::kReadAllButMessagesOp, &zlink::kReadEditableOp, &zlink::kReadOptionsOp,
    &zlink::kReadRicFuncOp};
static_assert(zlink::SameOperations(kReadRuns, zlink::kReadOperations));
// The programming runs that program and verify choose between with --what, the first the default:
// named after what they write, so that a file read with --what X is verified with --what X.
inline constexpr const zlink::LinkOperation* kProgramRuns[] = {&zlink::kProgramOptionsOp, &zlink::kProgramFullOp};
// --what on the command's part of the command line, into *what (the default already there); a name
// that is none of kProgramRuns' is a usage error that says which names are.
void DeclareProgramWhat(CLI::App& app, std::string* what);
// The run --what names (checked when declared).
const zlink::LinkOperation& ProgramRun(const std::string& what);

// The runs' names for a synopsis ("all-but-messages|full"), and one help line per run:
// '  --what NAME  menu text', the text quoted when asked, the first run "(the default)".
std::string WhatNames(std::span<const zlink::LinkOperation* const> runs);
std::string WhatHelp(std::span<const zlink::LinkOperation* const> runs, bool quoted);

// The help lines of the shared options, and of the exit statuses.
#define ZEL_ADAPTOR_OPTIONS_HELP                                                                      \
  "  --port DEV|COMn  the adaptor's port: a device (/dev/ttyUSB0, a /dev/serial/by-id name) or\n"   \
  "                   COM1..COM4 through ZEL830_COMn (default COM1); see 'zel830-tool ports'\n"      \
  "  --wait SECONDS   how long a pager that does not answer is waited for (default 30)\n"           \
  "  --json           one JSON event per line on standard output (phase, block, notice,\n"          \
  "                   question, error, write, difference, result) and nothing else there,\n"       \
  "                   instead of the progress on standard error\n"
#define ZEL_ADAPTOR_STATUS_HELP                                                                       \
  "Exit status: 0 done; 1 (verify) the pager differs; 2 a usage error or a file that cannot be\n"    \
  "read, nothing sent; 3 failed (port, adaptor, pager, file); 4 stopped at a question; 5 refused\n"  \
  "by a check (software ID, language, services); 130 ended by Ctrl+C.\n"

}  // namespace tool
