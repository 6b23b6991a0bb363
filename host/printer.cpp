/*
 * Sends text to a file, a device or a command's standard input, all through one HostFile, so Write
 * need not know which. For a command, command_ holds the process to wait for from Open until
 * Close; it is -1 for a path. Close shuts the pipe before it waits, since the command may go on
 * reading until its input ends.
 */
#include "host/printer.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "host/child_process.h"
#include "host/disk_faults.h"

namespace host {
namespace {

int timeoutMs = kPrinterTimeoutMs;

}  // namespace

void SetPrinterTimeout(int ms) { timeoutMs = ms < 0 ? kPrinterTimeoutMs : ms; }

std::string PrinterSetting() {
  const char* value = std::getenv(kPrinterVariable);
  return value != nullptr && *value != '\0' ? std::string(value) : std::string(kDefaultPrinter);
}

Printer::~Printer() {
  if (IsOpen()) Close();
}

int Printer::Open() {
  if (IsOpen()) Close();
  const std::string setting = PrinterSetting();
  // PrinterSetting does not return an empty string, which front() relies on.
  if (setting.front() == '|') {
    PipedCommand child;
    if (StartPipedCommand(setting.substr(1), child) != 0) return -1;
    file_.Adopt(child.fd, setting.substr(1), true);
    file_.SetWriteTimeout(timeoutMs);
    command_ = child.pid;
    status_ = 0;
    return 0;
  }
  // Without O_NONBLOCK a FIFO nobody reads would hold the open for ever; it is a printer that is
  // not ready (ENXIO). Once open the stream waits as a printer does, up to the time-out.
  if (file_.Open(setting, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK) != 0) return -1;
  file_.SetWriteTimeout(timeoutMs);
  status_ = 0;
  return 0;
}

long Printer::Write(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  if (file_.Write(out.data(), out.size()) < 0) return -1;
  // The count is of the caller's text, not of the bytes sent: an 'a', a line feed and a 'b' go out
  // as 4 bytes and return 3.
  return static_cast<long>(text.size());
}

int Printer::Close() {
  if (!IsOpen()) {
    errno = EBADF;
    return -1;
  }
  const std::string place = file_.Place();
  int result = file_.Close();
  int error = errno;
  if (command_ > 0) {
    const pid_t pid = std::exchange(command_, -1);
    ChildResult ended = kChildStillRunning;
    const long waited = RunGuarded(FileOp::kClose, place, true, true, [&]() -> long {
      ended = WaitForChildWithin(pid, timeoutMs);
      if (ended != kChildStillRunning) return 0;
      errno = ETIMEDOUT;
      return -1;
    });
    const int waitError = errno;
    // After Abort the process is still running; it is ended here so that Close leaves none behind.
    if (waited < 0 && ended == kChildStillRunning) ended = EndPipedCommand(pid);
    status_ = ended;
    // An error from closing the pipe takes precedence. Otherwise an aborted wait reports the
    // ENOENT set by RunGuarded, and a command that ended by itself with a status other than 0
    // reports EIO.
    if (result == 0 && ended != 0) {
      result = -1;
      error = waited < 0 ? waitError : EIO;
    }
  }
  errno = error;
  return result;
}

}  // namespace host
