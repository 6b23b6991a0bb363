// The one place that starts other programs: an interactive program on our terminal (the DOS
// shell), a command line through /bin/sh (the e-mail hand-off), and a command that reads what we
// write into a pipe (the printer command). While a child has the terminal, Ctrl+C and Ctrl+\ typed
// into it belong to it, not to us; the child starts with the default signal actions.
#pragma once
#include <sys/types.h>

#include <string>

namespace host {

// How a child ended: its exit status 0-255, 128 + signal when a signal ended it, or -1 with errno
// set when it could not be started at all (a program that cannot be executed exits with 127 after
// saying so on standard error).
using ChildResult = int;
inline constexpr int kChildNotExecuted = 127;

// Runs program with no arguments (a bare name is looked for on PATH) and waits for it.
ChildResult RunProgramInteractive(const std::string& program);
// Runs the command line through "/bin/sh -c" in the current directory and waits for it.
ChildResult RunShellCommand(const std::string& command);

// A command started through "/bin/sh -c" with its standard input on a pipe we write to. Its own
// output and messages go to /dev/null: the screen is ours while it runs. It runs in a process group
// of its own, so what it starts can be ended with it.
struct PipedCommand {
  pid_t pid = -1;
  int fd = -1;  // the pipe's write end (close-on-exec); the caller writes and closes it
};
// Starts it: 0, or -1 with errno (the pipe or the process could not be made).
int StartPipedCommand(const std::string& command, PipedCommand& child);
// Waits for a child started by StartPipedCommand (close its pipe first, or it may wait for more).
ChildResult WaitForChild(pid_t pid);
// The same, for at most timeoutMs: kChildStillRunning when it has not ended by then.
inline constexpr ChildResult kChildStillRunning = -2;
ChildResult WaitForChildWithin(pid_t pid, int timeoutMs);
// Ends a piped command that will not end by itself: SIGTERM to its process group, SIGKILL a second
// later if it is still there. How it ended.
ChildResult EndPipedCommand(pid_t pid);

}  // namespace host
