#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/screen.h"
#include "kit/terminal.h"
#include "link/serial_driver.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "ui/colour_table.h"

namespace shell {
namespace {

// The interpreter the user asked for: COMSPEC, else the login shell; empty when neither is set.
std::string ShellProgram() {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// Runs the program interactively and waits for it. Ctrl+C and Ctrl+\ typed in it belong to it,
// not to us.
void RunInteractive(const std::string& program) {
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    // A bare name (SHELL=bash) is looked for on PATH.
    ::execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    std::fprintf(stderr, "%s: cannot be started\n", program.c_str());
    ::_exit(127);
  }
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
}

}  // namespace

void DosShell() {
  kit::SetCursorVisible(true);
  const kit::ScreenCopy saved = kit::SaveScreen();
  kit::ClearScreen(ui::Attr(ui::kScreenClear));
  kit::SuspendTerminal();
  std::fputs("Type EXIT to return....\n", stdout);
  std::fflush(stdout);
  const std::string program = ShellProgram();
  if (!program.empty()) RunInteractive(program);
  kit::RestoreScreen(saved);
  kit::SetCursorVisible(false);
  kit::ResumeTerminal();
  zlink::LinkLive = 0;
}

}  // namespace shell
