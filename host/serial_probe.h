// Whether a serial device could be opened now, and whether a /dev/ttyS* node has a UART behind it,
// asked without taking the device or touching its line settings: for listing the ports a user can
// choose from.
#pragma once
#include <string>

#include "host/serial_port.h"

namespace host {

// Opens the device as the adaptor line would (read-write, no controlling terminal, not waiting
// for a carrier), tests that it is a terminal and that no other program holds its lock, and
// closes it again. kOpened means "free now". *error gets the errno value behind a failure.
OpenStatus ProbeSerialDevice(const std::string& path, int* error);

// Whether the 8250-type port ttyName (e.g. "ttyS1") has a real UART: the kernel's type in
// <sysTtyDir>/<ttyName>/type is not PORT_UNKNOWN (0). Without that file the device itself is
// asked (TIOCGSERIAL); a port that can be asked neither way is not counted as one.
bool HasRealUart(const std::string& sysTtyDir, const std::string& ttyName, const std::string& devicePath);

}  // namespace host
