/*
 * Runs the simulator as a child process, and gives tests the program's command line and a file's
 * bytes. Start() forks the child and takes the first line of its output through a pipe as the
 * terminal path. SaveNow() and Stop() then signal the child through pid_, and do nothing while
 * that is not positive.
 */
#include "tests/e2e/e2e_harness.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

Simulator::~Simulator() { Stop(); }

bool Simulator::Start(const std::vector<std::string>& options) {
  std::vector<std::string> all = options;
  // Options for every simulator of a run, e.g. ZEL830_E2E_SIM_OPTIONS="--usb-latency 16".
  if (const char* extra = std::getenv("ZEL830_E2E_SIM_OPTIONS")) {
    std::istringstream words(extra);
    for (std::string word; words >> word;) all.push_back(word);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ZEL830_SIM_PATH));
  // argv points into the strings of `all`, which must not change from here until execv.
  for (const std::string& o : all) argv.push_back(const_cast<char*>(o.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return false;
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // A test that dies without its destructors (a crash, a time-out's kill) takes its simulator along.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(ZEL830_SIM_PATH, argv.data());
    _exit(127);
  }
  // With this copy of the write end open, a child that dies before printing a line would never
  // give end of file, and the read below would hang.
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);  // the simulator ignores SIGPIPE; later output is not needed
  slave_ = line;
  // On false pid_ stays set, so Stop() still ends and reaps the child.
  return !slave_.empty() && slave_[0] == '/';
}

bool Simulator::SaveNow(const std::string& save_path) {
  if (pid_ <= 0) return false;
  struct stat before {};
  // Taken before the signal, or a quick save would pass for the old state.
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
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Makes a second Stop(), such as the destructor's, a no-op.
      pid_ = -1;
      return;
    }
    Sleep(10);
  }
  // Reached after 300 polls of 10 ms; SIGKILL cannot be ignored, so the wait may block.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string ProgramCommand(const std::string& port, const std::string& args) {
  // The journal stays in the scratch directory, away from the home of whoever runs the tests.
  std::string cmd = "env ZEL830_COM1=" + Quote(port) + " ZEL830_PRN=./printer.txt ZEL830_JOURNAL=./journal.jsonl " +
                    ZEL830_PATH;
  // Unquoted, unlike the port, so the shell splits "-n -iy" into two options.
  if (!args.empty()) cmd += " " + args;
  return cmd;
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace e2e
