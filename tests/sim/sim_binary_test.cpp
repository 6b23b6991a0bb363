// The zel830-sim program: path on its first line, link, trace, save on SIGUSR1 and on SIGTERM.
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    for (const char* name : {"com1", "out.830", "trace.txt", "in.bin", "out-0012345678.830", "out-0012345679.830",
                             "out-0012345680.830"})
      std::remove((dir + "/" + name).c_str());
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
    // With the parent's copy of the write end closed, read reports end of file once the child has
    // exited; otherwise the loop below would wait out its 5 s.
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
    // wait4 rather than waitpid, as it also fills usage for this one child.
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
  // readlink adds no terminating NUL, so the buffer starts zeroed and its last byte is left out of
  // the size.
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
  // Without this, the size check after SIGTERM would pass on the file left by SIGUSR1.
  std::remove(save.c_str());

  kill(pid, SIGTERM);
  long cpu_ms = -1;
  EXPECT_EQ(WaitExit(&cpu_ms), 0);
  // A loop spinning through the 400 ms of idle time would alone use more than this.
  EXPECT_LT(cpu_ms, 150);
  EXPECT_EQ(FileSize(save), 8684);
  struct stat st {};
  // lstat looks at the link itself; stat would also fail if the link stayed but its terminal was
  // gone.
  EXPECT_NE(lstat(link.c_str(), &st), 0);  // the link is gone

  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" PC  53 02 45\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(" ZEL 53 02 90\n"), std::string::npos) << text.str();
  // Length 06 is two data bytes plus 4, and 86 00 is address 0x300: 0x80 | ((0x300 >> 7) & 0x3E) =
  // 0x86, then the low byte 00.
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
  const std::vector<std::vector<std::string>> bad{
      {"--id"},
      {"--lose"},
      {"--frobnicate"},
      {"--stuck", "9000"},
      {"--stuck-once", "9000"},
      {"--series", "0"},
      {"--take-out-after", "100"},
      {"--put-in-after", "100"},
      {"--series", "2", "--no-pager"},
      {"--series", "2", "--pull-after", "5"},
  };
  for (const std::vector<std::string>& args : bad) {
    SCOPED_TRACE(args[0] + (args.size() > 2 ? " " + args[2] : ""));
    Launch(args);
    EXPECT_EQ(WaitExit(), 2);
    close(out);
    out = -1;
  }
}

// A series needs a serial number it can count on: ten digits, the last pager's still ten.
TEST_F(SimBinaryTest, RefusesASeriesWithoutSerialNumbersToCountOn) {
  const std::string image = dir + "/in.bin";
  const struct {
    const char* what;
    const char* serial;
    const char* pagers;
    int status;
  } cases[] = {
      {"letters", "00123A5678", "2", 1},
      {"the last passed", "9999999999", "2", 1},
      {"the last reached", "9999999998", "2", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Eeprom eeprom = sim::PlausiblePager();
    std::copy(c.serial, c.serial + 10, eeprom.begin() + sim::kSerialNumberOffset);
    { std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(eeprom.data()), eeprom.size()); }
    const std::string slave = Launch({"--load", image, "--series", c.pagers});
    if (c.status == 0) {
      EXPECT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
      kill(pid, SIGTERM);
    }
    EXPECT_EQ(WaitExit(), c.status);
    close(out);
    out = -1;
  }
}

