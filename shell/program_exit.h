// The whole program's run and its end. Whatever ends the program (ui::EndProgram, a termination
// signal at a key wait) arrives at RunProgram, which runs the exit routines once, in this order:
// ExitHandler (settings written when changed, windows closed, idle routine removed, help category 1
// dropped, cursor back and shown), SerialClose, the font restore, the kit's end (the terminal is
// given back), then the exit messages. main() returns RunProgram's result, so tests run the whole
// program in-process and read the code. SIGINT, SIGTERM and SIGHUP end it with 128 + signal.
// Nothing but RunProgram may catch ui::ProgramExit.
#pragma once
#include "kit/terminal.h"
#include "ui/program_end.h"

namespace shell {

// The whole program: title line, start-up, welcome screen, start-up file, main loop, exit routines.
// terminal: the screen to run on (tests pass a headless one); nullptr opens the real terminal
// through ncursesw when the kit starts. Returns the exit code. May be called again after
// ResetProgramState() (tests).
int RunProgram(int argc, char** argv, kit::Terminal* terminal);

// Whether the exit routines have run (ExitHandler runs at most once per RunProgram).
bool ExitRoutinesDone();

}  // namespace shell
