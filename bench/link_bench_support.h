// What the link benches share: their records kept in their own scratch directory, zel830-sim as a
// paced child process, its frame trace, the protocol's floor of the frames in it, CPU time, and the
// report of a run against its floor.
//
// The floor is the time the frames must take on a perfect PC: per frame from the PC the 5 ms break
// and 30 ms mark before it and 9.17 ms for each of its characters; then the pause after it (10 ms;
// a Text also 20 ms a character, a Write 20 ms a data byte), or, where a reply comes, the
// simulator's CONFIGURED reply latency plus the reply's characters (handed over as the configured
// USB latency timer hands them), whichever is longer when both apply. Nothing measured in the run
// goes into it, so the program's own delays all show in the ratio.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/journal/journal_file.h"

namespace bench {

inline constexpr double kRatioTarget = 1.002;
inline constexpr double kCpuTarget = 0.01;

// The bench's records in its scratch directory, never the user's: the journal of its runs is
// dir/journal.jsonl, the place of the bench's own sessions (BenchJournal) and, in their own
// environment (ChildEnvironment), of the programs it starts; no link trace is written unless the
// bench asks for one. Returns the journal's path.
std::string KeepRecordsIn(const std::string& dir);
// That journal as a session's place.
zlink::JournalLocation BenchJournal(const std::string& journal);
// The environment for a program the bench starts: this process's, with its journal there, no link
// trace, and the settings given ("NAME=value") in place of the ones of those names.
class ChildEnvironment {
 public:
  ChildEnvironment(const std::string& journal, const std::vector<std::string>& settings);
  // For execve, made before the fork: nothing is allocated between fork and exec.
  char* const* Pointers() const { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

std::int64_t NowUs();
// CPU seconds of this process (RUSAGE_SELF).
double CpuSeconds();

struct SimOptions {
  std::string path;        // zel830-sim
  int latency_ms = 2;      // --latency
  int usb_latency_ms = 0;  // --usb-latency (0: none)
  std::string trace;       // --trace
};

// zel830-sim --pace as a child process; stopped (and so its trace completed) on destruction.
class Simulator {
 public:
  Simulator() = default;
  ~Simulator() { Stop(); }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  bool Start(const SimOptions& options);
  void Stop();
  const std::string& Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::string port_;
};

// A frame of the simulator's trace that was carried out (noise and refused frames left out).
struct TraceFrame {
  bool to_pc = false;
  std::vector<int> bytes;
};
std::vector<TraceFrame> ReadTrace(const std::string& path);

struct Floor {
  double ms = 0;
  int frames = 0, replies = 0, sent = 0, received = 0;
};
Floor FloorOf(const std::vector<TraceFrame>& trace, const SimOptions& options);

struct Run {
  bool ok = false;
  double duration_ms = 0;
  double cpu_seconds = 0;
  Floor floor;
  double Ratio() const { return floor.ms > 0 ? duration_ms / floor.ms : 0; }
  double CpuShare() const { return duration_ms > 0 ? cpu_seconds / (duration_ms / 1000.0) : 0; }
};

// Prints the runs and their medians against the targets; true when the medians meet them.
bool Report(const char* what, const SimOptions& options, const std::vector<Run>& runs);

}  // namespace bench
