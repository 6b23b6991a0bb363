/*
 * Words the failure of a port open, or the loss of the port during a run, for the user.
 * PortFailureReason takes the path, status and error of the session's last open, and
 * PortFailureText joins the path to the wording PortFailureReasonText picks for the status.
 * CantOpenPortMessage sets that under a heading, while the device-gone texts pair the same path
 * with a fixed reason.
 */
#include "link/port_failure.h"

#include <cerrno>
#include <cstring>

#include "link/adaptor_protocol.h"
#include "link/serial_driver.h"

namespace zlink {
namespace {

constexpr std::size_t kReasonWidth = 74;

}  // namespace

std::string PortFailureText(const std::string& path, host::OpenStatus status, int error) {
  const std::string device = path.empty() ? std::string("(no device path)") : path;
  return device + ": " + PortFailureReasonText(status, error);
}

std::string PortFailureReasonText(host::OpenStatus status, int error) {
  std::string reason;
  switch (status) {
    case host::OpenStatus::kOpened:
      reason = "opened";
      break;
    case host::OpenStatus::kNoPermission:
      // With no error number, EACCES stands in, since strerror(0) would describe success.
      reason = std::strerror(error != 0 ? error : EACCES);
      // Joining a group cannot help on a read-only file system, so EROFS goes without the hint.
      if (error != EROFS) reason += " - is the user in the dialout group?";
      break;
    case host::OpenStatus::kBusy:
      reason = "in use by another program";
      break;
    case host::OpenStatus::kNotSerial:
      reason = "not a serial device";
      break;
    case host::OpenStatus::kNoBreak:
      reason = "cannot send a break (every frame begins with one)";
      break;
    case host::OpenStatus::kMissing:
      reason = std::strerror(error != 0 ? error : ENOENT);
      break;
    case host::OpenStatus::kFailed:
      reason = error != 0 ? std::strerror(error) : host::OpenStatusText(status);
      break;
  }
  return reason;
}

std::string PortFailureReason(Session& s) {
  // No path at all can only come from a variable set to nothing: name it, since there is no device to name.
  const char* variable = ComPortVariable(LastOpenIndex(s));
  // The variable is dereferenced, so it must not be null; an empty name falls through to the "(no
  // device path)" wording.
  if (LastOpenPath(s).empty() && LastOpenStatus(s) != host::OpenStatus::kOpened && *variable != '\0')
    return std::string(variable) + " is empty";
  return PortFailureText(LastOpenPath(s), LastOpenStatus(s), LastOpenError(s));
}

std::string DeviceGoneText(const std::string& path) {
  std::string line = (path.empty() ? std::string("(no device path)") : path) + ": " + kDeviceGoneReason;
  // Sizes are in bytes: an 80-byte line becomes three dots and its last 71 bytes, 74 in all, so
  // the reason at the end survives.
  if (line.size() > kReasonWidth) line = "..." + line.substr(line.size() - (kReasonWidth - 3));
  return line;
}

std::string WithDeviceGone(Session& s, const char* message) {
  if (!PortGone(s)) return message;
  return std::string(message) + "\n" + DeviceGoneText(LastOpenPath(s));
}

std::string CantOpenPortMessage(Session& s) {
  if (LastOpenStatus(s) == host::OpenStatus::kOpened) return kCantOpenPortText;  // no open failed
  std::string reason = PortFailureReason(s);
  // The box takes a line of the screen's width less its frame: a long path loses its start.
  if (reason.size() > kReasonWidth) reason = "..." + reason.substr(reason.size() - (kReasonWidth - 3));
  return std::string(kCantOpenPortText) + "\n" + reason;
}

}  // namespace zlink
