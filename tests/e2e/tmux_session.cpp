/*
 * Runs the programs under test as real processes and watches them from outside. TmuxSession does
 * everything through tmux commands passed to Shell: Start must come first, since it sets the
 * session name and status file that the other calls use, and the waiting calls poll the captured
 * screen or that file. Simulator forks its child directly, learns the terminal path from a pipe
 * and controls it with signals. The destructors end what was started, so a test that stops early
 * leaves no process behind.
 */
#include "tests/e2e/tmux_session.h"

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

// Makes one sh word of any text. A quote inside closes the string, adds an escaped quote and opens
// it again: it's becomes 'it'\''s'.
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

}  // namespace

// The exit status is dropped and a failed popen gives an empty string, so callers judge a command
// by its output alone.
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

ScratchDir::ScratchDir() {
  char templ[] = "/tmp/zel830-e2e-XXXXXX";
  // mkdtemp writes the final name into the array itself; on failure the path stays empty and the
  // destructor removes nothing.
  if (mkdtemp(templ) != nullptr) path_ = templ;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

Simulator::~Simulator() { Stop(); }

bool Simulator::Start(const std::vector<std::string>& options) {
  int out[2];
  if (pipe(out) != 0) return false;
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ZEL830_SIM_PATH));
    for (const std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
    argv.push_back(nullptr);
    execv(ZEL830_SIM_PATH, argv.data());
    // Reached only when execv fails; _exit keeps the child from running the test process's exit
    // handlers or flushing its copied buffers.
    _exit(127);
  }
  // With the parent's write end closed, the read below sees end of file if the child dies before
  // printing a line.
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);  // the simulator ignores SIGPIPE; later output is not needed
  slave_ = line;
  // Only an absolute path such as /dev/pts/3 counts as started; an empty line or a message does
  // not.
  return !slave_.empty() && slave_[0] == '/';
}

bool Simulator::SaveNow(const std::string& save_path) {
  if (pid_ <= 0) return false;
  struct stat before {};
  // Taken before the signal, or a quick save would already be in the "before" state and never show
  // as a change.
  const bool existed = stat(save_path.c_str(), &before) == 0;
  kill(pid_, SIGUSR1);
  for (int waited = 0; waited < 3000; waited += 20) {
    struct stat now {};
    if (stat(save_path.c_str(), &now) == 0 &&
        (!existed || now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
         now.st_mtim.tv_nsec != before.st_mtim.tv_nsec || now.st_size != before.st_size))
      return true;
    Sleep(20);
  }
  return false;
}

void Simulator::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  for (int waited = 0; waited < 3000; waited += 10) {
    // WNOHANG returns 0 while the child still runs, so this asks up to 300 times, 10 ms apart,
    // before SIGKILL.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    Sleep(10);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  // Marks the child as reaped, so a second Stop, such as the destructor's, signals nobody.
  pid_ = -1;
}

TmuxSession::~TmuxSession() {
  if (!name_.empty()) Shell("tmux kill-session -t " + name_ + " 2>/dev/null");
  if (!statusFile_.empty()) std::remove(statusFile_.c_str());
}

bool TmuxSession::Available() { return !Shell("command -v tmux").empty(); }

bool TmuxSession::Start(const std::string& dir, const std::string& command) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, the counter the sessions within
  // one: process 4321's second session is zel830e2e4321n1.
  name_ = "zel830e2e" + std::to_string(getpid()) + "n" + std::to_string(counter++);
  // The command's exit status goes to a file of our own and the pane then waits to be killed, so
  // the last screen and the status stay readable however fast the command ends.
  statusFile_ = "/tmp/" + name_ + ".status";
  // A file left by an earlier process with the same id would otherwise read as this command's
  // exit.
  std::remove(statusFile_.c_str());
  // The status is written to a .part file and renamed, so Exited never sees it half written. A
  // failed cd skips the command and its own status is recorded.
  const std::string run = "cd " + Quote(dir) + " && env TERM=tmux-256color LANG=C.UTF-8 " + command +
                          "; echo $? > " + Quote(statusFile_ + ".part") + " && mv " +
                          Quote(statusFile_ + ".part") + " " + Quote(statusFile_) + "; exec sleep 86400";
  Shell("tmux new-session -d -s " + name_ + " -x 80 -y 25 " + Quote(run) + " 2>&1");
  // The status line would take one of the 25 rows from the pane.
  Shell("tmux set -t " + name_ + " status off 2>/dev/null");
  Shell("tmux set -s -t " + name_ + " escape-time 10 2>/dev/null");
  Shell("tmux set -s -t " + name_ + " extended-keys on 2>/dev/null");
  return !Shell("tmux has-session -t " + name_ + " 2>/dev/null && echo yes").empty();
}

std::string TmuxSession::Screen() const { return Shell("tmux capture-pane -p -t " + name_ + " 2>/dev/null"); }

std::vector<std::string> TmuxSession::Rows() const {
  std::vector<std::string> rows;
  const std::string text = Screen();
  std::size_t start = 0, end;
  // Text after the last newline is not a row: "a\nb\n" gives two rows, not three.
  while ((end = text.find('\n', start)) != std::string::npos) {
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// The keys go unquoted so that the shell splits them into words, as "-l 'exit'" needs.
void TmuxSession::Send(const std::string& keys) const { Shell("tmux send-keys -t " + name_ + " " + keys); }

// Only the sleeps are counted, so the real limit is somewhat longer than ms; 10000 means 400
// looks.
bool TmuxSession::WaitFor(const std::string& text, int ms) const {
  for (int waited = 0; waited < ms; waited += 25) {
    if (Screen().find(text) != std::string::npos) return true;
    Sleep(25);
  }
  return false;
}

// True at once if the text never appeared, so wait for it with WaitFor first.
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
  // Until the rename there is no file, the extraction fails and *status is left as it was.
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

std::string ProgramCommand(const std::string& port, const std::string& args) {
  // The journal stays in the scratch directory, away from the home of whoever runs the tests.
  std::string cmd = "env ZEL830_COM1=" + Quote(port) + " ZEL830_PRN=./printer.txt ZEL830_JOURNAL=./journal.jsonl " +
                    ZEL830_PATH;
  // Unlike the port, the arguments are not quoted, so several can be passed in one string.
  if (!args.empty()) cmd += " " + args;
  return cmd;
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace e2e
