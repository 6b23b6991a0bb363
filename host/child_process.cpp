#include "host/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace host {
namespace {

constexpr const char* kShell = "/bin/sh";

// In the child: the signal actions a freshly started program expects.
void DefaultSignals() {
  for (const int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void CannotStart(const char* what) {
  std::fprintf(stderr, "%s: cannot be started\n", what);
  ::_exit(kChildNotExecuted);
}

ChildResult Decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Ctrl+C and Ctrl+\ reach the whole foreground group; while the child runs they are its own.
class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~KeyboardSignalsIgnored() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

 private:
  struct sigaction oldInt_ {}, oldQuit_ {};
};

// Forks, runs start in the child, waits in the parent with the keyboard signals left to the child.
template <typename Start>
ChildResult RunAndWait(Start start) {
  KeyboardSignalsIgnored keyboard;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    DefaultSignals();
    start();
  }
  return WaitForChild(child);
}

}  // namespace

ChildResult RunProgramInteractive(const std::string& program) {
  return RunAndWait([&] {
    ::execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    CannotStart(program.c_str());
  });
}

ChildResult RunShellCommand(const std::string& command) {
  return RunAndWait([&] {
    ::execl(kShell, kShell, "-c", command.c_str(), static_cast<char*>(nullptr));
    CannotStart(kShell);
  });
}

int StartPipedCommand(const std::string& command, PipedCommand& child) {
  child = PipedCommand{};
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    errno = error;
    return -1;
  }
  if (pid == 0) {
    DefaultSignals();
    ::setpgid(0, 0);
    // dup2 onto itself would keep close-on-exec: the read end is standard input already.
    if (ends[0] == STDIN_FILENO ? ::fcntl(ends[0], F_SETFD, 0) < 0 : ::dup2(ends[0], STDIN_FILENO) < 0)
      ::_exit(kChildNotExecuted);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      if (quiet > STDERR_FILENO) ::close(quiet);
    }
    ::execl(kShell, kShell, "-c", command.c_str(), static_cast<char*>(nullptr));
    CannotStart(kShell);
  }
  ::setpgid(pid, pid);  // also here: either call may come first
  ::close(ends[0]);
  child.pid = pid;
  child.fd = ends[1];
  return 0;
}

ChildResult WaitForChild(pid_t pid) {
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (got < 0) return -1;
  return Decode(status);
}

ChildResult WaitForChildWithin(pid_t pid, int timeoutMs) {
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got < 0) return -1;
  if (got == pid) return Decode(status);
  // The child's descriptor becomes readable when it ends: one poll, no loop of short sleeps.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) < 0 && errno == EINTR) {
    }
    ::close(fd);
  } else {
    ::poll(nullptr, 0, timeoutMs);  // a kernel without pidfd: wait the time out once
  }
  while ((got = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got < 0) return -1;
  return got == pid ? Decode(status) : kChildStillRunning;
}

ChildResult EndPipedCommand(pid_t pid) {
  constexpr int kGraceMs = 1000;
  ::kill(-pid, SIGTERM);
  const ChildResult ended = WaitForChildWithin(pid, kGraceMs);
  if (ended != kChildStillRunning) return ended;
  ::kill(-pid, SIGKILL);
  return WaitForChild(pid);
}

}  // namespace host
