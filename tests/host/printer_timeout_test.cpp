// A printer that stops taking data, or a printer command that never ends, is a Not Ready fault
// after the printer's time-out instead of holding the program; Abort ends the wait.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/disk_faults.h"
#include "host/printer.h"
#include "tests/common/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

class PrinterTimeoutTest : public ::testing::Test {
 protected:
  void SetUp() override { host::SetPrinterTimeout(200); }
  void TearDown() override {
    unsetenv(host::kPrinterVariable);
    handler_.reset();
    host::SetPrinterTimeout(-1);
  }
  // Answers the faults in turn (the last answer repeats) and keeps them.
  void Answer(std::vector<host::FaultAnswer> answers) {
    handler_.emplace([this, answers](const host::DiskFault& f) {
      faults_.push_back(f);
      return answers[std::min(faults_.size(), answers.size()) - 1];
    });
  }
  static long MsSince(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
  }
  test_common::ScratchCwd scratch_{"zel_printer_timeout"};
  std::vector<host::DiskFault> faults_;
  std::optional<host::FaultHandlerScope> handler_;
};

TEST_F(PrinterTimeoutTest, ACommandThatNeverEndsIsNotReadyAndAbortEndsIt) {
  setenv(host::kPrinterVariable, "|sleep 30", 1);
  Answer({host::FaultAnswer::kRetry, host::FaultAnswer::kAbort});
  host::Printer printer;
  ASSERT_EQ(printer.Open(), 0);
  EXPECT_EQ(printer.Write("sheet\n"), 6);  // the pipe holds it
  const auto start = Clock::now();
  EXPECT_EQ(printer.Close(), -1);
  EXPECT_LT(MsSince(start), 3000);
  ASSERT_EQ(faults_.size(), 2u);  // Retry waited once more
  EXPECT_EQ(faults_[0].code, host::kFaultNotReady);
  EXPECT_EQ(faults_[0].place, "sleep 30");
  EXPECT_EQ(printer.CommandStatus(), 128 + SIGTERM);
  EXPECT_FALSE(printer.IsOpen());
}

TEST_F(PrinterTimeoutTest, ACommandThatEndsInTimeGivesItsStatus) {
  const struct {
    const char* command;
    int status;
    int result;
  } cases[] = {{"|cat > /dev/null", 0, 0}, {"|cat > /dev/null; exit 3", 3, -1}, {"|no-such-printer-command-zel", 127, -1}};
  Answer({host::FaultAnswer::kAbort});
  for (const auto& c : cases) {
    setenv(host::kPrinterVariable, c.command, 1);
    host::Printer printer;
    ASSERT_EQ(printer.Open(), 0) << c.command;
    printer.Write("x\n");
    EXPECT_EQ(printer.Close(), c.result) << c.command;
    EXPECT_EQ(printer.CommandStatus(), c.status) << c.command;
  }
  EXPECT_TRUE(faults_.empty());
}

TEST_F(PrinterTimeoutTest, ADeviceThatStopsTakingDataIsNotReady) {
  ASSERT_EQ(mkfifo("lp0", 0600), 0);
  // A reader that holds the device open and never reads: the FIFO fills and the write waits.
  const int reader = ::open("lp0", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  setenv(host::kPrinterVariable, "lp0", 1);
  Answer({host::FaultAnswer::kAbort});
  host::Printer printer;
  ASSERT_EQ(printer.Open(), 0);
  const std::string page(256 * 1024, 'x');
  const auto start = Clock::now();
  EXPECT_EQ(printer.Write(page), -1);
  EXPECT_EQ(errno, ENOENT);  // Abort
  EXPECT_LT(MsSince(start), 3000);
  ASSERT_EQ(faults_.size(), 1u);
  EXPECT_EQ(faults_[0].code, host::kFaultNotReady);
  EXPECT_EQ(faults_[0].error, ETIMEDOUT);
  EXPECT_EQ(faults_[0].place, "lp0");
  EXPECT_EQ(printer.Close(), 0);
  ::close(reader);
}

}  // namespace
