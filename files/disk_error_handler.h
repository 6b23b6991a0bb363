// The disk error handler: records a critical fault in CriticalErrorFlag and asks the installed
// answerer (file_questions.h) "Abort or Retry ? " about it; the screen shows it on rows 22 and 23.
#pragma once
#include "host/disk_faults.h"

namespace files {

// Sets CriticalErrorFlag to code + 1 and remembers the fault, then gives the answerer's answer.
host::FaultAnswer DiskErrorHandler(const host::DiskFault& fault);
// Makes DiskErrorHandler the handler of every critical fault (start-up).
void InstallDiskErrorHandler();
// The errno value of the last critical fault, so a step that gives up because of the flag can say why.
int LastFaultError();
// What a step that gives up because of the flag reports: after Abort the failed call's "file not
// found" (ENOENT), after Retry the fault's own errno value (EIO when none was recorded).
int FaultReason();

}  // namespace files
