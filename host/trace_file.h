// A trace file for support cases: text lines appended to a file the user names. Tracing must never
// stop the program, so every failure only ends the trace: a file that cannot be opened is refused
// with its reason, and the first line that cannot be written whole (disk full, file system gone)
// closes it for the rest of the run. Each line goes out with one write(), so a line is never split
// between two programs appending to the same file and nothing waits in a buffer for a crash.
// A character device (a terminal that nobody reads, a stalled serial console) may take a line no
// longer than kDeviceWriteBoundMs; one that does not ends the trace like any other failure.
#pragma once
#include <string>
#include <string_view>

namespace host {

inline constexpr int kDeviceWriteBoundMs = 200;

class TraceFile {
 public:
  TraceFile() = default;
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Opens path for appending (created when missing, mode 0666 less the umask). Only a regular
  // file or a character device (/dev/null) is taken: a FIFO could hold the program. An empty
  // string on success, else "path: reason". A trace already open is closed first.
  std::string Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends line and a line feed. False, and the file closed, when it could not be written.
  // exclusive: the write and its repair hold an exclusive flock on a regular file, so that writers
  // that lock it too never interleave and a line cut short is taken back without cutting another's.
  bool WriteLine(std::string_view line, bool exclusive = false);
  void Close();
  // Why the trace stopped after it was opened ("" while it runs or when it never ran).
  const std::string& Failure() const { return failure_; }

 private:
  int fd_ = -1;
  bool device_ = false;  // a character device: written without blocking, within the bound
  std::string path_;
  std::string failure_;
};

}  // namespace host
