// PrinterStream: the printer (host/printer.h) for the length of one printout, fed by PrintText
// through a target that sends nothing more once CriticalErrorFlag is set. It shows nothing: Open
// and Close say what went wrong, and the caller tells it.
#pragma once
#include <string>

#include "files/data_file.h"
#include "files/disk_error_handler.h"
#include "files/print_text.h"
#include "host/printer.h"

namespace files {

// A printer that cannot be opened (a directory, a file in a missing directory, a command that
// cannot be started): the place (the path, or the command) and why.
inline constexpr const char* kPrinterNotAvailable = "Printer not available:\n%s: %s";
// A printout that "Printing" announced but that did not reach the printer (a fault answered at the
// prompt is not told again).
inline constexpr const char* kPrinterCommandFailed = "Printer command failed:\n%s\nexit status %d";
inline constexpr const char* kPrinterWriteFailed = "Printer error on %s\n%s";

class PrinterStream final : public PrintTarget {
 public:
  explicit PrinterStream(FileSession& session) : s(session), faults_(session) {}
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;

  // Opens the printer in force and clears CriticalErrorFlag: ok, or why not (nothing is printed
  // then).
  FileResult Open();
  // What to tell of a failed Open: kPrinterNotAvailable; empty when the fault prompt has told it.
  std::string OpenFailureText(FileResult opened) const;

  void Send(std::string_view piece) override;
  // Sends what is left, closes the printer (waiting for a command) and gives the message to tell
  // of what did not reach it; empty when all went out or a fault prompt has told it.
  std::string Close();

 private:
  void Flush();
  bool Stopped() const { return s.CriticalErrorFlag != 0 || error_ != 0; }

  FileSession& s;  // its CriticalErrorFlag and faults
  SessionFaults faults_;  // a fault met while printing goes to the session
  host::Printer printer_;
  std::string pending_;
  int error_ = 0;  // an error that was no fault (nothing asked about it)
};

using ComposeRoutine = void (*)(FileSession& s, PrintTarget& target);

}  // namespace files
