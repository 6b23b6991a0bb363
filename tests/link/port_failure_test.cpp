// "Can't initialise COM port" and its second line: the device path and the reason in the words of
// the error, for a missing device, one without permission, one held by another program.
#include "link/port_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/pty.h"
#include "link/adaptor_protocol.h"
#include "link/serial_driver.h"
#include "link_fixture.h"
#include "tests/common/scratch_dir.h"

namespace linktest {
namespace {

// The status picks the wording and the errno refines it: kNoPermission with EACCES adds the
// dialout hint, with EROFS it gives the plain system text. With errno 0 there is no system error
// to quote, so kMissing and kFailed fall back to fixed words.
TEST(PortFailureText, NamesTheDeviceAndTheReason) {
  using host::OpenStatus;
  const struct {
    const char* path;
    OpenStatus status;
    int error;
    const char* text;
  } cases[] = {
      {"/dev/ttyS1", OpenStatus::kMissing, ENOENT, "/dev/ttyS1: No such file or directory"},
      {"/dev/ttyS2", OpenStatus::kMissing, EIO, "/dev/ttyS2: Input/output error"},
      {"/dev/ttyUSB0", OpenStatus::kNoPermission, EACCES,
       "/dev/ttyUSB0: Permission denied - is the user in the dialout group?"},
      {"/mnt/ro/port", OpenStatus::kNoPermission, EROFS, "/mnt/ro/port: Read-only file system"},
      {"/dev/ttyS0", OpenStatus::kBusy, EWOULDBLOCK, "/dev/ttyS0: in use by another program"},
      {"/dev/ttyS0", OpenStatus::kBusy, EBUSY, "/dev/ttyS0: in use by another program"},
      {"/tmp/notes", OpenStatus::kNotSerial, ENOTTY, "/tmp/notes: not a serial device"},
      {"/dev/ttyS3", OpenStatus::kFailed, EINVAL, "/dev/ttyS3: Invalid argument"},
      {"/dev/ttyS3", OpenStatus::kFailed, 0, "/dev/ttyS3: cannot set up the device"},
      {"", OpenStatus::kMissing, 0, "(no device path): No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(zlink::PortFailureText(c.path, c.status, c.error), c.text);
}

// Sends SerialOpen to the device named in ZEL830_COM1 instead of the in-memory line, so the
// reasons come from real opens of files and pseudo-terminals.
class PortFailureTest : public LinkTest {
 protected:
  void SetUp() override {
    // Has to come first: it ends by attaching an in-memory line, which would undo the detaching
    // below.
    LinkTest::SetUp();
    zlink::UseLine(s, nullptr);  // the termios device
  }
  void TearDown() override {
    // The environment belongs to the process, so a path left here would reach the tests that run
    // later.
    unsetenv("ZEL830_COM1");
    if (master_ >= 0) close(master_);
    LinkTest::TearDown();
  }
  // The second line the failed open of path gives.
  std::string ReasonFor(const std::string& path) {
    setenv("ZEL830_COM1", path.c_str(), 1);
    // A port that does open stays open: the caller closes it with SerialClose.
    if (zlink::SerialOpen(s, 0, zlink::kLinkBaud, zlink::kLcr8N2Break) != 0) return "opened";
    const std::string message = zlink::CantOpenPortMessage(s);
    const std::string first = std::string(zlink::kCantOpenPortText) + "\n";
    EXPECT_EQ(message.compare(0, first.size(), first), 0) << message;
    // The clamp keeps substr from throwing when the message is shorter than the first line; the
    // check above then reports the mismatch.
    return message.substr(std::min(first.size(), message.size()));
  }

  test_common::ScratchCwd scratch_{"zel_port"};
  int master_ = -1;
};

TEST_F(PortFailureTest, MissingHeldAndNotSerialDevicesAreTold) {
  const std::string file = scratch_.Path() + "/notes";
  close(open(file.c_str(), O_CREAT | O_WRONLY, 0600));
  std::string slave;
  master_ = host::OpenPseudoTerminal(&slave);
  ASSERT_GE(master_, 0);
  host::TermiosLine holder;  // another program holding the port
  ASSERT_EQ(holder.Open(slave), host::OpenStatus::kOpened);

  EXPECT_EQ(ReasonFor("/dev/zel830-none"), "/dev/zel830-none: No such file or directory");
  EXPECT_EQ(ReasonFor(slave), slave + ": in use by another program");
  EXPECT_EQ(ReasonFor(file), file + ": not a serial device");
  EXPECT_EQ(ReasonFor(""), "ZEL830_COM1 is empty");  // set, but to nothing
  holder.Close();
  // The same path opens once the holder lets go, so the refusal above was due to the holder.
  EXPECT_EQ(ReasonFor(slave), "opened");
  zlink::SerialClose(s);
}

TEST_F(PortFailureTest, ADeviceWithoutPermissionNamesTheDialoutGroup) {
  std::string slave;
  master_ = host::OpenPseudoTerminal(&slave);
  ASSERT_GE(master_, 0);
  ASSERT_EQ(chmod(slave.c_str(), 0), 0);
  // Root opens any device: the open is tried as an ordinary user, in a child process.
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipe_fds[0]);
    // The group goes first: after setuid the process is no longer root and may not change its
    // group. Run by an ordinary user, the child keeps its ids.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // A failed check in the child does not count in the parent, so the text goes back through the
    // pipe and is compared there.
    const std::string reason = ReasonFor(slave);
    if (write(pipe_fds[1], reason.data(), reason.size()) < 0) _exit(4);
    // _exit leaves without running exit handlers in the child; codes 3 and 4 tell a failed change
    // of user from a failed write.
    _exit(0);
  }
  // Without this the parent would hold a write end itself, read would never report end of file and
  // the loop below would hang.
  close(pipe_fds[1]);
  std::string reason;
  char buffer[256];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(reason, slave + ": Permission denied - is the user in the dialout group?");
}

TEST_F(PortFailureTest, TheErrorBoxShowsBothLines) {
  setenv("ZEL830_COM1", "/dev/zel830-none", 1);
  std::vector<std::string> rows;
  // StartLink waits for a key while the box is up: the hook copies the screen, then presses Enter
  // so that the call can return.
  OnKeyWait([&](kit::HeadlessTerminal& t) {
    const std::string screen = ScreenText();
    std::size_t start = 0;
    for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1)
      rows.push_back(screen.substr(start, end - start));
    t.PushKey(kit::kEnter);
  });
  EXPECT_EQ(zlink::StartLink(s, 0), 0);
  std::size_t first = rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find("Can't initialise COM port") != std::string::npos) first = i;
  }
  ASSERT_LT(first + 1, rows.size());
  const std::size_t column = rows[first].find("Can't initialise COM port");
  // The second line has 43 characters (16 for the path, 2 for colon and space, 25 for the reason)
  // and must start in the same column as the first.
  EXPECT_EQ(rows[first + 1].substr(column, 43), "/dev/zel830-none: No such file or directory");
  EXPECT_EQ(rows[first - 1].find("Error") != std::string::npos, true) << rows[first - 1];
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

}  // namespace
}  // namespace linktest
