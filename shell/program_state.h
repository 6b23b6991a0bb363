// The full-screen program's session (the one pager link its screens show) and its person, and one
// call that puts every module's program-wide state back to its start-up value (tests).
#pragma once
#include "link/session.h"

namespace shell {

// The session the program works on; made at first use and by ResetProgramState.
zlink::Session& ProgramSession();

// A new session (with the screen's person, shown by the screens) and every module's program-wide
// state as at start-up.
void ResetProgramState();

// Tests of the start-up: makes allocation n (1 ReadBuffer, 2 TransferMask, 3 PresetValues) of the
// start-up's buffer allocation fail; 0 ends that.
void SetStartupAllocationFault(int allocation);
int StartupAllocationFault();

}  // namespace shell
