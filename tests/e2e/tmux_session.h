// End-to-end harness: zel830 in a detached 80x25 tmux pane, zel830-sim on a pseudo-terminal, a
// scratch working directory per test. Keys go in with send-keys, the screen comes back with
// capture-pane.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// Runs a shell command and returns what it printed on standard output.
std::string Shell(const std::string& command);

// A scratch directory, removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// zel830-sim as a child process. Start() waits for the pseudo-terminal's path on its first line.
class Simulator {
 public:
  Simulator() = default;
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  // Options as on zel830-sim's command line, e.g. {"--id", "7A", "--save", "/tmp/x.830"}.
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

// One tmux session with one 80x25 pane running a command.
class TmuxSession {
 public:
  TmuxSession() = default;
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;
  static bool Available();  // tmux is installed
  // Runs `command` through sh in directory `dir`; the pane stays after the command ends so its
  // last screen and exit status can still be read (the pane then shows the terminal as the
  // command left it).
  bool Start(const std::string& dir, const std::string& command);
  std::string Screen() const;  // the pane as text, one line per row
  std::vector<std::string> Rows() const;
  // tmux key names, e.g. "F2", "Enter", "Escape", "-l text".
  void Send(const std::string& keys) const;
  void Type(const std::string& text) const { Send("-l '" + text + "'"); }
  bool WaitFor(const std::string& text, int ms = 10000) const;
  bool WaitGone(const std::string& text, int ms = 10000) const;
  // True once the command has ended; *status is its exit status.
  bool Exited(int* status = nullptr) const;
  bool WaitExit(int* status, int ms = 10000) const;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::string statusFile_;
};

// zel830's command line for a test: the program, with COM1 mapped to `port` and the help file and
// settings in the scratch directory; `args` appended.
std::string ProgramCommand(const std::string& port, const std::string& args = "");

// A whole file's bytes (empty when missing).
std::vector<unsigned char> ReadBytes(const std::string& path);

}  // namespace e2e
