#include "host/fresh_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/file_io.h"

namespace host {
namespace {

int WriteAll(int fd, const unsigned char* bytes, std::size_t length) {
  for (std::size_t done = 0; done < length;) {
    const ssize_t put = ::write(fd, bytes + done, length - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace

int WriteFreshFile(const std::string& temporary, const void* buffer, std::size_t length) {
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return errno;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int failure = WriteAll(fd, static_cast<const unsigned char*>(buffer), length);
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) ::unlink(temporary.c_str());
  return failure;
}

int PutFileInPlace(const std::string& temporary, const std::string& path) {
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    return failure;
  }
  SyncDirectoryOf(path);
  return 0;
}

}  // namespace host
