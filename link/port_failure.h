// Why a COM port could not be opened, told in the words of the error, so that a user on Linux can
// act on "Can't initialise COM port": a missing device, no permission (the dialout group), the
// port held by another program.
#pragma once
#include <string>

#include "link/session.h"

#include "host/serial_port.h"

namespace zlink {

// "<path>: <reason>", e.g. "/dev/ttyS1: No such file or directory",
// "/dev/ttyUSB0: Permission denied - is the user in the dialout group?",
// "/dev/ttyS0: in use by another program"; "<path>: opened" for kOpened.
std::string PortFailureText(const std::string& path, host::OpenStatus status, int error);
// The reason alone, as PortFailureText words it: "in use by another program".
std::string PortFailureReasonText(host::OpenStatus status, int error);
// PortFailureText of the last SerialOpen, or "ZEL830_COMn is empty" when its variable was set to nothing.
std::string PortFailureReason(Session& s);
// "Can't initialise COM port" and, on a second line, the reason of the last SerialOpen.
std::string CantOpenPortMessage(Session& s);

inline constexpr const char* kDeviceGoneReason = "the device went away";
// "<path>: the device went away", shortened from the front to fit a box.
std::string DeviceGoneText(const std::string& path);
// The message, and when the port went away during the run, a second line that says so.
std::string WithDeviceGone(Session& s, const char* message);

}  // namespace zlink
