/*
 * Runs a program in a detached tmux session by giving tmux commands to the shell and reading what
 * they print. Start wraps the program so that its exit status lands in a file; the screen methods
 * capture the pane afresh at each call, and the waits poll the captures or that file until time
 * runs out. The session name and status path set in Start are the state shared by the later calls,
 * so Start comes first.
 */
#include "tests/common/tmux_session.h"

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
  if (!name_.empty()) Shell("tmux kill-session -t " + name_ + " 2>/dev/null");
  if (!statusFile_.empty()) std::remove(statusFile_.c_str());
}

bool TmuxSession::Available() { return !Shell("command -v tmux").empty(); }

bool TmuxSession::Start(const std::string& dir, const std::string& command, const PaneOptions& pane) {
  static std::atomic<int> counter{0};
  // The process id separates test processes running at once, the counter the sessions within one
  // process.
  name_ = "zel830e2e" + std::to_string(getpid()) + "n" + std::to_string(counter++);
  // The command's exit status goes to a file of our own and the pane then waits to be killed, so
  // the last screen and the status stay readable however fast the command ends.
  statusFile_ = "/tmp/" + name_ + ".status";
  std::remove(statusFile_.c_str());
  // The status is written under another name and then renamed, so Exited, which polls, finds no
  // file or a complete one.
  const std::string run = "cd " + Quote(dir) + " && env TERM=" + Quote(pane.term) + " LANG=C.UTF-8 " + command +
                          "; echo $? > " + Quote(statusFile_ + ".part") + " && mv " +
                          Quote(statusFile_ + ".part") + " " + Quote(statusFile_) + "; exec sleep 86400";
  Shell("tmux new-session -d -s " + name_ + " -x " + std::to_string(pane.cols) + " -y " + std::to_string(pane.rows) +
        " " + Quote(run) + " 2>&1");
  Shell("tmux set -t " + name_ + " status off 2>/dev/null");
  Shell("tmux set -s -t " + name_ + " escape-time 10 2>/dev/null");
  Shell("tmux set -s -t " + name_ + " extended-keys on 2>/dev/null");
  // Shell returns no status, so the echoed word is what tells that the session exists.
  return !Shell("tmux has-session -t " + name_ + " 2>/dev/null && echo yes").empty();
}

std::string TmuxSession::Screen() const { return Shell("tmux capture-pane -p -t " + name_ + " 2>/dev/null"); }

std::string TmuxSession::ScreenWithColours() const {
  return Shell("tmux capture-pane -e -p -t " + name_ + " 2>/dev/null");
}

std::vector<std::string> TmuxSession::Rows() const { return Lines(Screen()); }

void TmuxSession::Resize(int cols, int rows) const {
  Shell("tmux resize-window -t " + name_ + " -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

void TmuxSession::Send(const std::string& keys) const { Shell("tmux send-keys -t " + name_ + " " + keys); }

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
