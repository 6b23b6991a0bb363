// Child processes: what each way of starting one reports about how it ended, and a piped command
// receiving what is written to it.
#include "host/child_process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/scratch_dir.h"

namespace {

TEST(ChildProcess, ShellCommandsReportHowTheyEnded) {
  // An exit status comes back unchanged, while death by signal n comes back as 128 + n, so signal
  // 9 gives 137. `$$` is the shell's own process id, so the shell itself dies instead of reporting
  // a dead child. 127 is the shell's status for a command it can't find.
  const struct {
    const char* command;
    int result;
  } cases[] = {
      {"true", 0},
      {"exit 3", 3},
      {"kill -9 $$", 128 + 9},
      {"kill -TERM $$", 128 + 15},
      {"no-such-command-zel830 2>/dev/null", 127},
  };
  for (const auto& c : cases) EXPECT_EQ(host::RunShellCommand(c.command), c.result) << c.command;
}

TEST(ChildProcess, ShellCommandRunsInTheCurrentDirectory) {
  test_common::ScratchCwd scratch{"zel_child"};
  // The relative name ties both sides together: the shell creates where.txt in its directory and
  // the test opens it from its own.
  ASSERT_EQ(host::RunShellCommand("pwd > where.txt"), 0);
  std::ifstream in("where.txt");
  std::string where;
  std::getline(in, where);
  EXPECT_EQ(where, scratch.Path());
}

TEST(ChildProcess, AProgramIsFoundOnThePathAndOneThatCannotRunSaysSo) {
  EXPECT_EQ(host::RunProgramInteractive("true"), 0);
  EXPECT_EQ(host::RunProgramInteractive("false"), 1);
  // The capture redirects the descriptor itself, so it also catches text written by a forked
  // child.
  testing::internal::CaptureStderr();
  EXPECT_EQ(host::RunProgramInteractive("/nonexistent/zel830-shell"), host::kChildNotExecuted);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "/nonexistent/zel830-shell: cannot be started\n");
}

TEST(ChildProcess, APipedCommandReadsWhatIsWrittenAndItsOwnOutputIsKeptOffTheScreen) {
  test_common::ScratchCwd scratch{"zel_child"};
  host::PipedCommand child;
  testing::internal::CaptureStdout();
  ASSERT_EQ(host::StartPipedCommand("echo on-the-screen; cat > got.txt; echo also >&2", child), 0);
  ASSERT_GT(child.pid, 0);
  const std::string text = "line one\nline two\n";
  ASSERT_EQ(write(child.fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // cat ends only at end of file, so waiting before this close would hang.
  close(child.fd);
  EXPECT_EQ(host::WaitForChild(child.pid), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  std::ifstream in("got.txt");
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), text);
}

TEST(ChildProcess, WaitingForNoChildFails) {
  // A process is never its own child, so the wait has nothing to collect.
  EXPECT_EQ(host::WaitForChild(getpid()), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
