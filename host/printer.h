// The printer ("PRN"). ZEL830_PRN says where printouts go: a path (a printer device or a file),
// appended to; or "|command", a command run through /bin/sh that is given the printout on its
// standard input. Unset or empty: "|lp". The stream is a text stream as on DOS: every line feed
// written goes out as CR LF. Writes follow the fault rules of disk_faults.h (a printer command that
// went away is a Write Fault, a device that is not there Not Ready).
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "host/file_io.h"

namespace host {

inline constexpr const char* kPrinterVariable = "ZEL830_PRN";
inline constexpr const char* kDefaultPrinter = "|lp";

// The printer in force: ZEL830_PRN, or kDefaultPrinter when it is unset or empty.
std::string PrinterSetting();

// How long the printer may take no data, or its command take to end once the stream is closed,
// before it counts as Not Ready (the fault prompt then offers Retry, which waits as long again).
inline constexpr int kPrinterTimeoutMs = 20000;
// For tests: another time-out; < 0 restores kPrinterTimeoutMs.
void SetPrinterTimeout(int ms);

class Printer {
 public:
  Printer() = default;
  ~Printer();  // closes it, waiting for the command
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Opens the printer in force. 0, or -1 with errno (nothing is printed then).
  int Open();
  // Sends the text, each '\n' as "\r\n": the text's length, or -1 with errno.
  long Write(std::string_view text);
  // Closes the stream and, for a command, waits for it. 0, or -1 with errno (EIO: the command
  // ended with a failure). A command that has not ended within the time-out is a Not Ready fault;
  // Abort ends it (its status is then 128 + SIGTERM or SIGKILL).
  int Close();
  // How the command of the last Close ended (child_process.h); 0 for a path.
  int CommandStatus() const { return status_; }

  bool IsOpen() const { return file_.IsOpen(); }
  // The path or the command, as the fault messages name it.
  const std::string& Place() const { return file_.Place(); }

 private:
  HostFile file_;
  pid_t command_ = -1;
  int status_ = 0;
};

}  // namespace host
