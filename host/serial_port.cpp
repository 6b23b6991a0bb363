#include "host/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace host {
namespace {

constexpr int kWriteTimeoutMs = 200;  // as long as a byte may wait to be sent

std::int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Lets the rest of a time-out pass, as a silent line would.
void WaitOut(std::int64_t deadline_ms) {
  for (;;) {
    const std::int64_t left = deadline_ms - MonotonicMs();
    if (left <= 0) return;
    poll(nullptr, 0, static_cast<int>(left));
  }
}

// Unix98 pseudo-terminal slaves (majors 136-143) and the old BSD ones (major 3).
bool IsPseudoTerminal(dev_t dev) {
  const unsigned m = major(dev);
  return (m >= 136 && m <= 143) || m == 3;
}

// What a device that was unplugged while open answers.
bool DeviceGoneError(int err) { return err == EIO || err == ENODEV || err == ENXIO; }

}  // namespace

OpenStatus OpenStatusFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case EIO:  // a serial device node without its hardware
      return OpenStatus::kMissing;
    case EACCES:
    case EPERM:
    case EROFS:
      return OpenStatus::kNoPermission;
    case EBUSY:
    case EWOULDBLOCK:
      return OpenStatus::kBusy;
    default:
      return OpenStatus::kFailed;
  }
}

const char* OpenStatusText(OpenStatus status) {
  switch (status) {
    case OpenStatus::kOpened: return "opened";
    case OpenStatus::kMissing: return "no such device";
    case OpenStatus::kNoPermission: return "permission denied";
    case OpenStatus::kBusy: return "device busy";
    case OpenStatus::kNotSerial: return "not a serial device";
    case OpenStatus::kNoBreak: return "cannot send a break";
    case OpenStatus::kFailed: return "cannot set up the device";
  }
  return "unknown";
}

int SetAdaptorLineMode(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return 0;
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
  tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, B1200) != 0 || cfsetospeed(&tio, B1200) != 0) return 0;
  return tcsetattr(fd, TCSANOW, &tio) == 0 ? 1 : 0;
}

TermiosLine::~TermiosLine() { Close(); }

OpenStatus TermiosLine::Open(const std::string& path) {
  Close();
  open_error_ = ENOENT;
  if (path.empty()) return OpenStatus::kMissing;
  // Non-blocking so that the open does not wait for a carrier; no controlling terminal.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  open_error_ = errno;
  if (fd < 0) return OpenStatusFromErrno(open_error_);
  auto fail = [this, fd](OpenStatus status) {
    open_error_ = errno;
    close(fd);
    return status;
  };
  if (!isatty(fd)) return fail(OpenStatus::kNotSerial);
  // TIOCEXCL refuses later opens by other programs; the lock also stops a second instance of
  // ours that runs with the privilege to ignore TIOCEXCL.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(OpenStatusFromErrno(errno));
  if (ioctl(fd, TIOCEXCL) != 0) return fail(OpenStatus::kFailed);
  if (!SetAdaptorLineMode(fd)) return fail(OpenStatus::kFailed);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(OpenStatus::kFailed);
  tcflush(fd, TCIOFLUSH);
  struct stat st {};
  pseudo_ = fstat(fd, &st) == 0 && IsPseudoTerminal(st.st_rdev);
  fd_ = fd;
  open_error_ = 0;
  gone_ = false;
  // The frame pauses are sleeps to points on the clock; the kernel's default slack of 50 us on
  // every wake-up would otherwise add up over the hundreds of frames of a transfer.
  prctl(PR_SET_TIMERSLACK, 1UL);
  return OpenStatus::kOpened;
}

void TermiosLine::Close() {
  if (fd_ < 0) return;
  if (!gone_) {
    SetDtr(false);
    ioctl(fd_, TIOCNXCL);
  }
  close(fd_);  // releases the lock too
  fd_ = -1;
  pseudo_ = false;
}

void TermiosLine::Failed(int err) {
  if (DeviceGoneError(err)) gone_ = true;
}

int TermiosLine::SetDtr(bool on) {
  if (fd_ < 0 || gone_) return -1;
  int bits = TIOCM_DTR;
  if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return 1;
  // A pseudo-terminal has no modem lines.
  return (pseudo_ || errno == ENOTTY || errno == EINVAL) ? 0 : -1;
}

int TermiosLine::SetBreak(bool on) {
  if (fd_ < 0 || gone_) return -1;
  if (on) Drain();  // cut short by a signal, the break still goes on
  if (gone_) return -1;
  // A pseudo-terminal accepts the request and carries nothing.
  if (ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0) return pseudo_ ? 0 : 1;
  const int err = errno;
  if (pseudo_) return 0;
  if (err == ENOTTY || err == EINVAL || err == EOPNOTSUPP) return kBreakRefused;
  Failed(err);
  return -1;
}

int TermiosLine::Drain() {
  if (fd_ < 0 || gone_) return -1;
  // Not taken up again after a signal: a program told to end does not wait on a stuck
  // transmitter.
  if (tcdrain(fd_) == 0) return 1;
  Failed(errno);
  return -1;
}

int TermiosLine::WriteByte(std::uint8_t byte) {
  if (fd_ < 0 || gone_) return 0;
  // A transmitter that takes nothing for 200 ms (an adaptor that has stopped reading) loses the
  // byte instead of holding the program.
  const std::int64_t deadline = MonotonicMs() + kWriteTimeoutMs;
  for (;;) {
    const std::int64_t left = deadline - MonotonicMs();
    pollfd p{fd_, POLLOUT, 0};
    const int r = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (r < 0 && errno == EINTR) continue;
    if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLOUT)) {
      gone_ = true;
      return 0;
    }
    if (r <= 0 || !(p.revents & POLLOUT)) return 0;
    const ssize_t n = write(fd_, &byte, 1);
    if (n == 1) return 1;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Failed(errno);
    return 0;
  }
}

int TermiosLine::ReadByte(int timeout_ms) {
  if (timeout_ms < 0) timeout_ms = 0;
  const std::int64_t deadline = MonotonicMs() + timeout_ms;
  if (gone_) return -1;
  if (fd_ < 0) {
    WaitOut(deadline);
    return -1;
  }
  for (;;) {
    const std::int64_t left = deadline - MonotonicMs();
    pollfd p{fd_, POLLIN, 0};
    const int r = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      WaitOut(deadline);
      return -1;
    }
    if (r == 0) return -1;
    if (p.revents & POLLIN) {
      std::uint8_t byte = 0;
      const ssize_t n = read(fd_, &byte, 1);
      if (n == 1) return byte;
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // End of file on a terminal, or EIO: the device is gone.
      if (n == 0) gone_ = true;
      if (n < 0) Failed(errno);
    }
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) gone_ = true;
    if (gone_) return -1;  // at once: waiting for a device that is not there helps nobody
    // Failed otherwise: the line is silent for the rest of the time-out.
    WaitOut(deadline);
    return -1;
  }
}

void TermiosLine::FlushInput() {
  if (fd_ >= 0 && !gone_) tcflush(fd_, TCIFLUSH);
}

}  // namespace host
