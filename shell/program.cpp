#include <csignal>
#include <cstdio>
#include <new>
#include <utility>

#include "files/disk_error_handler.h"
#include "image/pager_image.h"
#include "intl/display_fonts.h"
#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/ncurses_terminal.h"
#include "kit/window.h"
#include "link/link_trace.h"
#include "link/serial_driver.h"
#include "shell/program_exit.h"
#include "shell/program_run.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "ui/dialogs.h"

namespace shell {
namespace {

ProgramRun g_run;
bool g_exitHandlerRan = false;
bool g_exiting = false;  // the exit routines run: signals no longer end anything
// Noted for the idle routine, and the key wait woken so that it sees the note at once.
extern "C" void OnTerminationSignal(int sig) {
  ui::NoteTerminationSignal(sig);
  kit::WakeNcursesKeyWait();
}

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Our handlers for the run (installed before the terminal starts, so curses leaves these signals
// to us), the earlier ones put back afterwards.
class SignalHandlers {
 public:
  SignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait is cut short and the idle routine sees the flag
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
      sigaction(kTerminationSignals[i], &action, &previous_[i]);
  }
  ~SignalHandlers() {
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
      sigaction(kTerminationSignals[i], &previous_[i], nullptr);
  }
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

 private:
  struct sigaction previous_[std::size(kTerminationSignals)] {};
};

// ExitHandler: runs at most once.
void ExitHandler() {
  if (g_exitHandlerRan) return;
  g_exitHandlerRan = true;
  if (Settings.SettingsChanged) WriteSettings();
  kit::CloseAllWindows();
  kit::SetIdleRoutine(nullptr);
  g_run.linkIdleInstalled = false;
  kit::PopHelpCategory();
  kit::SetCursorPos(g_run.savedCursor.row, g_run.savedCursor.col);
  kit::SetCursorVisible(true);
}

// One exit routine; an end requested inside it (a fatal window error while the settings are
// written) does not stop the later ones.
template <typename Routine>
void RunExitStep(Routine routine, int& code) {
  try {
    routine();
  } catch (const ui::ProgramExit& end) {
    code = end.Code();
  }
}

// The exit routines, in their order, for as much as start-up had done.
void RunExitRoutines(int& code) {
  g_exiting = true;
  if (g_run.exitRoutinesRegistered) RunExitStep(ExitHandler, code);
  if (g_run.portOpened) RunExitStep([] { zlink::SerialClose(ProgramSession()); }, code);
  zlink::StopLinkTrace(ProgramSession());
  // The font restore: the terminal keeps its own fonts; only the table the screen is shown through
  // goes back to Latin.
  intl::RestoreDisplayFont();
  if (g_run.kitStarted) {
    kit::Shutdown();
    g_run.ownTerminal.reset();  // ends curses: the terminal is as it was found
    g_run.kitStarted = false;
  }
  if (const std::string& out = ui::ExitMessage(ui::ExitStream::kOutput); !out.empty()) {
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
  }
  if (const std::string& err = ui::ExitMessage(ui::ExitStream::kError); !err.empty()) std::fputs(err.c_str(), stderr);
  ui::ClearExitMessages();
  image::FreeImageBuffers(ProgramSession());
}

void RunWholeProgram(int argc, char** argv) {
  StartUp(argc, argv);
  WelcomeScreen();
  LoadStartupFile();
  MainLoop();
  ui::EndProgram(ui::kExitNormal);
}

}  // namespace

ProgramRun& TheRun() { return g_run; }

bool ExitRoutinesDone() { return g_exitHandlerRan; }

void ProgramIdle() {
  if (ui::TerminationRequested() && !g_exiting) ui::EndProgram(128 + ui::TerminationSignal());
  if (g_run.linkIdleInstalled) zlink::LinkIdlePoll(ProgramSession());
}

void StartKit() {
  if (g_run.terminal == nullptr) {
    g_run.ownTerminal = kit::OpenNcursesTerminal();  // says why on standard error when it cannot
    if (!g_run.ownTerminal) ui::EndProgram(ui::kExitFatal);
    g_run.terminal = g_run.ownTerminal.get();
  }
  kit::Init(*g_run.terminal);
  g_run.kitStarted = true;
  // Only a live link needs the routine called while nothing happens; the termination signals
  // wake the wait themselves.
  kit::SetIdleRoutine(ProgramIdle, [] { return g_run.linkIdleInstalled && ProgramSession().LinkLive != 0; });
  // A prompt that reads the keyboard directly gives up once the program is told to end.
  kit::SetDirectReadCancel([] { return ui::TerminationRequested(); });
}

int RunProgram(int argc, char** argv, kit::Terminal* terminal) {
  SignalHandlers signals;
  // Every critical fault of the run goes to the program's session and its prompt.
  const files::SessionFaults faults(ProgramSession());
  ui::NoteTerminationSignal(0);
  g_exiting = false;
  g_exitHandlerRan = false;
  g_run = ProgramRun{};
  g_run.terminal = terminal;
  int code = ui::kExitNormal;
  try {
    RunWholeProgram(argc, argv);
  } catch (const ui::ProgramExit& end) {
    code = end.Code();
  } catch (const std::bad_alloc&) {
    ui::SetExitMessage("\nOut of Memory\n", ui::ExitStream::kOutput);
    code = ui::kExitOutOfMemory;
  } catch (...) {
    // Not ours (a test's key script ran out): give the terminal back, then let it go on.
    int ignored = code;
    RunExitRoutines(ignored);
    throw;
  }
  RunExitRoutines(code);
  return code;
}

void ResetRunState() {
  g_run.ownTerminal.reset();
  g_run = ProgramRun{};
  g_exitHandlerRan = false;
  g_exiting = false;
  ui::ClearExitMessages();
  ui::NoteTerminationSignal(0);
}

}  // namespace shell
