// Disk faults: which failures are critical and what each is called, and what Abort and Retry do to
// the call that met the fault, injected or real (a printer pipe whose reader went away).
#include "host/disk_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/file_io.h"

namespace {

TEST(ClassifyFault, CriticalErrorsGetTheirFaultNames) {
  const struct {
    int error;
    bool writing;
    bool printerPipe;
    const char* name;  // nullptr: not critical
  } cases[] = {
      {EROFS, true, false, "Write Protect"},
      {EROFS, false, false, nullptr},  // only asked whether it may be written
      {ENXIO, false, false, "Not Ready"},
      {ENODEV, true, false, "Not Ready"},
      {ENOMEDIUM, false, false, "Not Ready"},
      {EIO, false, false, "Read Fault"},
      {EIO, true, false, "Write Fault"},
      {ENOSPC, true, false, "Write Fault"},
      {EDQUOT, true, false, "Write Fault"},
      {EPIPE, true, true, "Write Fault"},
      {EPIPE, true, false, nullptr},
      {ESTALE, false, false, "General"},
      {ENOENT, false, false, nullptr},
      {EACCES, true, false, nullptr},
      {EISDIR, true, false, nullptr},
      {ENAMETOOLONG, false, false, nullptr},
  };
  for (const auto& c : cases) {
    const int code = host::ClassifyFault(c.error, c.writing, c.printerPipe);
    if (c.name == nullptr) {
      EXPECT_EQ(code, -1) << c.error;
    } else {
      EXPECT_STREQ(host::DiskFaultName(code), c.name) << c.error;
    }
  }
  EXPECT_STREQ(host::DiskFaultName(9), "Out of Paper");
  EXPECT_STREQ(host::DiskFaultName(13), "General");
  EXPECT_STREQ(host::DiskFaultName(200), "General");
}

class DiskFaultsTest : public ::testing::Test {
 protected:
  void TearDown() override { host::ResetDiskFaultState(); }
  std::vector<host::DiskFault> faults_;
  std::vector<host::FaultAnswer> answers_;
  host::FaultHandlerScope handler_{[this](const host::DiskFault& f) {
    faults_.push_back(f);
    return answers_.empty() ? host::FaultAnswer::kAbort : answers_[faults_.size() - 1];
  }};
};

TEST_F(DiskFaultsTest, AbortFailsTheCallAsFileNotFoundAndRetryRepeatsIt) {
  int calls = 0;
  const auto call = [&]() -> long { return ++calls; };

  host::InjectFault({host::FileOp::kWrite, "JOB.$$$", EROFS, 1});
  errno = 0;
  EXPECT_EQ(host::RunGuarded(host::FileOp::kWrite, "JOB.$$$", true, false, call), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(faults_.size(), 1u);
  EXPECT_EQ(faults_[0].code, host::kFaultWriteProtect);
  EXPECT_EQ(faults_[0].error, EROFS);
  EXPECT_EQ(faults_[0].place, "JOB.$$$");

  faults_.clear();
  answers_ = {host::FaultAnswer::kRetry, host::FaultAnswer::kRetry};
  host::InjectFault({host::FileOp::kRead, "", EIO, 2});
  EXPECT_EQ(host::RunGuarded(host::FileOp::kRead, "A.830", false, false, call), 1);
  EXPECT_EQ(faults_.size(), 2u);
  EXPECT_EQ(faults_[1].code, host::kFaultReadFault);
  EXPECT_EQ(host::InjectedFaultsLeft(), 0);

  // An ordinary failure goes back as it is, without the handler; EINTR is simply repeated.
  faults_.clear();
  host::InjectFault({host::FileOp::kOpen, "", EACCES, 1});
  EXPECT_EQ(host::RunGuarded(host::FileOp::kOpen, "A.830", false, false, call), -1);
  EXPECT_EQ(errno, EACCES);
  host::InjectFault({host::FileOp::kOpen, "", EINTR, 1});
  EXPECT_EQ(host::RunGuarded(host::FileOp::kOpen, "A.830", false, false, call), 2);
  EXPECT_TRUE(faults_.empty());
}

TEST_F(DiskFaultsTest, APrinterPipeWithoutReaderIsAWriteFaultOnThePrinter) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  host::HostFile printer;
  printer.Adopt(fds[1], "lp", true);
  const char text[] = "page";
  EXPECT_EQ(printer.Write(text, sizeof text), -1);  // and SIGPIPE did not end the test
  EXPECT_EQ(errno, ENOENT);
  ASSERT_EQ(faults_.size(), 1u);
  EXPECT_EQ(faults_[0].code, host::kFaultWriteFault);
  EXPECT_EQ(faults_[0].place, "lp");
  EXPECT_EQ(printer.Close(), 0);
}

// A fault goes to the innermost scope of the thread that met it: an inner scope answers while it
// lasts, the outer one again after it, and another thread, with no scope of its own, gets Abort
// without asking either.
TEST_F(DiskFaultsTest, TheThreadsInnermostScopeAnswers) {
  int calls = 0;
  const auto call = [&]() -> long { return ++calls; };
  const auto guardedWrite = [&] { return host::RunGuarded(host::FileOp::kWrite, "A.830", true, false, call); };
  int inner = 0;
  {
    host::FaultHandlerScope retry([&](const host::DiskFault&) {
      ++inner;
      return host::FaultAnswer::kRetry;
    });
    host::InjectFault({host::FileOp::kWrite, "", EIO, 1});
    EXPECT_EQ(guardedWrite(), 1);
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(faults_.empty());
  }
  host::InjectFault({host::FileOp::kWrite, "", EIO, 1});
  EXPECT_EQ(guardedWrite(), -1);
  EXPECT_EQ(faults_.size(), 1u);
  EXPECT_EQ(inner, 1);

  bool installedThere = true;
  long result = 0;
  int error = 0;
  std::thread other([&] {
    installedThere = host::FaultHandlerInstalled();
    host::InjectFault({host::FileOp::kWrite, "", EIO, 1});
    result = guardedWrite();
    error = errno;
  });
  other.join();
  EXPECT_FALSE(installedThere);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(faults_.size(), 1u);
  EXPECT_EQ(inner, 1);
  EXPECT_TRUE(host::FaultHandlerInstalled());
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

// A second name of a file: the same file under both, a name already taken refused, and a full disk
// while linking a Write Fault on the new name.
TEST_F(DiskFaultsTest, LinkFileGivesTheFileASecondName) {
  char dir[] = "/tmp/zel-link-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string a = std::string(dir) + "/A.830", b = std::string(dir) + "/A.BAK";
  {
    host::HostFile f;
    ASSERT_EQ(f.Open(a, O_WRONLY | O_CREAT, 0644), 0);
    ASSERT_EQ(f.Write("abc", 3), 3);
  }
  EXPECT_TRUE(host::OpWrites(host::FileOp::kLink));
  EXPECT_STREQ(host::FileOpName(host::FileOp::kLink), "link");
  ASSERT_EQ(host::LinkFile(a, b), 0);
  struct stat sa {}, sb {};
  ASSERT_EQ(stat(a.c_str(), &sa), 0);
  ASSERT_EQ(stat(b.c_str(), &sb), 0);
  EXPECT_EQ(sa.st_ino, sb.st_ino);
  EXPECT_EQ(host::LinkFile(a, b), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(faults_.empty());

  answers_ = {host::FaultAnswer::kAbort};
  host::InjectFault({host::FileOp::kLink, b, ENOSPC, 1});
  EXPECT_EQ(host::LinkFile(a, b), -1);
  EXPECT_EQ(errno, ENOENT);
  ASSERT_EQ(faults_.size(), 1u);
  EXPECT_EQ(faults_[0].code, host::kFaultWriteFault);
  EXPECT_EQ(faults_[0].place, b);
  unlink(a.c_str());
  unlink(b.c_str());
  rmdir(dir);
}

}  // namespace
