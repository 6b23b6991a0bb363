// The disk error handler: shows a critical fault on screen rows 22 and 23, asks
// "Abort or Retry ? " and records the fault in CriticalErrorFlag.
#pragma once
#include "host/disk_faults.h"

namespace files {

// Rows and columns the prompt writes on (saved before and put back after).
inline constexpr int kFaultPromptTop = 22;
inline constexpr int kFaultPromptLeft = 1;
inline constexpr int kFaultPromptRight = 78;
inline constexpr int kFaultPromptAttr = 0x07;

// Sets CriticalErrorFlag to code + 1, writes "<name> error on <place>" and "Abort or Retry ? ",
// rings the bell and reads keys straight from the keyboard until A or R (either case). Without a
// terminal the answer is Abort.
host::FaultAnswer DiskErrorHandler(const host::DiskFault& fault);
// Makes DiskErrorHandler the handler of every critical fault (start-up).
void InstallDiskErrorHandler();
// The errno value of the last critical fault, so a step that gives up because of the flag can say why.
int LastFaultError();
// What a step that gives up because of the flag reports: after Abort the failed call's "file not
// found" (ENOENT), after Retry the fault's own errno value (EIO when none was recorded).
int FaultReason();

}  // namespace files
