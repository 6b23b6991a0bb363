// The real program when the link's devices misbehave: the adaptor pulled out of the USB port in the
// middle of a read or a program (the simulator's side of the pseudo-terminal closed, so the
// program's side reads EIO as from a pulled USB device), and a link trace on a terminal that nobody
// reads. Each run ends promptly, says why, keeps the working data, and lets go of the port.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/pty.h"
#include "host/serial_port.h"
#include "tests/e2e/e2e_harness.h"

namespace {

constexpr std::size_t kRecordSize = 8684;
constexpr std::size_t kImageAt = 13;  // the image inside a .830 record
constexpr std::size_t kImageSize = 8192;
constexpr std::size_t kTextsFirst = 768, kTextsEnd = 992;  // display texts: 14 blocks
const char* const kWrittenCell = "\xE2\x96\x93";           // dark shade: block written

void WaitMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class LinkFaultsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  }
  // The simulator behind the fixed name com1 (a re-plugged adaptor gets its old name), the
  // program at its main menu with COM1 on that name.
  void StartBoth(const std::string& env = "") {
    ASSERT_TRUE(sim_.Start({"--link", Com1()}));
    // The link trace, for the run's timing on its own clock (env may name another trace).
    ASSERT_TRUE(tmux_.Start(dir_.Path(), "env ZEL830_TRACE=" + TracePath() + " " + env + e2e::ProgramCommand(Com1())));
    ASSERT_TRUE(tmux_.WaitFor("F10: Continue", 20000)) << tmux_.Screen();
    tmux_.Send("F10");
    ASSERT_TRUE(tmux_.WaitFor("Save details to disk", 20000)) << tmux_.Screen();
  }
  void Read(const char* letter) {
    tmux_.Send("F2");
    ASSERT_TRUE(tmux_.WaitFor("read Full ZEL", 20000)) << tmux_.Screen();
    tmux_.Send(letter);
    ASSERT_TRUE(tmux_.WaitFor("Reading from ZEL", 20000)) << tmux_.Screen();
  }
  // Blocks shown read on the map (medium shade cells).
  int BlocksRead() const {
    const std::string screen = tmux_.Screen();
    int n = 0;
    for (std::size_t at = screen.find("\xE2\x96\x92"); at != std::string::npos;
         at = screen.find("\xE2\x96\x92", at + 3))
      ++n;
    return n;
  }
  bool WaitBlocksRead(int n, int ms) const {
    for (int waited = 0; waited < ms; waited += 100) {
      if (BlocksRead() >= n) return true;
      WaitMs(100);
    }
    return false;
  }
  // The zel830 process working in the scratch directory ("" when there is none).
  std::string ProgramPid() const {
    for (const std::string& candidate : e2e::Lines(e2e::Shell("pgrep -x zel830")))
      if (e2e::Shell("readlink /proc/" + candidate + "/cwd") == dir_.Path() + "\n") return candidate;
    return {};
  }
  // CPU seconds the process has used, -1 when it is gone.
  static double CpuSeconds(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k)
      if (k == 14 || k == 15) ticks += std::strtod(field.c_str(), nullptr);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  // Milliseconds on the trace's clock from the last traffic on the link to the line that says the
  // device went away (-1 when the trace has no such line).
  double MsFromLastTrafficToDeviceGone() const {
    const std::vector<unsigned char> bytes = e2e::ReadBytes(TracePath());
    double traffic = -1;
    for (const std::string& line : e2e::Lines(std::string(bytes.begin(), bytes.end()))) {
      std::istringstream words(line);
      double ms = 0;
      std::string kind;
      if (!(words >> ms >> kind)) continue;
      if (kind == ">" || kind == "<") traffic = ms;
      if (kind == "!" && line.find("com1: the device went away") != std::string::npos && traffic >= 0)
        return ms - traffic;
    }
    return -1;
  }
  // The run ended in the message with the device's line under it, and the program sits in the
  // message without spinning. Quickly on the link's own clock: the program saw the device go
  // within 5 s of the last traffic (the screen, drawn on a busy machine, may follow later).
  void ExpectToldDeviceWentAway(const char* message) {
    ASSERT_TRUE(tmux_.WaitFor(message, 30000)) << tmux_.Screen();
    EXPECT_TRUE(tmux_.WaitFor("com1: the device went away", 30000)) << tmux_.Screen();
    const double noticed = MsFromLastTrafficToDeviceGone();
    EXPECT_GE(noticed, 0) << "no line of the device going in the trace";
    EXPECT_LT(noticed, 5000);
    const std::string pid = ProgramPid();
    ASSERT_FALSE(pid.empty());
    const double before = CpuSeconds(pid);
    WaitMs(1000);
    EXPECT_LT(CpuSeconds(pid) - before, 0.1) << "zel830 spins after the device went away";
  }
  void SaveAs(const std::string& name) {
    tmux_.Send("F4");
    ASSERT_TRUE(tmux_.WaitFor("Enter name of file", 20000)) << tmux_.Screen();
    tmux_.Send("C-u");
    tmux_.Type(name);
    tmux_.Send("Enter");
    ASSERT_TRUE(tmux_.WaitGone("Enter name of file", 20000)) << tmux_.Screen();
    for (int i = 0; i < 200 && e2e::ReadBytes(dir_.File(name + ".830")).empty(); ++i) WaitMs(50);
  }
  std::string Com1() const { return dir_.File("com1"); }
  std::string TracePath() const { return dir_.File("link.trace"); }

  e2e::ScratchDir dir_;
  e2e::Simulator sim_;
  e2e::TmuxSession tmux_;
};

