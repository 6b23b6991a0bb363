// The disk error handler's screen: a critical fault named on screen rows 22 and 23 with
// "Abort or Retry ? ", answered with A or R.
#pragma once
#include "host/disk_faults.h"

namespace screens {

// Rows and columns the prompt writes on (saved before and put back after).
inline constexpr int kFaultPromptTop = 22;
inline constexpr int kFaultPromptLeft = 1;
inline constexpr int kFaultPromptRight = 78;
inline constexpr int kFaultPromptAttr = 0x07;

// Writes "<name> error on <place>" and "Abort or Retry ? ", rings the bell and reads keys straight
// from the keyboard until A or R (either case); the rows are put back. Without a terminal, or when
// the program is told to end while it waits, the answer is Abort.
host::FaultAnswer DiskErrorPrompt(const host::DiskFault& fault);

}  // namespace screens
