// How the program ends, for every layer above the kit. A routine deep inside a menu handler or a
// prompt (a fatal window error, out of memory, Esc on the welcome screen, Quit) calls EndProgram:
// it throws ProgramExit, which unwinds through the kit's menus and key reader (they close their
// windows on the way) up to the program's run, which alone catches it and runs the exit routines.
// A termination signal (SIGINT, SIGTERM, SIGHUP) is only noted here; the program ends at its next
// key wait, and long operations ask TerminationRequested to stop early.
#pragma once
#include <string>

namespace ui {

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

// Notes a termination signal; safe to call from a signal handler. 0 clears the note.
void NoteTerminationSignal(int signal);
// The signal noted (0: none).
int TerminationSignal();
inline bool TerminationRequested() { return TerminationSignal() != 0; }

// Text written once the terminal is given back (standard output is the screen until then); a
// later text for the same stream replaces an earlier one.
enum class ExitStream { kOutput, kError };
void SetExitMessage(const std::string& text, ExitStream stream);
const std::string& ExitMessage(ExitStream stream);
void ClearExitMessages();

}  // namespace ui