// A socket on a line: three pagers, each with its own serial number, programmed by a station that
// writes (one block twice: --stuck-once), verifies, wipes and polls with Identify until the pager
// is gone, then until the next is in. Each is taken out 300 ms after the Wipe and the next put in
// 700 ms later, on the simulator's clock (the trace says when); each is saved under its serial.
TEST_F(SimBinaryTest, ASeriesOfPagersComesAndGoesAndEachIsSaved) {
  const std::string link = dir + "/com1", save = dir + "/out.830", trace = dir + "/trace.txt";
  const std::string slave = Launch({"--link", link, "--save", save, "--trace", trace, "--series", "3",
                                    "--take-out-after", "300", "--put-in-after", "700", "--stuck-once", "0x305"});
  ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
  host::TermiosLine line;
  simtest::PcSide pc{line, host::TheClock()};
  ASSERT_EQ(line.Open(link), host::OpenStatus::kOpened);
  auto identify = [&] {
    pc.Frame({0x53, 0x02, 0x45});
    return pc.Receive(3, 100).size() == 3;
  };
  const std::vector<std::string> serials{"0012345678", "0012345679", "0012345680"};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(serials[n]);
    for (int polls = 0; !identify(); ++polls) ASSERT_LT(polls, 40) << "never put in";
    pc.Frame(simtest::ReadFrame(230, 10));
    std::vector<int> want{0x53, 11};
    want.insert(want.end(), serials[n].begin(), serials[n].end());
    EXPECT_EQ(pc.Receive(12), want);
    const std::vector<std::uint8_t> data(16, static_cast<std::uint8_t>(0x61 + n));
    for (int attempt = 0; attempt < 2; ++attempt) {
      pc.Frame(simtest::WriteFrame(0x300, data));
      host::TheClock().SleepMs(170);
      pc.Frame(simtest::ReadFrame(0x300, 16));
      const std::vector<int> back = pc.Receive(18);
      ASSERT_EQ(back.size(), 18u);
      EXPECT_EQ(back[2 + 5] == data[5], attempt == 1) << "attempt " << attempt;
    }
    pc.Frame({0x53, 0x02, 0x74});
    bool present = true;
    for (int polls = 0; present; ++polls) {
      ASSERT_LT(polls, 40) << "never taken out";
      present = identify();
    }
  }
  host::TheClock().SleepMs(1000);
  EXPECT_FALSE(identify());  // after the last, none
  line.Close();
  kill(pid, SIGTERM);
  long cpu_ms = -1;
  EXPECT_EQ(WaitExit(&cpu_ms), 0);
  EXPECT_LT(cpu_ms, 300);  // waiting for a pager to come or go, it sleeps
  EXPECT_EQ(FileSize(save), -1);  // nothing under the name itself

  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(serials[n]);
    sim::PagerFile saved;
    std::string error;
    ASSERT_EQ(sim::LoadPagerFile(dir + "/out-" + serials[n] + ".830", &saved, &error), 1) << error;
    EXPECT_EQ(std::string(saved.eeprom.begin() + 230, saved.eeprom.begin() + 240), serials[n]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(saved.eeprom[0x300 + i], 0x61 + n) << i;
    EXPECT_EQ(saved.eeprom[sim::kMessageStore1], sim::kWipedByte);
    EXPECT_EQ(saved.eeprom[0x200], sim::PlausiblePager()[0x200]);
  }

  // The trace: each pager put in and taken out, the take-out 300 ms after the Wipe's first
  // character (and its two others), the next 700 ms after.
  std::ifstream in(trace);
  double wipe_ms = -1, out_ms = -1;
  int ins = 0, outs = 0;
  for (std::string row; std::getline(in, row);) {
    const double ms = std::atof(row.c_str());
    if (row.find(" PC  53 02 74") != std::string::npos) wipe_ms = ms;
    if (row.find(" put in") != std::string::npos) {
      EXPECT_NE(row.find("--- pager " + std::to_string(ins + 1) + " (" + serials[ins] + ") put in"), std::string::npos) << row;
      if (ins > 0) {
        EXPECT_NEAR(ms - out_ms, 700.0, 0.002) << row;
      }
      ++ins;
    }
    if (row.find(" taken out") != std::string::npos) {
      EXPECT_NE(row.find("--- pager " + std::to_string(outs + 1) + " (" + serials[outs] + ") taken out"), std::string::npos) << row;
      EXPECT_GE(ms - wipe_ms, 300.0 - 0.0005) << row;  // the trace's milliseconds, read as doubles
      EXPECT_LT(ms - wipe_ms, 340.0) << row;
      out_ms = ms;
      ++outs;
    }
  }
  EXPECT_EQ(ins, 3);
  EXPECT_EQ(outs, 3);
}

}  // namespace
