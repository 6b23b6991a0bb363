// The trace file's writer on a terminal that nobody reads: a line is given up after a short bound
// instead of holding the program, and the trace ends with the reason.
#include "host/trace_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "host/pty.h"

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TEST(TraceFileTest, ATerminalNobodyReadsEndsTheTraceWithinTheBound) {
  std::string slave;
  const int master = host::OpenPseudoTerminal(&slave);  // held, never read
  ASSERT_GE(master, 0);
  // Should a write block for good, the terminal is read after a while, so that the test fails
  // instead of hanging.
  std::atomic<bool> done{false};
  std::thread rescue([&] {
    const auto start = Clock::now();
    while (!done && MsSince(start) < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    char buf[4096];
    while (!done) {
      if (read(master, buf, sizeof buf) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  host::TraceFile file;
  ASSERT_EQ(file.Open(slave), "");
  const std::string line(99, 'x');
  int written = 0;
  long longest = 0;
  bool ended = false;
  for (int i = 0; i < 5000 && !ended; ++i) {
    const auto t = Clock::now();
    ended = !file.WriteLine(line);
    longest = std::max(longest, MsSince(t));
    if (!ended) ++written;
  }
  done = true;
  rescue.join();
  close(master);

  EXPECT_TRUE(ended);
  EXPECT_GT(written, 10);  // the terminal took lines until its buffer was full
  EXPECT_LT(longest, host::kDeviceWriteBoundMs + 300);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Failure(), slave + ": the device did not take the line within 200 ms");
  EXPECT_FALSE(file.WriteLine(line));
}

}  // namespace
