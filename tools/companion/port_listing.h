// The serial devices a user can point the adaptor commands at, and whether each can be opened
// now: the COM1..COM4 mapping (ZEL830_COMn, else /dev/ttySn), the stable /dev/serial/by-id names
// with the device each names, the USB and ACM adaptors, and the on-board ports that have a UART.
#pragma once
#include <string>
#include <vector>

#include "host/serial_port.h"

namespace companion {

struct PortEntry {
  std::string name;    // "COM1".."COM4", else the path itself
  std::string path;    // what would be opened
  std::string device;  // the device a link names ("" when path is no link; "?" when it dangles)
  std::string origin;  // COMn: "ZEL830_COMn" or "default"; else "by-id", "usb", "acm", "uart"
  host::OpenStatus status = host::OpenStatus::kMissing;
  int error = 0;
};

// Where to look; tests point them at a scratch tree.
struct PortPlaces {
  std::string devDir = "/dev";
  std::string sysTtyDir = "/sys/class/tty";
};

std::vector<PortEntry> ListPorts(const PortPlaces& places = {});

// "free", "missing", "no permission", "busy", "not serial" or "failed".
const char* PortStateWord(host::OpenStatus status);
// One line of the listing: name, path (-> device), state and, when not free, the reason.
std::string PortLine(const PortEntry& entry);
// The same as one JSON object.
std::string PortJson(const PortEntry& entry);

}  // namespace companion
