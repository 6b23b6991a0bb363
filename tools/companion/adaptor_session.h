// What every adaptor command sets up before its run and puts back after it, as the full-screen
// program does at its start and end: the port (COMn through its mapping, or a device named on the
// command line), the link trace, the start-up image, the reporter; the port closed at the end.
#pragma once
#include <set>
#include <string>

#include "tools/companion/command_line_reporter.h"
#include "tools/companion/run_progress.h"

namespace companion {

// --port: "COM1".."COM4" (any case) for that mapping, anything else but another "COMn" a device
// path. Sets *comPortIndex, and for a path maps it to COM1 for this process. false with *problem
// for an empty value or another COM number ("COM9": a device is named by its path).
bool ChoosePort(const std::string& port, int* comPortIndex, std::string* problem);

class AdaptorSession {
 public:
  // The image as the program has it at start-up, the link trace (a trace that cannot be opened is
  // told and the run goes on), interrupts caught.
  AdaptorSession(int comPortIndex, bool json, std::set<std::string> accepted, int waitMs);
  // The port closed (DTR off), the trace written out, the reporter taken back.
  ~AdaptorSession();
  AdaptorSession(const AdaptorSession&) = delete;
  AdaptorSession& operator=(const AdaptorSession&) = delete;

  int Port() const { return port_; }
  RunProgress& Progress() { return progress_; }
  CommandLineReporter& Reporter() { return reporter_; }
  // The device of the port, for messages.
  const std::string& Device() const { return device_; }

 private:
  int port_;
  std::string device_;
  RunProgress progress_;
  CommandLineReporter reporter_;
  zlink::RunReporter* before_;
};

}  // namespace companion