// Pulled mid-read: "Failed to read ZEL" and the device's line at once, the image as it was, and
// the adaptor plugged in again reads without a restart of the program.
TEST_F(LinkFaultsE2E, AnAdaptorPulledMidReadEndsTheReadAndIsOpenedAgainNextTime) {
  StartBoth();
  SaveAs("BEFORE");
  Read("f");
  ASSERT_TRUE(WaitBlocksRead(8, 60000)) << tmux_.Screen();
  sim_.Stop();  // the simulator's side of the pseudo-terminal closes
  ExpectToldDeviceWentAway("Failed to read ZEL");
  tmux_.Send("Enter");
  ASSERT_TRUE(tmux_.WaitGone("Reading from ZEL", 10000)) << tmux_.Screen();
  tmux_.Send("Escape");
  ASSERT_TRUE(tmux_.WaitGone("read Full ZEL", 10000)) << tmux_.Screen();
  SaveAs("AFTER");
  EXPECT_EQ(e2e::ReadBytes(dir_.File("BEFORE.830")), e2e::ReadBytes(dir_.File("AFTER.830")));

  ASSERT_TRUE(sim_.Start({"--link", Com1()}));  // plugged in again, under the same name
  Read("o");
  ASSERT_TRUE(tmux_.WaitGone("Reading from ZEL", 60000)) << tmux_.Screen();
  EXPECT_EQ(tmux_.Screen().find("Failed to read ZEL"), std::string::npos) << tmux_.Screen();
  EXPECT_EQ(tmux_.Screen().find("Can't initialise COM port"), std::string::npos) << tmux_.Screen();
}

// Pulled while programming: the run ends in its failure message with the device's line; the
// working data are kept.
TEST_F(LinkFaultsE2E, AnAdaptorPulledMidProgramEndsTheRunAndKeepsTheWorkingData) {
  StartBoth();
  SaveAs("BEFORE");
  const std::vector<unsigned char> before = e2e::ReadBytes(dir_.File("BEFORE.830"));
  ASSERT_EQ(before.size(), kRecordSize);
  // The pager holds the working image with its texts changed, so programming has blocks to write.
  std::vector<unsigned char> pager(before.begin() + kImageAt, before.begin() + kImageAt + kImageSize);
  for (std::size_t i = kTextsFirst; i < kTextsEnd; ++i) pager[i] ^= 0x01;
  {
    std::ofstream out(dir_.File("pager.bin"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(pager.data()), static_cast<std::streamsize>(pager.size()));
  }
  sim_.Stop();
  ASSERT_TRUE(sim_.Start({"--link", Com1(), "--load", dir_.File("pager.bin")}));

  tmux_.Send("F6");
  ASSERT_TRUE(tmux_.WaitFor("Program options & RIC func")) << tmux_.Screen();
  tmux_.Send("Down");
  tmux_.Send("Enter");
  ASSERT_TRUE(tmux_.WaitFor("Is this an Intrinsically Safe ZEL", 30000)) << tmux_.Screen();
  tmux_.Send("n");
  ASSERT_TRUE(tmux_.WaitFor(kWrittenCell, 120000)) << tmux_.Screen();
  sim_.Stop();
  ExpectToldDeviceWentAway("ZEL has failed to program correctly");
  tmux_.Send("Enter");
  ASSERT_TRUE(tmux_.WaitGone("Programming ZEL", 10000)) << tmux_.Screen();
  tmux_.Send("Escape");
  ASSERT_TRUE(tmux_.WaitGone("Block Program", 10000)) << tmux_.Screen();
  SaveAs("AFTER");
  const std::vector<unsigned char> after = e2e::ReadBytes(dir_.File("AFTER.830"));
  ASSERT_EQ(after.size(), kRecordSize);
  // The texts that were being programmed are the working data's, not the pager's.
  for (std::size_t i = kTextsFirst; i < kTextsEnd; ++i)
    ASSERT_EQ(after[kImageAt + i], before[kImageAt + i]) << "offset " << i;
}

// A link trace on a terminal that is held and never read: its writes may not hold the read, the
// trace ends, the read goes on, and SIGHUP ends the program and frees the port.
TEST_F(LinkFaultsE2E, ATraceOnATerminalNobodyReadsNeitherHoldsTheReadNorTheEnd) {
  std::string held;
  const int master = host::OpenPseudoTerminal(&held);  // held, never read
  ASSERT_GE(master, 0);
  StartBoth("env ZEL830_TRACE=" + held + " ");
  Read("f");
  // Far more blocks than the terminal's buffer takes in trace lines.
  EXPECT_TRUE(WaitBlocksRead(120, 90000)) << tmux_.Screen();
  const std::string pid = ProgramPid();
  ASSERT_FALSE(pid.empty());
  kill(std::stoi(pid), SIGHUP);
  bool ended = false;
  for (int waited = 0; waited < 3000 && !ended; waited += 50) {
    ended = CpuSeconds(pid) < 0 ||
            e2e::Shell("cat /proc/" + pid + "/stat 2>/dev/null").find(") Z") != std::string::npos;
    WaitMs(50);
  }
  EXPECT_TRUE(ended) << "zel830 did not end on SIGHUP";
  host::TermiosLine line;
  EXPECT_EQ(line.Open(sim_.SlavePath()), host::OpenStatus::kOpened) << "the port is still held";
  line.Close();
  close(master);
}

}  // namespace
