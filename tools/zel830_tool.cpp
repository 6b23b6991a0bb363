// zel830-tool: the command-line companion of the ZEL830 Programmer. It looks at, compares, checks
// and converts .830 configuration files and reads the programming journal, through the same image
// and file code as the full-screen program; it needs no terminal. The commands live in
// tools/commands/, one file each; this file lists them, reads the command line and tells the help.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/data_file.h"
#include "host/disk_faults.h"
#include "link/registry/pg_registry.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/command_line_person.h"
#include "tools/companion/config_file.h"
#include "tools/companion/run_status.h"

namespace {

using tool::Command;
using tool::kProgram;

const Command* const kCommands[] = {
    &tool::kShowCommand,   &tool::kHexCommand,    &tool::kCheckCommand,   &tool::kDiffCommand,
    &tool::kExportCommand, &tool::kImportCommand, &tool::kSetCommand,   &tool::kJournalCommand,
    &tool::kRegistryCommand, &tool::kPortsCommand,  &tool::kReadCommand,   &tool::kProgramCommand, &tool::kVerifyCommand,
    &tool::kUndoCommand,   &tool::kStationCommand,
};

const Command* FindCommand(const std::string& name) {
  for (const Command* c : kCommands)
    if (name == c->name) return c;
  return nullptr;
}

void MainHelp(std::FILE* out) {
  std::fprintf(out, "Usage: %s COMMAND [ARGUMENTS]\n       %s --help | --version\n\n"
                    "The command-line companion of the ZEL830 Programmer: .830 files and the programming journal.\n\n"
                    "Commands:\n", kProgram, kProgram);
  // A synopsis too long for its column stands on a line of its own.
  for (const Command* c : kCommands) {
    if (std::strlen(c->synopsis) > 45) {
      std::fprintf(out, "  %s\n  %-45s %s\n", c->synopsis, "", c->summary);
    } else {
      std::fprintf(out, "  %-45s %s\n", c->synopsis, c->summary);
    }
  }
  std::fprintf(out, "  %-45s %s\n", "help [COMMAND]", "this text, or a command's");
  std::fprintf(out, "\n'%s COMMAND --help' tells more; see also zel830-tool(1).\n\n"
                    "Exit status:\n"
                    "  0    success\n"
                    "  1    a finding (check's findings, files that differ, a document or row refused);\n"
                    "       verify: the pager differs\n"
                    "  2    a usage error or an input that cannot be read; nothing sent to the adaptor\n",
               kProgram);
  // The rest are the runs' at the adaptor.
  for (const companion::RunStatusRow& row : companion::kRunStatuses)
    if (row.status > companion::kRunUsage) std::fprintf(out, "  %-4d %s\n", row.status, row.meaning);
}

void CommandHelp(const Command& c) { std::printf("Usage: %s %s\n%s\n%s", kProgram, c.synopsis, c.summary, c.help); }

int Usage(const Command& c, const std::string& problem) {
  tool::Error(std::string(c.name) + ": " + problem);
  std::fprintf(stderr, "Usage: %s %s\nTry '%s %s --help'.\n", kProgram, c.synopsis, kProgram, c.name);
  return tool::kTrouble;
}

// The command's words through CLI11: its options, "--" before operands that start with "-",
// --help anywhere. Problems are told in the tool's own words.
int RunCommand(const Command& c, int argc, char** argv) {
  CLI::App app{kProgram};
  app.set_help_flag();
  CLI::App* sub = app.add_subcommand(c.name);
  sub->set_help_flag();
  bool help = false;
  sub->add_flag("-h,--help", help);
  tool::Operands words;
  sub->add_option("operands", words);
  const tool::Runner run = c.declare(*sub);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ExtrasError&) {
    const std::vector<std::string> extra = sub->remaining();
    if (!extra.empty() && extra[0].size() > 1 && extra[0][0] == '-')
      return Usage(c, "unknown option '" + extra[0].substr(0, extra[0].find('=')) + "'");
    return Usage(c, "too many operands");
  } catch (const CLI::ConversionError& e) {
    const std::string what = e.what();  // "Could not convert: --json = x"
    const std::size_t at = what.find("--");
    return Usage(c, "option '" + what.substr(at, what.find(' ', at) - at) + "' takes no value");
  } catch (const CLI::ArgumentMismatch& e) {
    const std::string what = e.what();  // "--serial: 1 required TEXT missing"
    return Usage(c, "option '" + what.substr(0, what.find(':')) + "' needs a value");
  } catch (const CLI::ParseError& e) {
    return Usage(c, e.what());
  }
  // Read now: a server's password given on the command line no longer shows in ps.
  for (int i = 2; i < argc; ++i) {
    char* value = argv[i];
    if (std::strncmp(value, "--", 2) == 0 && std::strchr(value, '=') != nullptr) value = std::strchr(value, '=') + 1;
    if (zlink::ConnectionHasPassword(value)) std::memset(value, 'x', std::strlen(value));
  }
  if (help) {
    CommandHelp(c);
    return tool::kOk;
  }
  const int n = static_cast<int>(words.size());
  if (n < c.minOperands) return Usage(c, "missing operand");
  if (c.maxOperands >= 0 && n > c.maxOperands) return Usage(c, "too many operands");
  return run(words);
}

int RunHelp(int argc, char** argv) {
  if (argc > 2 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
    std::printf("Usage: %s help [COMMAND]\nThe list of commands, or the help of one (as COMMAND --help).\n", kProgram);
    return tool::kOk;
  }
  if (argc <= 2) {
    MainHelp(stdout);
    return tool::kOk;
  }
  const Command* c = FindCommand(argv[2]);
  if (c == nullptr) {
    tool::Error(std::string("no such command: ") + argv[2]);
    return tool::kTrouble;
  }
  CommandHelp(*c);
  return tool::kOk;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit is a write that fails with its reason ("File too large"), told and
  // cleaned up, not a signal that ends the tool half way.
  signal(SIGXFSZ, SIG_IGN);
  // A critical fault outside any command's session is answered as the command line answers all.
  companion::CommandLinePerson person(kProgram, stderr);
  const host::FaultHandlerScope faults([&person](const host::DiskFault& fault) { return person.AnswerFault(fault); });
  if (argc < 2) {
    MainHelp(stderr);
    return tool::kTrouble;
  }
  const std::string first = argv[1];
  int status = tool::kOk;
  if (first == "--help" || first == "-h") {
    MainHelp(stdout);
  } else if (first == "--version") {
    std::printf("%s %s\n", kProgram, ZEL830_VERSION);
  } else if (first == "help") {
    status = RunHelp(argc, argv);
  } else if (const Command* c = FindCommand(first)) {
    status = RunCommand(*c, argc, argv);
  } else {
    tool::Error("'" + first + "' is not a command; see '" + std::string(kProgram) + " --help'");
    return tool::kTrouble;
  }
  // Output that did not reach its file (a full disk, a closed pipe) is a failure, not a success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    tool::Error("standard output: " + companion::ReasonLine(files::Failure(errno != 0 ? errno : EIO)));
    return status == tool::kOk ? tool::kFinding : status;
  }
  return status;
}
