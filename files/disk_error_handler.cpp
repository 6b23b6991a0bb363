/*
 * Records each critical disk fault in shared state, lets the answerer choose the reply, and
 * afterwards turns that state into the reason a file step reports.
 */
#include "files/disk_error_handler.h"

#include <cerrno>

#include "files/data_file.h"
#include "files/file_questions.h"
#include "files/files_state.h"

namespace files {
namespace {

int lastFaultError = 0;
bool lastFaultAborted = false;

}  // namespace

host::FaultAnswer DiskErrorHandler(const host::DiskFault& fault) {
  // Code 0 is stored as 1, because 0 in the flag means no fault; Retry leaves it set too.
  CriticalErrorFlag = fault.code + 1;
  lastFaultError = fault.error;
  lastFaultAborted = true;  // until an answer says otherwise
  const host::FaultAnswer answer = Answerer().AnswerFault(fault);
  lastFaultAborted = answer != host::FaultAnswer::kRetry;
  return answer;
}

void InstallDiskErrorHandler() { host::SetFaultHandler(DiskErrorHandler); }

int LastFaultError() { return lastFaultError; }

int FaultReason() {
  if (lastFaultAborted) return ENOENT;
  return lastFaultError != 0 ? lastFaultError : EIO;
}

void ResetDiskErrorState() {
  lastFaultError = 0;
  lastFaultAborted = false;
}

}  // namespace files
