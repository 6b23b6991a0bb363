// The zel830-sim program: path on its first line, link, trace, save on SIGUSR1 and on SIGTERM.
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "host/clock.h"
#include "host/serial_port.h"
#include "sim/pager_file.h"
#include "tests/sim/pc_side.h"

namespace {

class SimBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/zel830-simbin-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
    for (const char* name : {"com1", "out.830", "trace.txt"}) std::remove((dir + "/" + name).c_str());
    rmdir((dir + "/com1").c_str());
    rmdir(dir.c_str());
  }

  // Starts the program and returns the first line of its output ("" on failure).
  std::string Launch(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv{const_cast<char*>(ZEL830_SIM)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(ZEL830_SIM, argv.data());
      _exit(127);
    }
    close(fds[1]);
    out = fds[0];
    std::string line;
    char c = 0;
    pollfd p{out, POLLIN, 0};
    while (poll(&p, 1, 5000) == 1 && read(out, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Exit status of the program; *cpu_ms gets the processor time it used.
  int WaitExit(long* cpu_ms = nullptr) {
    int status = 0;
    rusage usage{};
    for (int i = 0; i < 500 && wait4(pid, &status, WNOHANG, &usage) == 0; ++i) host::TheClock().SleepMs(10);
    pid = -1;
    if (cpu_ms)
      *cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }

  std::string dir;
  pid_t pid = -1;
  int out = -1;
};

TEST_F(SimBinaryTest, ServesSavesAndCleansUp) {
  const std::string link = dir + "/com1", save = dir + "/out.830", trace = dir + "/trace.txt";
  const std::string slave =
      Launch({"--link", link, "--save", save, "--trace", trace, "--id", "90", "--stuck", "0x301"});
  ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
  char target[PATH_MAX] = {};
  ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(slave, target);

  host::TermiosLine line;
  simtest::PcSide pc{line, host::TheClock()};
  ASSERT_EQ(line.Open(link), host::OpenStatus::kOpened);
  pc.Frame({0x53, 0x02, 0x45});
  EXPECT_EQ(pc.Receive(3), (std::vector<int>{0x53, 0x02, 0x90}));
  pc.Frame(simtest::WriteFrame(0x300, {0x41, 0x42}));
  host::TheClock().SleepMs(40);
  line.Close();
  host::TheClock().SleepMs(400);  // idle with nobody on the slave side: it must not spin

  kill(pid, SIGUSR1);
  for (int i = 0; i < 200 && FileSize(save) != 8684; ++i) host::TheClock().SleepMs(10);
  sim::PagerFile saved;
  std::string error;
  ASSERT_EQ(sim::LoadPagerFile(save, &saved, &error), 1) << error;
  EXPECT_EQ(saved.eeprom[0x300], 0x41);
  EXPECT_EQ(saved.eeprom[0x301], sim::PlausiblePager()[0x301]);  // stuck
  std::remove(save.c_str());

  kill(pid, SIGTERM);
  long cpu_ms = -1;
  EXPECT_EQ(WaitExit(&cpu_ms), 0);
  EXPECT_LT(cpu_ms, 150);
  EXPECT_EQ(FileSize(save), 8684);
  struct stat st {};
  EXPECT_NE(lstat(link.c_str(), &st), 0);  // the link is gone

  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" PC  53 02 45\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(" ZEL 53 02 90\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(" PC  53 06 70 86 00 41 42\n"), std::string::npos) << text.str();
}

// --link replaces only a link an earlier run left (to a pseudo-terminal); whatever else is at the
// path is the user's: the simulator refuses to start and leaves it, at once and at its end.
TEST_F(SimBinaryTest, LinkReplacesOnlyALinkOfAnEarlierRun) {
  const std::string link = dir + "/com1", other = dir + "/out.830";
  struct stat st {};
  const struct {
    const char* what;
    std::function<void()> make;
    bool replaced;
  } cases[] = {
      {"a regular file", [&] { std::ofstream(link) << "victim"; }, false},
      {"a directory", [&] { EXPECT_EQ(mkdir(link.c_str(), 0700), 0); }, false},
      {"a link to a file",
       [&] {
         std::ofstream(other) << "x";
         EXPECT_EQ(symlink(other.c_str(), link.c_str()), 0);
       },
       false},
      {"a link to nothing", [&] { EXPECT_EQ(symlink("/nonexistent/tty", link.c_str()), 0); }, false},
      {"a link of an earlier run", [&] { EXPECT_EQ(symlink("/dev/pts/999999", link.c_str()), 0); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    const mode_t before = st.st_mode;
    const std::string slave = Launch({"--link", link});
    if (c.replaced) {
      ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
      char target[PATH_MAX] = {};
      ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
      EXPECT_EQ(slave, target);
      kill(pid, SIGTERM);
      EXPECT_EQ(WaitExit(), 0);
      EXPECT_NE(lstat(link.c_str(), &st), 0);  // its own link is gone at the end
    } else {
      EXPECT_EQ(slave, "");
      if (!slave.empty()) kill(pid, SIGTERM);  // it took the path: end it so that it removes no more
      EXPECT_EQ(WaitExit(), 1);
      ASSERT_EQ(lstat(link.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode, before);
      if (S_ISREG(st.st_mode)) {
        std::ifstream in(link);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "victim");
      }
    }
    close(out);
    out = -1;
    std::remove(link.c_str());
    rmdir(link.c_str());
    std::remove(other.c_str());
  }
}

// What stands at the save's temporary name is never written through: a link there leaves its
// target alone, and a FIFO there does not hold the simulator past its stop signal.
TEST_F(SimBinaryTest, SaveOnStopMakesItsTemporaryFileAfresh) {
  const std::string save = dir + "/out.830", temporary = save + ".tmp", victim = dir + "/victim";
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link");
    std::remove(save.c_str());
    { std::ofstream(victim) << "v"; }
    ASSERT_EQ(fifo ? mkfifo(temporary.c_str(), 0644) : symlink(victim.c_str(), temporary.c_str()), 0);
    ASSERT_EQ(Launch({"--save", save}).rfind("/dev/pts/", 0), 0u);
    kill(pid, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 300 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++i) host::TheClock().SleepMs(10);
    ASSERT_EQ(ended, pid) << "still running 3 s after SIGTERM";
    pid = -1;
    close(out);
    out = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st {};
    ASSERT_EQ(lstat(save.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 8684);
    EXPECT_EQ(FileSize(victim), 1);
    EXPECT_NE(lstat(temporary.c_str(), &st), 0);
    std::remove(victim.c_str());
  }
}

TEST_F(SimBinaryTest, RefusesBadOptions) {
  for (const char* bad : {"--id", "--lose", "--frobnicate", "--stuck"}) {
    SCOPED_TRACE(bad);
    std::vector<std::string> args{bad};
    if (std::string(bad) == "--stuck") args.push_back("9000");
    Launch(args);
    EXPECT_EQ(WaitExit(), 2);
    close(out);
    out = -1;
  }
}

}  // namespace
