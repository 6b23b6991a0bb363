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
  // ended with a failure).
  int Close();

  bool IsOpen() const { return file_.IsOpen(); }
  // The path or the command, as the fault messages name it.
  const std::string& Place() const { return file_.Place(); }

 private:
  HostFile file_;
  pid_t command_ = -1;
};

}  // namespace host
