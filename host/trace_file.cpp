#include "host/trace_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

namespace host {
namespace {

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int FlockRetried(int fd, int operation) {
  int result = 0;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

TraceFile::~TraceFile() { Close(); }

std::string TraceFile::Open(const std::string& path) {
  Close();
  failure_.clear();
  if (path.empty()) return "no file name";
  // Non-blocking for the open only, so that a FIFO without a reader cannot hold it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return path + ": " + std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    ::close(fd);
    return path + ": not a regular file";
  }
  // A device stays non-blocking, so that a write never waits longer than the bound.
  device_ = S_ISCHR(st.st_mode);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && !device_) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  path_ = path;
  return {};
}

bool TraceFile::WriteLine(std::string_view line, bool exclusive) {
  if (fd_ < 0) return false;
  std::string out(line);
  out += '\n';
  // Under the lock the file's end before the line is where a repair cuts back to. A file system
  // without locks (ENOLCK) is written as an unlocked trace is.
  off_t start = -1;
  const bool locked = exclusive && !device_ && FlockRetried(fd_, LOCK_EX) == 0;
  struct stat before {};
  if (locked && ::fstat(fd_, &before) == 0) start = before.st_size;
  std::size_t done = 0;
  const std::int64_t deadline = NowMs() + kDeviceWriteBoundMs;
  while (done < out.size()) {
    const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    std::string reason = n < 0 ? std::strerror(errno) : "nothing written";
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && device_) {
      const std::int64_t left = deadline - NowMs();
      pollfd p{fd_, POLLOUT, 0};
      if (left > 0 && (::poll(&p, 1, static_cast<int>(left)) >= 0 || errno == EINTR)) continue;
      reason = "the device did not take the line within " + std::to_string(kDeviceWriteBoundMs) + " ms";
    }
    failure_ = path_ + ": " + reason;
    // A line cut short is taken back, so the file ends with whole lines.
    struct stat st {};
    if (start >= 0) {
      if (done > 0) (void)::ftruncate(fd_, start);
    } else if (done > 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(done)) {
      (void)::ftruncate(fd_, st.st_size - static_cast<off_t>(done));
    }
    Close();  // closing lets the lock go
    return false;
  }
  if (locked) (void)FlockRetried(fd_, LOCK_UN);
  return true;
}

void TraceFile::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  device_ = false;
}

}  // namespace host
