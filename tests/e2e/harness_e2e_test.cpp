// The harness itself: every tmux session has a server of its own, so a test never reaches the
// server of the user running it (nor changes its options), sessions side by side never meet, and
// the server goes with the session, also when the test process dies without its destructors.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/e2e_harness.h"

namespace {

// The user's own server, made for the test: tmux's default socket in a scratch directory, with
// an option of its own set server-wide.
class UsersServer {
 public:
  UsersServer() {
    if (const char* t = std::getenv("TMUX")) tmux_ = t;
    if (const char* d = std::getenv("TMUX_TMPDIR")) tmpdir_ = d;
    unsetenv("TMUX");
    setenv("TMUX_TMPDIR", dir_.Path().c_str(), 1);
    e2e::Shell("tmux -f /dev/null new-session -d -s user 'sleep 600' 2>&1");
    e2e::Shell("tmux set -s escape-time 500");
  }
  ~UsersServer() {
    e2e::Shell("tmux kill-server 2>/dev/null");
    if (!tmux_.empty()) setenv("TMUX", tmux_.c_str(), 1);
    if (tmpdir_.empty()) unsetenv("TMUX_TMPDIR");
    else setenv("TMUX_TMPDIR", tmpdir_.c_str(), 1);
  }
  UsersServer(const UsersServer&) = delete;
  UsersServer& operator=(const UsersServer&) = delete;
  std::string Sessions() const { return e2e::Shell("tmux list-sessions -F '#{session_name}' 2>&1"); }
  std::string EscapeTime() const { return e2e::Shell("tmux show -s -v escape-time 2>&1"); }

 private:
  e2e::ScratchDir dir_;
  std::string tmux_, tmpdir_;
};

bool ServerRuns(const std::string& socket) {
  return !e2e::Shell("tmux -S " + e2e::Quote(socket) + " has-session 2>/dev/null && echo yes").empty();
}

// Up to ms for the server on socket to end.
bool WaitServerGone(const std::string& socket, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (!ServerRuns(socket)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(HarnessE2E, SessionsHaveServersOfTheirOwnAndLeaveTheUsersAlone) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  UsersServer user;
  ASSERT_EQ(user.Sessions(), "user\n");
  ASSERT_EQ(user.EscapeTime(), "500\n");
  e2e::ScratchDir dir;
  std::string sockets[2];
  {
    e2e::TmuxSession a, b;
    ASSERT_TRUE(a.Start(dir.Path(), "echo A-RUNS; sleep 600"));
    ASSERT_TRUE(b.Start(dir.Path(), "echo B-RUNS; sleep 600"));
    ASSERT_TRUE(a.WaitFor("A-RUNS")) << a.Screen();
    ASSERT_TRUE(b.WaitFor("B-RUNS")) << b.Screen();
    sockets[0] = a.Socket();
    sockets[1] = b.Socket();
    EXPECT_NE(sockets[0], sockets[1]);
    // Each server holds its own session alone, with the harness's options.
    EXPECT_EQ(a.Tmux("list-sessions -F '#{session_name}'"), a.Name() + "\n");
    EXPECT_EQ(b.Tmux("list-sessions -F '#{session_name}'"), b.Name() + "\n");
    EXPECT_EQ(a.Tmux("show -s -v escape-time"), "10\n");
    EXPECT_EQ(a.Screen().find("B-RUNS"), std::string::npos) << a.Screen();
    // The user's server saw none of it.
    EXPECT_EQ(user.Sessions(), "user\n");
    EXPECT_EQ(user.EscapeTime(), "500\n");
  }
  for (const std::string& socket : sockets) EXPECT_FALSE(ServerRuns(socket)) << socket;
  EXPECT_EQ(user.Sessions(), "user\n");
}

TEST(HarnessE2E, TheServerEndsWithATestKilledMidSession) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  int path[2];
  ASSERT_EQ(pipe(path), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    // The killed test: a session started, its socket told, then gone without a destructor.
    close(path[0]);
    auto* session = new e2e::TmuxSession;
    if (session->Start(dir.Path(), "sleep 600")) {
      const std::string socket = session->Socket() + "\n";
      if (write(path[1], socket.data(), socket.size()) < 0) _exit(1);
    }
    close(path[1]);
    raise(SIGKILL);
  }
  close(path[1]);
  std::string socket;
  char c;
  while (read(path[0], &c, 1) == 1 && c != '\n') socket += c;
  close(path[0]);
  int status = 0;
  waitpid(test, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_FALSE(socket.empty());
  EXPECT_TRUE(WaitServerGone(socket, 10000)) << socket;
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(socket).parent_path(), ec);  // its destructor's part
}

}  // namespace
