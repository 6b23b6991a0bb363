/*
 * Holds the noted signal and one pending exit text per stream as file-level state, while ending
 * itself is just a throw.
 */
#include "ui/program_end.h"

#include <csignal>

namespace ui {
namespace {

// A type a signal handler may write without the interrupted code reading a half-written value.
volatile std::sig_atomic_t g_signal = 0;
std::string g_exitOutput;
std::string g_exitError;

}  // namespace

void EndProgram(int code) { throw ProgramExit(code); }

void NoteTerminationSignal(int signal) { g_signal = signal; }

int TerminationSignal() { return g_signal; }

void SetExitMessage(const std::string& text, ExitStream stream) {
  (stream == ExitStream::kOutput ? g_exitOutput : g_exitError) = text;
}

const std::string& ExitMessage(ExitStream stream) {
  // Refers to the stored string itself, so a later set or clear changes what the caller holds.
  return stream == ExitStream::kOutput ? g_exitOutput : g_exitError;
}

void ClearExitMessages() {
  g_exitOutput.clear();
  g_exitError.clear();
}

}  // namespace ui
