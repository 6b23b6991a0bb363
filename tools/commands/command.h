// The commands of zel830-tool: each lives in a file of its own (NAME_command.cpp) and is listed once
// in zel830_tool.cpp. A command names itself, tells its help, declares its options on its part of
// the command line and returns what runs it with the operands.
//
// Exit status, the same for every command: 0 success; 1 a finding (check's findings, files that
// differ, a document, row or field refused, a journal line that is no record); 2 a usage error, or
// an input that cannot be read (not there, not readable, not a regular file, no valid .830 file),
// told on standard error.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tool {

inline constexpr int kOk = 0, kFinding = 1, kTrouble = 2;
inline constexpr const char* kProgram = "zel830-tool";

using Operands = std::vector<std::string>;
using Runner = std::function<int(const Operands&)>;

struct Command {
  const char* name;
  const char* synopsis;
  const char* summary;
  const char* help;                 // what it does, the options, the exit status
  int minOperands, maxOperands;     // maxOperands -1: any number
  Runner (*declare)(CLI::App& app);  // the command's options, bound to what the runner reads
};

extern const Command kShowCommand, kHexCommand, kCheckCommand, kDiffCommand, kExportCommand, kImportCommand,
    kSetCommand, kJournalCommand, kRegistryCommand;
// At the adaptor.
extern const Command kPortsCommand, kReadCommand, kProgramCommand, kVerifyCommand, kUndoCommand, kStationCommand;

}  // namespace tool
