// The disk error handler: records a critical fault in the session's CriticalErrorFlag and asks the
// session's person "Abort or Retry ? " about it; the screen shows it on rows 22 and 23.
#pragma once
#include "files/file_session.h"
#include "host/disk_faults.h"

namespace files {

// Sets CriticalErrorFlag to code + 1 and remembers the fault, then gives the person's answer.
host::FaultAnswer DiskErrorHandler(FileSession& s, const host::DiskFault& fault);

// While it lives, the critical faults this thread meets go to DiskErrorHandler of the session. A
// front end holds one for as long as a thread works for the session; the file steps hold one
// each as well, so a fault always reaches the session whose step met it.
class SessionFaults {
 public:
  explicit SessionFaults(FileSession& s);

 private:
  host::FaultHandlerScope scope_;
};

// The errno value of the last critical fault, so a step that gives up because of the flag can say why.
int LastFaultError(const FileSession& s);
// What a step that gives up because of the flag reports: after Abort the failed call's "file not
// found" (ENOENT), after Retry the fault's own errno value (EIO when none was recorded).
int FaultReason(const FileSession& s);

}  // namespace files
