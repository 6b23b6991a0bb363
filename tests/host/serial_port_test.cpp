// The termios line on a pseudo-terminal, whose master side stands in for the adaptor.
#include "host/serial_port.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/clock.h"
#include "host/pty.h"

namespace {

class TermiosLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master = host::OpenPseudoTerminal(&slave);
    ASSERT_GE(master, 0);
  }
  void TearDown() override {
    if (master >= 0) close(master);
  }
  // What the adaptor side received within timeout_ms.
  std::string FromLine(int timeout_ms = 200) {
    std::string got;
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN)) {
      char buf[64];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
      timeout_ms = 20;
    }
    return got;
  }
  void ToLine(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master = -1;
  std::string slave;
};

TEST_F(TermiosLineTest, OpenFailuresAreTold) {
  char templ[] = "/tmp/zel830-serial-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string dir = templ, plain = dir + "/plain";
  std::FILE* f = std::fopen(plain.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  host::TermiosLine line;
  EXPECT_EQ(line.Open(""), host::OpenStatus::kMissing);
  EXPECT_EQ(line.Open(dir + "/ttyS9"), host::OpenStatus::kMissing);
  EXPECT_EQ(line.Open(plain), host::OpenStatus::kNotSerial);
  EXPECT_FALSE(line.IsOpen());
  if (geteuid() != 0) {
    chmod(plain.c_str(), 0);
    EXPECT_EQ(line.Open(plain), host::OpenStatus::kNoPermission);
  }
  std::remove(plain.c_str());
  rmdir(dir.c_str());

  // Nothing is touched on a line that is not open.
  EXPECT_EQ(line.WriteByte(0x53), 0);
  EXPECT_EQ(line.SetBreak(true), -1);
  EXPECT_EQ(line.SetDtr(true), -1);
  EXPECT_EQ(line.Drain(), -1);
}

TEST_F(TermiosLineTest, OpenIsExclusiveUntilClosed) {
  host::TermiosLine first, second;
  ASSERT_EQ(first.Open(slave), host::OpenStatus::kOpened);
  EXPECT_EQ(second.Open(slave), host::OpenStatus::kBusy);
  EXPECT_FALSE(second.IsOpen());
  first.Close();
  EXPECT_EQ(second.Open(slave), host::OpenStatus::kOpened);
  EXPECT_EQ(first.Open(slave), host::OpenStatus::kBusy);
}

TEST_F(TermiosLineTest, PseudoTerminalToleratesModemLinesAndBreak) {
  host::TermiosLine line;
  ASSERT_EQ(line.Open(slave), host::OpenStatus::kOpened);
  EXPECT_EQ(line.SetDtr(true), 0);
  EXPECT_EQ(line.SetBreak(true), 0);
  EXPECT_EQ(line.SetBreak(false), 0);
  EXPECT_EQ(line.Drain(), 1);
  EXPECT_EQ(line.WriteByte(0x53), 1);  // the line still works
  EXPECT_EQ(FromLine(), "\x53");
}

// Every byte value passes untouched both ways: no echo, no CR/LF translation, no flow control,
// no signal characters.
TEST_F(TermiosLineTest, RawBytesPassBothWays) {
  host::TermiosLine line;
  ASSERT_EQ(line.Open(slave), host::OpenStatus::kOpened);
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (unsigned char c : all) ASSERT_EQ(line.WriteByte(c), 1);
  EXPECT_EQ(FromLine(), all);

  ToLine(all);
  std::string got;
  for (int i = 0; i < 256; ++i) {
    const int c = line.ReadByte(200);
    ASSERT_GE(c, 0) << "byte " << i;
    got += static_cast<char>(c);
  }
  EXPECT_EQ(got, all);
  EXPECT_EQ(FromLine(50), "");  // nothing echoed
}

TEST_F(TermiosLineTest, ReadTimesOutAndFlushDiscards) {
  host::TermiosLine line;
  ASSERT_EQ(line.Open(slave), host::OpenStatus::kOpened);
  std::int64_t start = host::TheClock().NowMs();
  EXPECT_EQ(line.ReadByte(60), -1);
  EXPECT_GE(host::TheClock().NowMs() - start, 59);

  ToLine("\x01\x02");
  host::TheClock().SleepMs(20);
  line.FlushInput();
  ToLine("\x03");
  EXPECT_EQ(line.ReadByte(200), 0x03);
}

// With the far side gone (a USB adaptor pulled out: EIO, a hang-up) the line is gone: reads and
// writes fail at once instead of waiting out their time for a device that is not there, and a
// new Open starts afresh.
TEST_F(TermiosLineTest, AHungUpLineIsGoneAndFailsAtOnce) {
  host::TermiosLine line;
  ASSERT_EQ(line.Open(slave), host::OpenStatus::kOpened);
  EXPECT_FALSE(line.Gone());
  close(master);
  master = -1;
  const std::int64_t start = host::TheClock().NowMs();
  EXPECT_EQ(line.ReadByte(500), -1);
  EXPECT_TRUE(line.Gone());
  EXPECT_EQ(line.ReadByte(500), -1);
  EXPECT_EQ(line.WriteByte(0x53), 0);
  EXPECT_EQ(line.Drain(), -1);
  EXPECT_LT(host::TheClock().NowMs() - start, 200);
  line.Close();
  EXPECT_FALSE(line.IsOpen());
}

TEST_F(TermiosLineTest, WriteToAnAdaptorThatStoppedReadingLosesTheByteInsteadOfHanging) {
  host::TermiosLine line;
  ASSERT_EQ(line.Open(slave), host::OpenStatus::kOpened);
  // Nobody reads the master: the queue fills, then a byte is given up after its time-out.
  const std::int64_t start = host::TheClock().NowMs();
  int sent = 0;
  while (sent < 1 << 20 && line.WriteByte(0x55) == 1) ++sent;
  const std::int64_t took = host::TheClock().NowMs() - start;
  EXPECT_LT(sent, 1 << 20);
  EXPECT_GE(took, 150);
  EXPECT_LT(took, 5000);
  FromLine(20);  // room again: the next byte goes
  EXPECT_EQ(line.WriteByte(0x33), 1);
}

}  // namespace
