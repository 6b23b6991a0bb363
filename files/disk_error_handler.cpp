#include "files/disk_error_handler.h"

#include <cerrno>

namespace files {

host::FaultAnswer DiskErrorHandler(FileSession& s, const host::DiskFault& fault) {
  s.CriticalErrorFlag = fault.code + 1;
  s.LastFaultError = fault.error;
  s.LastFaultAborted = true;  // until an answer says otherwise
  const host::FaultAnswer answer = s.ThePerson().AnswerFault(fault);
  s.LastFaultAborted = answer != host::FaultAnswer::kRetry;
  return answer;
}

SessionFaults::SessionFaults(FileSession& s)
    : scope_([&s](const host::DiskFault& fault) { return DiskErrorHandler(s, fault); }) {}

int LastFaultError(const FileSession& s) { return s.LastFaultError; }

int FaultReason(const FileSession& s) {
  if (s.LastFaultAborted) return ENOENT;
  return s.LastFaultError != 0 ? s.LastFaultError : EIO;
}

}  // namespace files
