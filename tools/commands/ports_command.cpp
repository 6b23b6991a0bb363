// zel830-tool ports: the serial devices the adaptor commands can use, and whether each can be
// opened now.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "tools/commands/command.h"
#include "tools/companion/port_listing.h"

namespace tool {
namespace {

// Prints one line for each serial port that ListPorts finds, as text or as a JSON object, and
// reports success whatever state the ports are in, so an empty list or a busy port is no error.
int Run(bool json) {
  for (const companion::PortEntry& entry : companion::ListPorts())
    std::printf("%s\n", (json ? companion::PortJson(entry) : companion::PortLine(entry)).c_str());
  return kOk;
}

Runner Declare(CLI::App& app) {
  // The flag is shared because CLI11 writes it during parsing, when this function's locals are
  // gone; the lambda reads it only when the command runs.
  auto json = std::make_shared<bool>(false);
  app.add_flag("--json", *json);
  return [json](const Operands&) { return Run(*json); };
}

}  // namespace

// The two numbers before Declare bound the operand count, here none at all, which is why the
// runner ignores its operands.
extern const Command kPortsCommand = {
    "ports", "ports [--json]", "the serial ports the adaptor can hang on",
    "Lists the serial devices an adaptor command can use, and whether each can be opened now:\n"
    "COM1 to COM4 as the programs map them (ZEL830_COMn, else /dev/ttyS0 to /dev/ttyS3), the\n"
    "stable names under /dev/serial/by-id with the device each names, /dev/ttyUSB*, /dev/ttyACM*\n"
    "and the /dev/ttyS* that have a UART behind them. Each line: the name, the path (-> the\n"
    "device a link names), and \"free\" or what stands in the way: missing, no permission (with\n"
    "the dialout group hint), busy (another program holds it), not serial.\n"
    "  --json   one JSON object per port: name, path, device, origin, state, reason\n"
    "Exit status: 0.\n",
    0, 0, Declare};

}  // namespace tool
