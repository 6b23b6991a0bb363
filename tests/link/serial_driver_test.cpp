/*
 * Runs the serial driver over the fixture's line and adaptor, where timeouts can be measured
 * exactly on the fixture's clock, and then over file system paths and a pseudo-terminal. Sending
 * needs an open port, so tests that expect an answer open it first and then look at the line, the
 * adaptor's log or the clock for the effect. The session carries the driver's state between calls,
 * such as LinkLive and the last open status.
 */
#include "link/serial_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "host/pty.h"
#include "link/adaptor_protocol.h"
#include "link_fixture.h"

namespace linktest {
namespace {

using zlink::SerialOpen;

class SerialDriverTest : public LinkTest {
 protected:
  void TearDown() override {
    // The environment belongs to the process, so a variable left set would redirect that COM port
    // in the tests that follow.
    for (const char* name : {"ZEL830_COM1", "ZEL830_COM2", "ZEL830_COM3", "ZEL830_COM4"}) unsetenv(name);
    LinkTest::TearDown();
  }
  int Open() { return SerialOpen(s, 0, zlink::kLinkBaud, zlink::kLcr8N2Break); }
};

// Index 0 is COM1. An unset variable falls back to /dev/ttyS plus the index, so 2 gives
// /dev/ttyS2, while one set to an empty string gives an empty path and not the default. Indexes
// outside 0 to 3 give an empty path too.
TEST_F(SerialDriverTest, ComPortPathsComeFromTheEnvironment) {
  setenv("ZEL830_COM2", "/tmp/adaptor", 1);
  setenv("ZEL830_COM4", "", 1);
  struct Case {
    int index;
    const char* path;
  } cases[] = {{0, "/dev/ttyS0"}, {1, "/tmp/adaptor"}, {2, "/dev/ttyS2"}, {3, ""}, {4, ""}, {-1, ""}};
  for (const Case& c : cases) EXPECT_EQ(zlink::ComPortPath(c.index), c.path) << c.index;
}

TEST_F(SerialDriverTest, OpenPutsTheLineIntoBreakWithDtrOnAndCloseDropsDtr) {
  // Set beforehand so that the check after Open shows that opening clears it.
  s.LinkLive = 1;
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(s.LinkLive, 0);
  EXPECT_TRUE(line_->IsOpen());
  EXPECT_TRUE(line_->Dtr());
  EXPECT_TRUE(line_->InBreak());
  EXPECT_EQ(line_->Path(), "/dev/ttyS0");
  EXPECT_TRUE(zlink::PortEverOpened(s));
  zlink::SerialClose(s);
  EXPECT_FALSE(line_->IsOpen());
  EXPECT_FALSE(line_->Dtr());
}

TEST_F(SerialDriverTest, RefusedArgumentsOpenNothing) {
  // Each call departs in one argument from the accepted set of index 0 to 3, 1200 baud and 0x47,
  // which in a UART's line control register is 8 data bits (0x03), 2 stop bits (0x04) and break
  // (0x40).
  EXPECT_EQ(SerialOpen(s, 4, 1200, 0x47), 0);
  EXPECT_EQ(SerialOpen(s, -1, 1200, 0x47), 0);
  EXPECT_EQ(SerialOpen(s, 0, 9600, 0x47), 0);
  EXPECT_EQ(SerialOpen(s, 0, 1200, 0x03), 0);  // 8N1 is not the adaptor's format
  EXPECT_EQ(line_->Opens(), 0);
  EXPECT_FALSE(zlink::PortEverOpened(s));
}

TEST_F(SerialDriverTest, WithoutAnOpenedPortNothingIsSentAndSendingFails) {
  std::uint8_t data[zlink::kImageBytes] = {};
  zlink::SerialClose(s);
  zlink::BreakOn(s);
  zlink::SerialPutByte(s, 0x53);
  EXPECT_EQ(zlink::FrameStart(s, 0x53, 0x02, 0x74), 0);
  EXPECT_EQ(zlink::WipeMessages(s), 0);
  EXPECT_EQ(zlink::WriteBlock(s, data, 0, 16), 0);
  EXPECT_EQ(zlink::SendText(s, "*PROGRAM MODE*"), 0);
  EXPECT_EQ(zlink::IdentifyPager(s), 0);
  EXPECT_EQ(line_->Opens(), 0);
  EXPECT_EQ(line_->BytesWritten(), 0);
  EXPECT_FALSE(line_->InBreak());
  EXPECT_EQ(adaptor_->FramesReceived(), 0);
}

// PortEverOpened remembers the first open and stays true, so it can't tell whether sending is
// possible; PortOpen can. The byte count is taken after the failed open, so it isolates what the
// wipe sends.
TEST_F(SerialDriverTest, AFailedReopenLeavesNoPortToSendTo) {
  ASSERT_EQ(Open(), 1);
  line_->FailOpen(host::OpenStatus::kBusy);
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(zlink::LastOpenStatus(s), host::OpenStatus::kBusy);
  EXPECT_TRUE(zlink::PortEverOpened(s));
  EXPECT_FALSE(zlink::PortOpen(s));
  const long written = line_->BytesWritten();
  EXPECT_EQ(zlink::WipeMessages(s), 0);
  EXPECT_EQ(line_->BytesWritten(), written);
}

// The waits themselves move the clock: 200 ms for the byte, then another 200 ms for the status,
// 400 in total.
TEST_F(SerialDriverTest, AByteTimesOutAfter200Ms) {
  ASSERT_EQ(Open(), 1);
  const std::int64_t t0 = clock_.NowMs();
  EXPECT_EQ(zlink::SerialGetByte(s), -1);
  EXPECT_EQ(clock_.NowMs() - t0, 200);
  EXPECT_EQ(zlink::SerialWaitStatus(s, zlink::kStatusDataReady), 0);
  EXPECT_EQ(clock_.NowMs() - t0, 400);
}

TEST_F(SerialDriverTest, WaitingForDataKeepsTheByteForGetByte) {
  ASSERT_EQ(Open(), 1);
  ASSERT_EQ(zlink::FrameStart(s, 0x53, 0x02, 0x45), 1);
  zlink::FrameEnd(s);
  ASSERT_EQ(zlink::SerialWaitStatus(s, zlink::kStatusDataReady), 1);
  EXPECT_EQ(zlink::SerialGetByte(s), 0x53);
  EXPECT_EQ(zlink::SerialGetByte(s), 0x02);
  EXPECT_EQ(zlink::SerialGetByte(s), 0x7B);
  EXPECT_EQ(zlink::SerialGetByte(s), -1);
}

// Zero and negative delays return without sleeping, and anything above 327 ms is cut to 327, so a
// longer pause needs several calls.
TEST_F(SerialDriverTest, DelaysSleepTheirLengthWithinTheLimit) {
  struct Case {
    int ms, slept;
  } cases[] = {{0, 0}, {-5, 0}, {5, 5}, {320, 320}, {327, 327}, {400, 327}};
  for (const Case& c : cases) {
    const std::int64_t t0 = clock_.NowMs();
    zlink::DelayMs(c.ms);
    EXPECT_EQ(clock_.NowMs() - t0, c.slept) << c.ms;
  }
}

// A 16-byte read answer left unread: the idle routine drains it and lets go 200 ms after the last
// byte.
TEST_F(SerialDriverTest, IdlePollDrainsLateBytesAndClearsLinkLiveAfter200MsOfSilence) {
  ASSERT_EQ(Open(), 1);
  ASSERT_EQ(zlink::FrameStart(s, 0x53, 0x05, 0x71), 1);
  zlink::SerialPutByte(s, 0x80);
  zlink::SerialPutByte(s, 0x00);
  zlink::SerialPutByte(s, 15);
  // Break ends the frame here, and the adaptor's answer is then in its log with the times its
  // bytes are due.
  zlink::BreakOn(s);
  std::int64_t last_due_ms = -1;
  for (const sim::FrameRecord& r : adaptor_->Log()) {
    if (r.direction == sim::Direction::kToPc) {
      // A byte on the line is 1 start, 8 data and 2 stop bits, and 11 bits at 1200 baud take 9167
      // µs. The last of n bytes is due n - 1 byte times after the first: for 3 bytes, 18334 µs
      // later.
      last_due_ms = (r.time_us + static_cast<std::int64_t>(r.bytes.size() - 1) * 9167) / 1000;
    }
  }
  // The answer must still be on its way, or the poll would have no late bytes to drain.
  ASSERT_GT(last_due_ms, clock_.NowMs());

  s.LinkLive = 1;
  std::int64_t cleared_at = -1;
  for (int i = 0; i < 100 && cleared_at < 0; ++i) {
    zlink::LinkIdlePoll(s);
    if (!s.LinkLive) cleared_at = clock_.NowMs();
    clock_.Advance(10);
  }
  ASSERT_GE(cleared_at, 0);
  EXPECT_GE(cleared_at, last_due_ms + 200);
  // The poll runs every 10 ms, so it can notice the end of the silence up to one step late; the
  // extra 1 ms covers the microseconds cut off in last_due_ms.
  EXPECT_LE(cleared_at, last_due_ms + 211);
  EXPECT_EQ(zlink::SerialGetByte(s), -1);  // every late byte was taken
}

// Open left LinkLive at 0, so the poll must not take the answer that has arrived during the 100
// ms; its first byte is still there to read.
TEST_F(SerialDriverTest, IdlePollLeavesTheLineAloneWhileLinkLiveIsClear) {
  ASSERT_EQ(Open(), 1);
  ASSERT_EQ(zlink::FrameStart(s, 0x53, 0x02, 0x45), 1);
  zlink::FrameEnd(s);
  clock_.Advance(100);
  zlink::LinkIdlePoll(s);
  EXPECT_EQ(zlink::SerialGetByte(s), 0x53);
}

// Real device paths through the termios line.
class DevicePathTest : public SerialDriverTest {
 protected:
  void SetUp() override {
    SerialDriverTest::SetUp();
    // Takes the fixture's line away, so that opening goes by device path.
    zlink::UseLine(s, nullptr);
    char tmpl[] = "/tmp/zel_link_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    zlink::SerialClose(s);
    if (master_ >= 0) close(master_);
    std::system(("rm -rf " + dir_).c_str());
    SerialDriverTest::TearDown();
  }
  std::string dir_;
  int master_ = -1;
};

TEST_F(DevicePathTest, APathThatCannotBeOpenedFailsAndStartLinkSaysSo) {
  const std::string file = dir_ + "/file";
  const std::string locked = dir_ + "/locked";
  for (const std::string& p : {file, locked}) close(open(p.c_str(), O_CREAT | O_WRONLY, 0600));
  chmod(locked.c_str(), 0);
  std::string slave;
  master_ = host::OpenPseudoTerminal(&slave);
  ASSERT_GE(master_, 0);
  host::TermiosLine holder;  // another program holding the adaptor's port
  ASSERT_EQ(holder.Open(slave), host::OpenStatus::kOpened);

  // The held pseudo-terminal must stay last: COM1 still names it after the loop, which the
  // reopening below depends on. The directory and the plain files fail as well, so a path that
  // merely exists is not enough.
  const std::string paths[] = {dir_ + "/missing", dir_, file, locked, slave};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    setenv("ZEL830_COM1", path.c_str(), 1);
    EXPECT_EQ(SerialOpen(s, 0, 1200, 0x47), 0);
    EXPECT_NE(zlink::LastOpenStatus(s), host::OpenStatus::kOpened);
    EXPECT_FALSE(zlink::PortOpen(s));

    std::string shown;
    // StartLink shows its error and waits for a key. The hook copies the screen while the message
    // is up, then pushes Enter so the wait ends.
    OnKeyWait([&](kit::HeadlessTerminal& t) {
      shown = ScreenText();
      t.PushKey(kit::kEnter);
    });
    EXPECT_EQ(zlink::StartLink(s, 0), 0);
    EXPECT_NE(shown.find("Can't initialise COM port"), std::string::npos) << shown;
    EXPECT_EQ(kit::ActiveWindow(), 0);
    EXPECT_FALSE(zlink::PortEverOpened(s));
  }
  holder.Close();
  EXPECT_EQ(SerialOpen(s, 0, 1200, 0x47), 1);  // released, the same pseudo-terminal opens
  zlink::SerialClose(s);
}

// A port handed with a device path opens that path, whatever device its COM number names.
TEST_F(DevicePathTest, APortWithADevicePathOpensThatPath) {
  std::string slave;
  master_ = host::OpenPseudoTerminal(&slave);
  ASSERT_GE(master_, 0);
  // COM2 names a missing device, so the open below can succeed only through the port's own path.
  setenv("ZEL830_COM2", (dir_ + "/missing").c_str(), 1);
  const zlink::Port port{1, slave};
  EXPECT_EQ(zlink::PortPath(port), slave);
  EXPECT_EQ(zlink::PortPath(zlink::Port{1}), dir_ + "/missing");
  ASSERT_EQ(SerialOpen(s, port, 1200, 0x47), 1);
  EXPECT_EQ(zlink::LastOpenPath(s), slave);
  EXPECT_EQ(zlink::LastOpenIndex(s), 1);
  EXPECT_TRUE(zlink::PortOpen(s));
  zlink::SerialClose(s);
  EXPECT_EQ(SerialOpen(s, 1, 1200, 0x47), 0);  // COM2 alone is the missing device
  EXPECT_EQ(zlink::LastOpenPath(s), dir_ + "/missing");
}

}  // namespace
}  // namespace linktest
