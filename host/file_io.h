// File and printer calls, each made under the disk fault rules of disk_faults.h (critical faults go
// to the fault handler; Abort fails the call with ENOENT). Results follow POSIX: 0 or a count on
// success, -1 with errno set on failure.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "host/disk_faults.h"

namespace host {

// One open file or device and the place it names, so a fault on it can say where it happened.
// Closed (quietly) when destroyed.
class HostFile {
 public:
  explicit HostFile(Faults faults = Faults::kAsk) : faults_(faults) {}
  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // open(2) with O_CLOEXEC added. 0, or -1 with errno.
  int Open(const std::string& path, int flags, mode_t mode = 0666);
  // Takes over a descriptor opened elsewhere (the write end of a pipe to the printer command);
  // name is the place shown with a fault. On a printer pipe a vanished reader is a Write Fault,
  // and SIGPIPE is held off while writing.
  void Adopt(int fd, std::string name, bool printerPipe);

  // Reads up to n bytes, going on after short reads until n or the end of the file: the count read.
  long Read(void* buffer, std::size_t n);
  // Writes all n bytes (going on after short writes): n, or -1.
  long Write(const void* buffer, std::size_t n);
  // A device or pipe that takes no byte for ms fails the write with ETIMEDOUT (a printer that is
  // not ready); the descriptor is made non-blocking for that. < 0, the start value, waits as long
  // as it takes.
  void SetWriteTimeout(int ms);
  // fsync(2); a descriptor that cannot be synced (a pipe, a terminal) counts as synced.
  int Sync();
  // The file's length, -1 on failure.
  long Length();
  // fstat(2) of the open file. 0, or -1.
  int Stat(struct stat& st);
  // Closes the descriptor (it is released even when close reports an error). 0, or -1.
  int Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Place() const { return place_; }

 private:
  int fd_ = -1;
  std::string place_;
  bool pipe_ = false;
  bool writing_ = false;
  int writeTimeoutMs_ = -1;
  Faults faults_;
};

// unlink(2).
int RemoveFile(const std::string& path, Faults faults = Faults::kAsk);
// rename(2).
int RenameFile(const std::string& from, const std::string& to, Faults faults = Faults::kAsk);
// link(2): a second name for the file (a symbolic link itself gets the second name, as rename).
int LinkFile(const std::string& existing, const std::string& newName, Faults faults = Faults::kAsk);
// stat(2).
int StatFile(const std::string& path, struct stat& st, Faults faults = Faults::kAsk);
// lstat(2): a symbolic link itself.
int LstatFile(const std::string& path, struct stat& st, Faults faults = Faults::kAsk);
// access(2) with mode (R_OK, W_OK, ...); a read-only medium is an answer (EROFS), not a fault.
int AccessFile(const std::string& path, int mode, Faults faults = Faults::kAsk);
// Makes a rename or removal of the file durable: fsyncs the directory that holds path. Failures are
// not reported (the change itself has been made).
void SyncDirectoryOf(const std::string& path);

}  // namespace host
