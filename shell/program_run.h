// The shell's own run: how far start-up came (the exit routines undo only what was done) and the
// steps of the run.
#pragma once
#include <memory>

#include "kit/screen.h"
#include "kit/terminal.h"

namespace shell {

struct ProgramRun {
  kit::Terminal* terminal = nullptr;             // the screen in use (passed in, or ownTerminal)
  std::unique_ptr<kit::Terminal> ownTerminal;    // the real terminal, opened by StartKit
  bool kitStarted = false;
  bool portOpened = false;                       // SerialOpen was called
  bool exitRoutinesRegistered = false;           // ExitHandler, SerialClose and the font restore
  bool linkIdleInstalled = false;                // the idle routine drains the adaptor
  kit::CursorPos savedCursor;                    // where the cursor was when the kit started
};
ProgramRun& TheRun();

// Start-up up to the default image, then the welcome screen, the start-up file and the main loop;
// each ends through ui::EndProgram or returns.
void StartUp(int argc, char** argv);
void WelcomeScreen();
void LoadStartupFile();
void MainLoop();

// Starts the kit on the run's terminal (opening the real one when none was given); a terminal that
// cannot be opened ends the program with exit code 1.
void StartKit();

// The routine the kit calls while it waits for a key: a termination signal ends the program; while
// the link idle routine is installed the adaptor is drained.
void ProgramIdle();

// Puts the program module's own state back (the run, the exit guard, the messages, the signal).
void ResetRunState();

}  // namespace shell
