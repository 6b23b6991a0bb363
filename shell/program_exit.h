// How the program ends. Routines deep inside a menu handler or a prompt (FatalWindowError,
// OutOfMemory, Esc on the welcome screen, Quit) call EndProgram(code): it throws ProgramExit, which
// unwinds through the kit's menus and key reader (they close their windows on the way) up to
// RunProgram. RunProgram then runs the exit routines once, in this order: ExitHandler (settings
// written when changed, windows closed, idle routine removed, help category 1 dropped, cursor back
// and shown), SerialClose, the font restore, the kit's end (the terminal is given back). main()
// returns RunProgram's result, so tests run the whole program in-process and read the code.
// SIGINT, SIGTERM and SIGHUP end the program the same way at its next key wait, with 128 + signal.
// Nothing but RunProgram may catch ProgramExit.
#pragma once
#include "kit/terminal.h"

namespace shell {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFatal = 1;         // fatal window error, start-up allocation failure
inline constexpr int kExitUsage = 2;         // unrecognised command-line switch
inline constexpr int kExitOutOfMemory = 3;
inline constexpr int kExitWelcomeEscape = 255;

class ProgramExit {
 public:
  explicit ProgramExit(int code) : code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// Ends the program with the exit code; the exit routines run on the way out. Does not return.
[[noreturn]] void EndProgram(int code);

// The whole program: title line, start-up, welcome screen, start-up file, main loop, exit routines.
// terminal: the screen to run on (tests pass a headless one); nullptr opens the real terminal
// through ncursesw when the kit starts. Returns the exit code. May be called again after
// ResetProgramState() (tests).
int RunProgram(int argc, char** argv, kit::Terminal* terminal);

// Whether the exit routines have run (ExitHandler runs at most once per RunProgram).
bool ExitRoutinesDone();

}  // namespace shell
