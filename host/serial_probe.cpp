/*
 * Answers questions about a port by reading sysfs or opening the device node for a moment. Nothing
 * is kept between calls, and each descriptor opened here is closed before the function returns, so
 * an answer describes only the moment it was asked.
 */
#include "host/serial_probe.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace host {

OpenStatus ProbeSerialDevice(const std::string& path, int* error) {
  *error = ENOENT;
  if (path.empty()) return OpenStatus::kMissing;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return OpenStatusFromErrno(errno);
  }
  OpenStatus status = OpenStatus::kOpened;
  *error = 0;
  if (!isatty(fd)) {
    *error = ENOTTY;
    status = OpenStatus::kNotSerial;
  } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The adaptor line holds this lock for as long as it has the port.
    *error = errno;
    status = OpenStatusFromErrno(errno);
  }
  close(fd);  // releases the lock
  return status;
}

bool HasRealUart(const std::string& sysTtyDir, const std::string& ttyName, const std::string& devicePath) {
  std::ifstream typeFile(sysTtyDir + "/" + ttyName + "/type");
  int type = -1;
  // A number in the file settles it without opening the device; a missing or unreadable one leads
  // to the ioctl below.
  if (typeFile >> type) return type != PORT_UNKNOWN;
  const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct info{};
  const bool uart = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  close(fd);
  return uart;
}

}  // namespace host
