// The tmux harness of every end-to-end test: a program in a detached tmux pane of a given size and
// terminal type, keys sent with send-keys, the screen read back with capture-pane, the program's
// exit status kept after it ends; and a scratch directory to run it in.
//
// Every session has a tmux server of its own (its socket and its configuration in a directory of
// the session's, nothing of the user's read), so tests run side by side and never touch the user's server or its
// options; the server is killed when the session goes, and by a watcher process should the test
// die without its destructors (a crash, a time-out's kill).
#pragma once

#include <string>
#include <vector>

namespace e2e {

// Runs a shell command and returns what it printed on standard output.
std::string Shell(const std::string& command);
// The text in single quotes for /bin/sh.
std::string Quote(const std::string& s);
// The lines of a text, each without its '\n'.
std::vector<std::string> Lines(const std::string& text);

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

// The pane a session runs in.
struct PaneOptions {
  int cols = 80;
  int rows = 25;
  std::string term = "tmux-256color";
};

// One tmux session with one pane running a command.
class TmuxSession {
 public:
  TmuxSession() = default;
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;
  static bool Available();  // tmux is installed
  // Runs `command` through sh in directory `dir` under LANG=C.UTF-8; the pane stays after the
  // command ends so its last screen and exit status can still be read (the pane then shows the
  // terminal as the command left it).
  bool Start(const std::string& dir, const std::string& command, const PaneOptions& pane = {});
  std::string Screen() const;             // the pane as text, one line per row
  std::string ScreenWithColours() const;  // the same with the colour and style sequences
  std::vector<std::string> Rows() const;
  // tmux key names, e.g. "F2", "Enter", "Escape", "-l text".
  void Send(const std::string& keys) const;
  void Type(const std::string& text) const { Send("-l '" + text + "'"); }
  void Resize(int cols, int rows) const;
  bool WaitFor(const std::string& text, int ms = 10000) const;
  bool WaitGone(const std::string& text, int ms = 10000) const;
  // True once the command has ended; *status is its exit status.
  bool Exited(int* status = nullptr) const;
  bool WaitExit(int* status, int ms = 10000) const;
  const std::string& Name() const { return name_; }
  // The session's own server: its socket, the tmux command line that reaches it ("tmux -S ..."),
  // and a tmux command run on it (e.g. Tmux("pipe-pane -o -t " + Name() + " 'cat >>out'")).
  const std::string& Socket() const { return socket_; }
  std::string TmuxCommand() const;
  std::string Tmux(const std::string& args) const;
  // The pane's process, -1 when there is none.
  long PanePid() const;
  // Ends the session and its server now (the destructor does it too); the status stays readable.
  void Kill();

 private:
  std::string name_;
  std::string dir_;  // the socket, the configuration and the status file
  std::string socket_;
  std::string statusFile_;
  int watcherPipe_ = -1;  // its closing tells the watcher to kill the server
  long watcherPid_ = -1;
};

}  // namespace e2e
