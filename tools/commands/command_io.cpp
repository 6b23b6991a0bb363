/*
 * Turns a command's operand into a path the file code can read, and each failure into one line of
 * text. InputFile::Open comes first in every reader here: ReadConfig parses what it opened, both
 * LoadConfig forms build on ReadConfig, and ReadInputText reads the bytes itself. Functions with a
 * problem argument hand the line back, while the others print it through Error. OutputText serves
 * the opposite direction, from the bytes of a session's code page to UTF-8.
 */
#include "tools/commands/command_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "files/data_file.h"
#include "image/config_texts.h"
#include "image/pager_image.h"
#include "kit/code_page.h"
#include "tools/commands/command.h"

namespace tool {
namespace {

std::string Reason(int error) { return companion::ReasonLine(files::Failure(error)); }

// Copies standard input into an unnamed temporary file; the descriptor, or -1 with *error.
int SpoolStandardInput(std::string* error) {
  const char* dir = std::getenv("TMPDIR");
  // A relative or empty TMPDIR is passed over for /tmp.
  std::string pattern = std::string(dir != nullptr && dir[0] == '/' ? dir : "/tmp") + "/zel830-tool-XXXXXX";
  // mkstemp writes the real name over the X's in pattern, which the unlink below needs.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    *error = pattern + ": " + Reason(errno);
    return -1;
  }
  // The name goes at once, while the data lives on until the descriptor is closed, so no file is
  // left behind even if the process is killed.
  unlink(pattern.c_str());
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = Reason(errno);
      close(fd);
      return -1;
    }
    if (n == 0) break;
    // write may take less than it was given. If 40960 of 65536 bytes go out, the next turn writes
    // the other 24576 from offset 40960.
    for (ssize_t put = 0; put < n;) {
      const ssize_t w = write(fd, buffer + put, static_cast<std::size_t>(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        *error = "temporary copy: " + Reason(errno);
        close(fd);
        return -1;
      }
      put += w;
    }
  }
  return fd;
}

}  // namespace

void Error(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str()); }

std::string InputName(const std::string& operand) { return operand == "-" ? "standard input" : operand; }

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

bool InputFile::Open(const std::string& operand) {
  std::string problem;
  if (Open(operand, &problem)) return true;
  Error(problem);
  return false;
}

bool InputFile::Open(const std::string& operand, std::string* problem) {
  name_ = InputName(operand);
  if (operand == "-") {
    std::string error;
    fd_ = SpoolStandardInput(&error);
    if (fd_ < 0) {
      *problem = name_ + ": " + error;
      return false;
    }
    // Opening this path on Linux starts again at offset 0, although fd_ itself stands at the end
    // after the copying. It works only while fd_ is open, so the InputFile must outlive every use
    // of Path().
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    return true;
  }
  path_ = operand;
  struct stat st {};
  // A directory is given EISDIR here so that it gets the system's usual wording instead of "not a
  // regular file".
  int failure = stat(path_.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (failure == 0 && !S_ISREG(st.st_mode)) {
    // A pipe or a device could hold the tool for ever.
    *problem = name_ + ": not a regular file";
    return false;
  }
  if (failure == 0) {
    // A trial open to find missing permission now; readers open the path again themselves. It
    // follows the type check because opening a pipe with no writer would block.
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failure = errno;
    if (fd >= 0) close(fd);
  }
  if (failure != 0) {
    *problem = name_ + ": " + Reason(failure);
    return false;
  }
  return true;
}

bool ReadConfig(const std::string& operand, companion::ConfigFile* file, std::string* problem) {
  InputFile in;
  if (!in.Open(operand, problem)) return false;
  std::string error;
  if (!companion::ReadConfigFile(in.Path(), file, &error)) {
    *problem = in.Name() + ": " + error;
    return false;
  }
  if (!file->loadable) {
    // Joins the findings into one reason, so fields A and B with messages x and y give "A: x; B:
    // y". Those on layout and signature are left out.
    std::string why;
    for (const companion::Finding& f : file->findings) {
      if (f.field == "layout" || f.field == "signature") continue;
      why += (why.empty() ? "" : "; ") + f.field + ": " + f.message;
    }
    *problem = in.Name() + ": not a valid file (" + why + ")";
    return false;
  }
  return true;
}

int LoadConfig(const std::string& operand, companion::ConfigFile* file) {
  std::string problem;
  if (!ReadConfig(operand, file, &problem)) {
    Error(problem);
    return kTrouble;
  }
  return kOk;
}

int LoadConfig(files::FileSession& s, const std::string& operand, companion::ConfigFile* file) {
  // The session is touched only after a successful load. Standard input has no path to pass on, so
  // an empty one is given.
  if (const int status = LoadConfig(operand, file); status != kOk) return status;
  files::TakeLoadedRecord(s, file->record, operand == "-" ? "" : operand);
  return kOk;
}

bool ReadInputText(const std::string& operand, long limit, std::string* text) {
  InputFile in;
  if (!in.Open(operand)) return false;
  struct stat st {};
  // Refuses a large file before reading it; a size equal to the limit passes.
  if (stat(in.Path().c_str(), &st) == 0 && st.st_size > limit) {
    Error(in.Name() + ": " + std::to_string(st.st_size) + " bytes, too large for a configuration (at most " +
          std::to_string(limit) + ")");
    return false;
  }
  const int fd = open(in.Path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Error(in.Name() + ": " + Reason(errno));
    return false;
  }
  text->clear();
  char buffer[65536];
  int failure = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // errno is kept before close can change it, and tells a read error from the end of the file,
    // since both leave the loop.
    if (n < 0) failure = errno;
    if (n <= 0) break;
    text->append(buffer, static_cast<std::size_t>(n));
    // Counted again because the file may have grown since stat. At most one buffer beyond the
    // limit is ever held.
    if (static_cast<long>(text->size()) > limit) {
      close(fd);
      Error(in.Name() + ": too large for a configuration (at most " + std::to_string(limit) + " bytes)");
      return false;
    }
  }
  close(fd);
  if (failure != 0) {
    Error(in.Name() + ": " + Reason(failure));
    return false;
  }
  return true;
}

std::string OutputText(const image::ImageSession& s, const std::string& bytes) {
  const auto page = static_cast<kit::CodePage>(s.CharacterSetState);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  // Runs of shown bytes are converted whole: a call for each byte was most of what `hex` cost.
  std::size_t run = 0;
  // Goes one step past the last byte so that a run reaching the end is converted too. For "AB\nC",
  // i = 2 converts "AB" and copies the line feed, and i = 4 converts "C".
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const auto b = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    if (i < bytes.size() && b >= 0x20 && b != 0x7F) continue;
    if (i > run) out += kit::BytesToUtf8(std::string_view(bytes).substr(run, i - run), page);
    if (i < bytes.size()) out += bytes[i];
    run = i + 1;
  }
  return out;
}

}  // namespace tool
