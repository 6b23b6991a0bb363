// Inside the shell: how far start-up came (the exit routines undo only what was done), the text
// written once the terminal is given back, and the termination signals.
#pragma once
#include <memory>
#include <string>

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
// each ends through EndProgram or returns.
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

// Written once the terminal is given back (standard output is the screen until then).
enum class ExitStream { kOutput, kError };
void SetExitMessage(const std::string& text, ExitStream stream);

// A SIGINT, SIGTERM or SIGHUP arrived (0: none); the program ends at its next key wait.
int TerminationSignal();
inline bool TerminationRequested() { return TerminationSignal() != 0; }

// Puts the program module's own state back (the run, the exit guard, the messages).
void ResetRunState();

}  // namespace shell
