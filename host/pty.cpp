/*
 * Prepares the master side of a pseudo-terminal pair. The slave can be opened only once it is
 * granted and unlocked; a failure at any step returns -1 with the master closed and slave_path
 * untouched.
 */
#include "host/pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "host/serial_port.h"

namespace host {

int OpenPseudoTerminal(std::string* slave_path) {
  const int fd = posix_openpt(O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  char name[128];
  const int flags = fcntl(fd, F_GETFL);
  if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0 ||
      !SetAdaptorLineMode(fd) || flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
      fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
    close(fd);
    return -1;
  }
  *slave_path = name;
  return fd;
}

}  // namespace host
