// One call that puts every module's program-wide state back to its start-up value (tests).
#pragma once

namespace shell {

void ResetProgramState();

}  // namespace shell
