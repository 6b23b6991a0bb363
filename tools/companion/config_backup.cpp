#include "tools/companion/config_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/data_file.h"
#include "tools/companion/config_file.h"

namespace companion {
namespace {

std::string Reason(const std::string& path, int error) { return path + ": " + ReasonLine(files::Failure(error)); }

// A synced copy of from at to, which must not be there yet; the errno of the call that failed,
// with *reading true when it was a call on from.
int CopyFile(const std::string& from, const std::string& to, bool* reading) {
  *reading = true;
  const int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno;
  *reading = false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) {
    const int failure = errno;
    close(in);
    return failure;
  }
  int failure = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) {
        failure = errno;
        *reading = true;
      }
      break;
    }
    for (ssize_t put = 0; put < n && failure == 0;) {
      const ssize_t w = write(out, buffer + put, static_cast<std::size_t>(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) failure = errno;
      if (w > 0) put += w;
    }
    if (failure != 0) break;
  }
  if (failure == 0 && fsync(out) != 0) failure = errno;
  if (close(out) != 0 && failure == 0) failure = errno;
  close(in);
  return failure;
}

}  // namespace

std::string BackupName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  std::string name = (dot != std::string::npos && dot > start ? path.substr(0, dot) : path) + ".BAK";
  if (name == path) name += ".BAK";
  return name;
}

bool KeepBackup(const std::string& path, std::string* error) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    *error = Reason(path, errno);
    return false;
  }
  // Only a file is kept (behind a link too): for anything else the file named is what fails.
  struct stat target {};
  if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    *error = S_ISDIR(target.st_mode) ? Reason(path, EISDIR) : path + ": " + files::kNotRegularFileText;
    return false;
  }
  const std::string backup = BackupName(path);
  const std::string temporary = backup + ".tmp";
  if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    *error = Reason(temporary, errno);
    return false;
  }
  // A second name of a symbolic link would be a link to the link: what it names is copied instead.
  int failure = S_ISLNK(st.st_mode) ? EPERM : (link(path.c_str(), temporary.c_str()) == 0 ? 0 : errno);
  std::string failed = backup;
  if (failure == EPERM || failure == EOPNOTSUPP || failure == EXDEV || failure == EMLINK) {
    bool reading = false;
    failure = CopyFile(path, temporary, &reading);
    if (reading) failed = path;
  }
  if (failure == 0 && std::rename(temporary.c_str(), backup.c_str()) != 0) failure = errno;
  // Also after a rename that did nothing: the backup was a second name of the file already.
  unlink(temporary.c_str());
  if (failure != 0) {
    *error = Reason(failed, failure);
    return false;
  }
  return true;
}

bool ReplaceConfigFile(const std::string& path, image::DataFileRecord& record, std::string* error) {
  std::string temporary;
  if (!StageConfigFile(path, record, &temporary, error)) return false;
  if (!KeepBackup(path, error)) {
    std::remove(temporary.c_str());
    return false;
  }
  return PlaceConfigFile(temporary, path, error);
}

}  // namespace companion
