// The programs' own part of the end-to-end harness: zel830-sim as a child process, zel830's command
// line for a test, and a file's bytes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/common/tmux_session.h"

namespace e2e {

// zel830-sim as a child process. Start() waits for the pseudo-terminal's path on its first line.
class Simulator {
 public:
  Simulator() = default;
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  // Options as on zel830-sim's command line, e.g. {"--id", "7A", "--save", "/tmp/x.830"}; the
  // words of ZEL830_E2E_SIM_OPTIONS follow them (every test of a run against a USB latency).
  bool Start(const std::vector<std::string>& options);
  const std::string& SlavePath() const { return slave_; }
  // SIGUSR1: writes the --save file now; waits until the file's time stamp moves (or 3 s).
  bool SaveNow(const std::string& save_path);
  // SIGTERM and wait: the simulator saves (with --save) and removes its --link.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string slave_;
};

// zel830's command line for a test: the program, with COM1 mapped to `port` and the help file and
// settings in the scratch directory; `args` appended.
std::string ProgramCommand(const std::string& port, const std::string& args = "");

// A whole file's bytes (empty when missing).
std::vector<unsigned char> ReadBytes(const std::string& path);

}  // namespace e2e
