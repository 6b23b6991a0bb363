#include "host/printer.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>

#include "host/child_process.h"

namespace host {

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
  if (setting.front() == '|') {
    PipedCommand child;
    if (StartPipedCommand(setting.substr(1), child) != 0) return -1;
    file_.Adopt(child.fd, setting.substr(1), true);
    command_ = child.pid;
    return 0;
  }
  // Without O_NONBLOCK a FIFO nobody reads would hold the open for ever; it is a printer that is
  // not ready (ENXIO). Once open the stream blocks as a printer does.
  if (file_.Open(setting, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK) != 0) return -1;
  const int flags = ::fcntl(file_.Fd(), F_GETFL);
  if (flags >= 0) ::fcntl(file_.Fd(), F_SETFL, flags & ~O_NONBLOCK);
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
  return static_cast<long>(text.size());
}

int Printer::Close() {
  if (!IsOpen()) {
    errno = EBADF;
    return -1;
  }
  int result = file_.Close();
  int error = errno;
  if (command_ > 0) {
    const ChildResult ended = WaitForChild(command_);
    command_ = -1;
    if (result == 0 && ended != 0) {
      result = -1;
      error = EIO;
    }
  }
  errno = error;
  return result;
}

}  // namespace host
