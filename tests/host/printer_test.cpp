// The printer stream: where ZEL830_PRN sends a printout (a path appended to, a command's standard
// input, "|lp" by default), line feeds as CR LF, and a printer command that goes away as a fault.
#include "host/printer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/disk_faults.h"
#include "tests/common/scratch_dir.h"

namespace {

// The binary stream keeps CR and LF as they lie on disk, so a line-end check sees the real bytes.
// A file that cannot be opened reads as an empty string.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrinterTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a setting left behind would steer the next
  // test.
  void TearDown() override {
    unsetenv(host::kPrinterVariable);
    host::ClearInjectedFaults();
  }
  test_common::ScratchCwd scratch_{"zel_printer"};
};

TEST_F(PrinterTest, UnsetOrEmptyMeansTheLpCommand) {
  unsetenv(host::kPrinterVariable);
  EXPECT_EQ(host::PrinterSetting(), "|lp");
  // Set but empty is a different state from unset: getenv gives "" here and null above. Both must
  // lead to the default.
  setenv(host::kPrinterVariable, "", 1);
  EXPECT_EQ(host::PrinterSetting(), "|lp");
  setenv(host::kPrinterVariable, "/dev/usb/lp0", 1);
  EXPECT_EQ(host::PrinterSetting(), "/dev/usb/lp0");
}

TEST_F(PrinterTest, APathIsAppendedToWithCrLfLineEnds) {
  std::ofstream("out.prn", std::ios::binary) << "before\r\n";
  setenv(host::kPrinterVariable, "out.prn", 1);
  // A fresh Printer for each text makes the second Open meet a file with content, which shows
  // appending across streams.
  for (const char* text : {"Sheet\n", "a\nb\n\f"}) {
    host::Printer printer;
    ASSERT_EQ(printer.Open(), 0);
    EXPECT_EQ(printer.Place(), "out.prn");
    // The result counts the caller's characters, not the bytes stored: "Sheet\n" returns 6
    // although 7 bytes reach the file.
    EXPECT_EQ(printer.Write(text), static_cast<long>(std::string(text).size()));
    EXPECT_EQ(printer.Close(), 0);
  }
  EXPECT_EQ(Contents("out.prn"), "before\r\nSheet\r\na\r\nb\r\n\f");
}

TEST_F(PrinterTest, APathThatCannotBeOpenedFailsWithItsReason) {
  setenv(host::kPrinterVariable, (scratch_.Path() + "/no/such/dir/prn").c_str(), 1);
  host::Printer printer;
  EXPECT_EQ(printer.Open(), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(printer.IsOpen());
}

TEST_F(PrinterTest, AFifoNobodyReadsIsAPrinterThatIsNotReady) {
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  setenv(host::kPrinterVariable, "fifo", 1);
  int faults = 0;
  // The handler writes to the counter by reference, so the counter is declared first and outlives
  // it.
  host::FaultHandlerScope handler([&](const host::DiskFault& f) {
    ++faults;
    EXPECT_EQ(f.code, host::kFaultNotReady);
    return host::FaultAnswer::kAbort;
  });
  host::Printer printer;
  EXPECT_EQ(printer.Open(), -1);  // at once, not waiting for a reader
  EXPECT_EQ(faults, 1);
}

TEST_F(PrinterTest, ACommandGetsThePrintoutOnItsStandardInput) {
  setenv(host::kPrinterVariable, "|cat > piped.prn", 1);
  host::Printer printer;
  ASSERT_EQ(printer.Open(), 0);
  EXPECT_EQ(printer.Place(), "cat > piped.prn");
  EXPECT_EQ(printer.Write("one\ntwo\n"), 8);
  EXPECT_EQ(printer.Close(), 0);  // waits for the command: the file is complete
  EXPECT_EQ(Contents("piped.prn"), "one\r\ntwo\r\n");
}

TEST_F(PrinterTest, ACommandThatFailsIsReportedWhenTheStreamCloses) {
  // cat reads the input to its end before the shell exits with 2, so the write succeeds and only
  // Close can learn of the failure.
  setenv(host::kPrinterVariable, "|cat > /dev/null; exit 2", 1);
  host::Printer printer;
  ASSERT_EQ(printer.Open(), 0);
  EXPECT_EQ(printer.Write("x\n"), 2);
  EXPECT_EQ(printer.Close(), -1);
  EXPECT_EQ(errno, EIO);
}

TEST_F(PrinterTest, ACommandThatWentAwayIsAWriteFaultAndAbortEndsTheWrite) {
  setenv(host::kPrinterVariable, "|exit 0", 1);
  int faults = 0;
  host::FaultHandlerScope handler([&](const host::DiskFault& f) {
    ++faults;
    EXPECT_EQ(f.code, host::kFaultWriteFault);
    EXPECT_EQ(f.place, "exit 0");
    return host::FaultAnswer::kAbort;
  });
  host::Printer printer;
  ASSERT_EQ(printer.Open(), 0);
  const std::string page(64 * 1024, 'x');  // more than a pipe holds: the write must meet the end
  long written = 0;
  // The command may still be running when the first page is written, hence up to four tries.
  // Stopping at the first negative result keeps the fault count at one and errno that of the
  // failed write.
  for (int i = 0; i < 4 && written >= 0; ++i) written = printer.Write(page);
  EXPECT_EQ(written, -1);
  EXPECT_EQ(errno, ENOENT);  // Abort: the file-not-found of DOS
  EXPECT_EQ(faults, 1);
  printer.Close();
}

}  // namespace
