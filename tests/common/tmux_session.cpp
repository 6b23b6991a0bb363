#include "tests/common/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace e2e {
namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// The command's exit status is dropped at pclose, so callers judge success by the printed text; a
// failed popen gives an empty string.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Text after the last '\n' is not returned: "a\nb" gives just "a".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

ScratchDir::ScratchDir() {
  char templ[] = "/tmp/zel830-e2e-XXXXXX";
  if (mkdtemp(templ) != nullptr) path_ = templ;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

TmuxSession::~TmuxSession() {
  Kill();
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void TmuxSession::Kill() {
  if (!socket_.empty()) Shell(TmuxCommand() + " kill-server 2>/dev/null");
  if (watcherPipe_ >= 0) {
    close(watcherPipe_);  // the watcher kills the server once more (a no-op now) and ends
    watcherPipe_ = -1;
  }
  if (watcherPid_ > 0) {
    int status = 0;
    waitpid(static_cast<pid_t>(watcherPid_), &status, 0);
    watcherPid_ = -1;
  }
}

bool TmuxSession::Available() { return !Shell("command -v tmux").empty(); }

std::string TmuxSession::TmuxCommand() const {
  return "tmux -f " + Quote(dir_ + "/tmux.conf") + " -S " + Quote(socket_);
}

std::string TmuxSession::Tmux(const std::string& args) const { return Shell(TmuxCommand() + " " + args); }

long TmuxSession::PanePid() const {
  const std::string pane = Tmux("display-message -p -t " + name_ + " '#{pane_pid}' 2>/dev/null");
  const long pid = std::strtol(pane.c_str(), nullptr, 10);
  return pid > 0 ? pid : -1;
}

bool TmuxSession::Start(const std::string& dir, const std::string& command, const PaneOptions& pane) {
  static std::atomic<int> counter{0};
  Kill();  // a session started again gets a fresh server
  name_ = "zel830e2e" + std::to_string(getpid()) + "n" + std::to_string(counter++);
  if (dir_.empty()) {
    char templ[] = "/tmp/zel830-tmux-XXXXXX";
    if (mkdtemp(templ) == nullptr) return false;
    dir_ = templ;
  }
  socket_ = dir_ + "/" + name_ + ".sock";
  // The server's options from its start, so the command finds them in force from its first byte
  // (its request for extended keys included); no configuration of the user's is read.
  {
    std::ofstream conf(dir_ + "/tmux.conf", std::ios::trunc);
    conf << "set -g status off\nset -s escape-time 10\nset -s extended-keys on\n";
    if (!conf) return false;
  }
  // The command's exit status goes to a file of our own and the pane then waits to be killed, so
  // the last screen and the status stay readable however fast the command ends.
  statusFile_ = dir_ + "/" + name_ + ".status";
  std::remove(statusFile_.c_str());

  // The watcher: a shell that reads its standard input, a pipe whose only writer is this process
  // (close-on-exec), and kills the server at its end, which comes when this process closes it or
  // dies. It holds no other descriptor of the test's.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const int openMax = static_cast<int>(sysconf(_SC_OPEN_MAX));
  const std::string kill = "read _; exec " + TmuxCommand() + " kill-server 2>/dev/null";
  const pid_t watcher = fork();
  if (watcher < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (watcher == 0) {
    dup2(fds[0], STDIN_FILENO);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
    if (close_range(STDERR_FILENO + 1, ~0U, 0) != 0)
      for (int fd = STDERR_FILENO + 1; fd < openMax; ++fd) close(fd);
    execl("/bin/sh", "sh", "-c", kill.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[0]);
  watcherPipe_ = fds[1];
  watcherPid_ = watcher;

  const std::string run = "cd " + Quote(dir) + " && env TERM=" + Quote(pane.term) + " LANG=C.UTF-8 " + command +
                          "; echo $? > " + Quote(statusFile_ + ".part") + " && mv " +
                          Quote(statusFile_ + ".part") + " " + Quote(statusFile_) + "; exec sleep 86400";
  Tmux("new-session -d -s " + name_ + " -x " + std::to_string(pane.cols) + " -y " + std::to_string(pane.rows) + " " +
       Quote(run) + " 2>&1");
  return !Tmux("has-session -t " + name_ + " 2>/dev/null && echo yes").empty();
}

std::string TmuxSession::Screen() const { return Tmux("capture-pane -p -t " + name_ + " 2>/dev/null"); }

std::string TmuxSession::ScreenWithColours() const {
  return Tmux("capture-pane -e -p -t " + name_ + " 2>/dev/null");
}

std::vector<std::string> TmuxSession::Rows() const { return Lines(Screen()); }

void TmuxSession::Resize(int cols, int rows) const {
  Tmux("resize-window -t " + name_ + " -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

void TmuxSession::Send(const std::string& keys) const { Tmux("send-keys -t " + name_ + " " + keys); }

bool TmuxSession::WaitFor(const std::string& text, int ms) const {
  // Only the sleeps are counted, not the captures, so the real wait can exceed ms; with ms 0 the
  // screen is not looked at.
  for (int waited = 0; waited < ms; waited += 25) {
    if (Screen().find(text) != std::string::npos) return true;
    Sleep(25);
  }
  return false;
}

bool TmuxSession::WaitGone(const std::string& text, int ms) const {
  for (int waited = 0; waited < ms; waited += 25) {
    if (Screen().find(text) == std::string::npos) return true;
    Sleep(25);
  }
  return false;
}

bool TmuxSession::Exited(int* status) const {
  std::ifstream in(statusFile_);
  int code = -1;
  // Fails while the file does not exist yet, and *status is then left as it was.
  if (!(in >> code)) return false;
  if (status != nullptr) *status = code;
  return true;
}

bool TmuxSession::WaitExit(int* status, int ms) const {
  for (int waited = 0; waited < ms; waited += 25) {
    if (Exited(status)) return true;
    Sleep(25);
  }
  return false;
}

}  // namespace e2e
