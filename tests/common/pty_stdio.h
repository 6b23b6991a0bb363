// The process's standard input and output moved onto a pseudo-terminal for the life of the object,
// so that the ncurses terminal runs in-process as it does in the program; this side types keys
// into it and takes (and counts) what the program sent. TERM is set for the while as well.
#pragma once
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace test_common {

class PtyStdio {
 public:
  PtyStdio(int rows, int cols, const char* term) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name == nullptr) return;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return;
    SetSize(rows, cols);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (const char* t = std::getenv("TERM")) {
      hadTerm_ = true;
      savedTerm_ = t;
    }
    ::setenv("TERM", term, 1);
    std::fflush(stdout);
    savedIn_ = ::dup(STDIN_FILENO);
    savedOut_ = ::dup(STDOUT_FILENO);
    ok_ = savedIn_ >= 0 && savedOut_ >= 0 && ::dup2(slave_, STDIN_FILENO) >= 0 && ::dup2(slave_, STDOUT_FILENO) >= 0;
  }
  ~PtyStdio() { Restore(); }
  PtyStdio(const PtyStdio&) = delete;
  PtyStdio& operator=(const PtyStdio&) = delete;

  bool Ok() const { return ok_; }
  // Puts standard input, output and TERM back (the destructor does it too).
  void Restore() {
    std::fflush(stdout);
    if (savedIn_ >= 0) ::dup2(savedIn_, STDIN_FILENO);
    if (savedOut_ >= 0) ::dup2(savedOut_, STDOUT_FILENO);
    for (int* fd : {&savedIn_, &savedOut_, &slave_, &master_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    if (hadTerm_) ::setenv("TERM", savedTerm_.c_str(), 1);
    else if (ok_) ::unsetenv("TERM");
    hadTerm_ = ok_ = false;
  }
  // The window's new size, as a resized terminal sets it. The pseudo-terminal is no controlling
  // terminal of the process, so the resize signal is the caller's to send.
  void SetSize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(slave_, TIOCSWINSZ, &size);
  }
  // Bytes as the keyboard sends them.
  void Type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Takes what the program has sent so far; returns how many bytes that was.
  std::size_t Drain() {
    std::size_t taken = 0;
    char chunk[4096];
    for (ssize_t n; (n = ::read(master_, chunk, sizeof chunk)) > 0;) taken += static_cast<std::size_t>(n);
    sent_ += taken;
    return taken;
  }
  std::size_t BytesSent() const { return sent_; }

 private:
  int master_ = -1, slave_ = -1, savedIn_ = -1, savedOut_ = -1;
  bool ok_ = false;
  bool hadTerm_ = false;
  std::string savedTerm_;
  std::size_t sent_ = 0;
};

}  // namespace test_common
