#include "files/printer_stream.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "files/disk_error_handler.h"

namespace files {
namespace {

// Pieces go out in blocks of this size: a device is not written to byte by byte, and what stands
// in the block when a fault is met is all that is lost.
constexpr std::size_t kBlockSize = 4096;

// The text of a printf format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[1000];  // as long as a message window takes
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

FileResult PrinterStream::Open() {
  s.CriticalErrorFlag = 0;
  if (printer_.Open() != 0) return s.CriticalErrorFlag != 0 ? FileResult{FaultReason(s)} : Failure(errno);
  s.CriticalErrorFlag = 0;
  return {};
}

std::string PrinterStream::OpenFailureText(FileResult opened) const {
  if (opened || s.CriticalErrorFlag != 0) return "";
  const std::string setting = host::PrinterSetting();
  const std::string place = setting.front() == '|' ? setting.substr(1) : setting;
  std::string reason = ErrorText(opened.reason);
  reason.pop_back();  // its new line: the place and the reason make one line
  return Format(kPrinterNotAvailable, place.c_str(), reason.c_str());
}

void PrinterStream::Send(std::string_view piece) {
  if (Stopped()) return;
  pending_.append(piece);
  if (pending_.size() >= kBlockSize) Flush();
}

void PrinterStream::Flush() {
  if (!Stopped() && !pending_.empty() && printer_.Write(pending_) < 0 && s.CriticalErrorFlag == 0) error_ = errno;
  pending_.clear();
}

std::string PrinterStream::Close() {
  Flush();
  const std::string place = printer_.Place();
  int error = error_;
  if (printer_.Close() != 0 && error == 0) error = errno;
  if (s.CriticalErrorFlag != 0) return "";  // the fault prompt has told it
  if (printer_.CommandStatus() != 0) return Format(kPrinterCommandFailed, place.c_str(), printer_.CommandStatus());
  if (error != 0) return Format(kPrinterWriteFailed, place.c_str(), ErrorText(error).c_str());
  return "";
}

}  // namespace files
