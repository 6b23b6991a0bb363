// What every adaptor command sets up before its run and puts back after it, as the full-screen
// program does at its start and end: the link's session with the port (COMn through its mapping,
// or a device named on the command line), the link trace, the start-up image and the command
// line's person; the port closed at the end.
#pragma once
#include <cstdio>
#include <set>
#include <string>

#include "files/disk_error_handler.h"
#include "link/session.h"
#include "tools/companion/command_line_person.h"
#include "tools/companion/run_progress.h"

namespace companion {

// --port: "COM1".."COM4" (any case) for that mapping, anything else but another "COMn" a device
// path, which the link is handed as COM1's device. false with *problem for an empty value or
// another COM number ("COM9": a device is named by its path).
bool ChoosePort(const std::string& port, zlink::Port* chosen, std::string* problem);

class AdaptorSession {
 public:
  // The image as the program has it at start-up, the link trace (a trace that cannot be opened is
  // told and the run goes on), interrupts caught, the person installed and this thread's disk
  // faults answered by it.
  AdaptorSession(const zlink::Port& port, bool json, std::set<std::string> accepted, int waitMs);
  // One of several in a process (a station's socket): the progress in that style to err and out,
  // the person's lines to err, the link trace to trace (nullptr none); the interrupts are the
  // caller's to catch.
  AdaptorSession(const zlink::Port& port, RunProgress::Style style, std::FILE* err, std::FILE* out,
                 std::set<std::string> accepted, int waitMs, const char* trace);
  // The port closed (DTR off), the trace written out.
  ~AdaptorSession();
  AdaptorSession(const AdaptorSession&) = delete;
  AdaptorSession& operator=(const AdaptorSession&) = delete;

  // The link's session the command's runs work on.
  zlink::Session& Link() { return session_; }
  const zlink::Port& Port() const { return port_; }
  RunProgress& Progress() { return progress_; }
  CommandLinePerson& Person() { return person_; }
  // The device of the port, for messages.
  const std::string& Device() const { return device_; }

 private:
  zlink::Session session_;
  zlink::Port port_;
  std::string device_;
  RunProgress progress_;
  CommandLinePerson person_;
  files::SessionFaults faults_;
};

}  // namespace companion
