#include "host/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "host/disk_faults.h"

namespace host {
namespace {

// Holds SIGPIPE off while writing to a printer pipe, so a reader that went away shows as EPIPE
// (a Write Fault) instead of ending the program; a SIGPIPE raised meanwhile is taken away.
class SigpipeHold {
 public:
  explicit SigpipeHold(bool active) : active_(active) {
    if (!active_) return;
    sigset_t pipeSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already pending before the hold did not come from our write and must survive; the
    // destructor then takes none away.
    alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old_);
  }
  ~SigpipeHold() {
    if (!active_) return;
    if (!alreadyPending_) {
      sigset_t pipeSet;
      sigemptyset(&pipeSet);
      sigaddset(&pipeSet, SIGPIPE);
      const timespec none{0, 0};
      // The loop below ends with sigtimedwait failing, which changes errno; RunGuarded still has
      // to see the EPIPE of the write.
      const int saved = errno;
      while (sigtimedwait(&pipeSet, nullptr, &none) == SIGPIPE) {
      }
      errno = saved;
    }
    // The old mask may return only after the pending signal is taken; the other way round SIGPIPE
    // would be delivered and could end the program.
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  bool active_;
  bool alreadyPending_ = false;
  sigset_t old_{};
};

}  // namespace

HostFile::~HostFile() {
  if (fd_ >= 0) ::close(fd_);
}

int HostFile::Open(const std::string& path, int flags, mode_t mode) {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  place_ = path;
  pipe_ = false;
  writeTimeoutMs_ = -1;
  writing_ = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
  const long fd = RunGuarded(FileOp::kOpen, place_, writing_, false, [&]() -> long {
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
  }, faults_);
  if (fd < 0) return -1;
  fd_ = static_cast<int>(fd);
  return 0;
}

void HostFile::Adopt(int fd, std::string name, bool printerPipe) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  writeTimeoutMs_ = -1;
  place_ = std::move(name);
  pipe_ = printerPipe;
  writing_ = true;
}

void HostFile::SetWriteTimeout(int ms) {
  writeTimeoutMs_ = ms;
  if (fd_ < 0) return;
  const int flags = ::fcntl(fd_, F_GETFL);
  // Non-blocking makes write return EAGAIN at once, so that Write can do the waiting in poll, with
  // a limit.
  if (flags >= 0) ::fcntl(fd_, F_SETFL, ms >= 0 ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

long HostFile::Read(void* buffer, std::size_t n) {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const long got = RunGuarded(FileOp::kRead, place_, false, pipe_, [&]() -> long {
      return static_cast<long>(::read(fd_, bytes + done, n - done));
    }, faults_);
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long>(done);
}

long HostFile::Write(const void* buffer, std::size_t n) {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const long put = RunGuarded(FileOp::kWrite, place_, true, pipe_, [&]() -> long {
      SigpipeHold hold(pipe_);
      for (;;) {
        const long wrote = static_cast<long>(::write(fd_, bytes + done, n - done));
        if (wrote >= 0 || errno != EAGAIN || writeTimeoutMs_ < 0) return wrote;
        pollfd p{fd_, POLLOUT, 0};
        const int ready = ::poll(&p, 1, writeTimeoutMs_);
        if (ready < 0) return -1;  // EINTR: the call is made again
        if (ready == 0) {
          errno = ETIMEDOUT;
          return -1;
        }
      }
    }, faults_);
    if (put < 0) return -1;
    if (put == 0) {  // a device that takes nothing: as DOS, a device full
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<std::size_t>(put);
  }
  return static_cast<long>(done);
}

int HostFile::Sync() {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  const long r = RunGuarded(FileOp::kSync, place_, true, pipe_, [&]() -> long {
    if (::fsync(fd_) == 0) return 0;
    // Pipes, terminals and the like have nothing to flush.
    if (errno == EINVAL || errno == ENOTSUP) return 0;
    return -1;
  }, faults_);
  return r < 0 ? -1 : 0;
}

long HostFile::Length() {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  struct stat st {};
  const long r = RunGuarded(FileOp::kStat, place_, false, pipe_, [&]() -> long {
    return ::fstat(fd_, &st);
  }, faults_);
  if (r < 0) return -1;
  return static_cast<long>(st.st_size);
}

int HostFile::Stat(struct stat& st) {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  const long r = RunGuarded(FileOp::kStat, place_, false, pipe_, [&]() -> long { return ::fstat(fd_, &st); }, faults_);
  return r < 0 ? -1 : 0;
}

int HostFile::Close() {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  const int fd = std::exchange(fd_, -1);
  // close(2) releases the descriptor even when it reports an error, so it is never repeated; an
  // injected fault still takes its turn so tests can make a close fail.
  bool closed = false;
  const long r = RunGuarded(FileOp::kClose, place_, writing_, pipe_, [&]() -> long {
    if (closed) return 0;
    closed = true;
    const int result = ::close(fd);
    if (result < 0 && errno == EINTR) return 0;  // Linux has released it already
    return result;
  }, faults_);
  if (!closed) ::close(fd);
  return r < 0 ? -1 : 0;
}

int RemoveFile(const std::string& path, Faults faults) {
  const long r = RunGuarded(FileOp::kDelete, path, true, false,
                            [&]() -> long { return ::unlink(path.c_str()); }, faults);
  return r < 0 ? -1 : 0;
}

int RenameFile(const std::string& from, const std::string& to, Faults faults) {
  const long r = RunGuarded(FileOp::kRename, from, true, false,
                            [&]() -> long { return ::rename(from.c_str(), to.c_str()); }, faults);
  return r < 0 ? -1 : 0;
}

int LinkFile(const std::string& existing, const std::string& newName, Faults faults) {
  const long r = RunGuarded(FileOp::kLink, newName, true, false, [&]() -> long {
    return ::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, newName.c_str(), 0);
  }, faults);
  return r < 0 ? -1 : 0;
}

int StatFile(const std::string& path, struct stat& st, Faults faults) {
  const long r = RunGuarded(FileOp::kStat, path, false, false,
                            [&]() -> long { return ::stat(path.c_str(), &st); }, faults);
  return r < 0 ? -1 : 0;
}

int LstatFile(const std::string& path, struct stat& st, Faults faults) {
  const long r = RunGuarded(FileOp::kStat, path, false, false,
                            [&]() -> long { return ::lstat(path.c_str(), &st); }, faults);
  return r < 0 ? -1 : 0;
}

int AccessFile(const std::string& path, int mode, Faults faults) {
  const long r = RunGuarded(FileOp::kAccess, path, false, false,
                            [&]() -> long { return ::access(path.c_str(), mode); }, faults);
  return r < 0 ? -1 : 0;
}

void SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string dir(".");
  if (slash == 0) {
    dir.assign("/");
  } else if (slash != std::string::npos) {
    dir.assign(path, 0, slash);
  }
  const int saved = errno;
  (void)CountFileCall(FileOp::kSync, dir);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  errno = saved;
}

}  // namespace host
