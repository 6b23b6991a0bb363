// The e-mail hand-off with a stand-in MAILPOST.EXE in the current directory: the record handed
// over and read back, a leftover MAILPOST.830 replaced without a question or a backup, the file
// gone afterwards, and every way the program can spoil the read-back keeping the working data.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "files/data_file.h"
#include "files_fixture.h"
#include "image/pager_image.h"
#include "screens/mail_hand_off.h"

namespace files_test {
namespace {

class MailHandOffTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    image::InitialiseImage(s);
    image::FinaliseImage(s);
    std::strcpy(s.Record.printComments.operatorName, "Sam");
    s.CurrentFileName = "JOB.830";
    s.DataEditedFlag = 1;
  }
  // MAILPOST.EXE here, running the stand-in with the mode and what the hand-off passes it.
  static void MailProgram(const std::string& mode) {
    std::ofstream("MAILPOST.EXE") << "#!/bin/sh\nexec '" MAILPOST_STAND_IN "' " << mode << " \"$@\"\n";
    chmod("MAILPOST.EXE", 0755);
  }
  // The working data: image, sales specification and comments (a save writes the signature,
  // length and checksum around them).
  Bytes WorkingData() const {
    const Bytes all = RecordBytes();
    return Bytes(all.begin() + 13, all.begin() + 8679);
  }
  // Runs the hand-off; messages are answered by their time-out.
  void HandOff() {
    before_ = WorkingData();
    screens::MailHandOff(s);
  }
  void ExpectWorkingDataKept() {
    EXPECT_TRUE(WorkingData() == before_);
    EXPECT_EQ(s.CurrentFileName, "JOB.830");
    EXPECT_EQ(s.DataEditedFlag, 1);
  }
  Bytes before_;
};

TEST_F(MailHandOffTest, WhatTheProgramWritesBecomesTheWorkingDataAndTheFileGoes) {
  MailProgram("rewrite 100 0x5A");
  WriteBytes("MAILPOST.830", Bytes{'o', 'l', 'd'});  // left over from an earlier run
  s.DefaultDataFlag = 1;
  ASSERT_NE(s.PagerImage[100], 0x5A);
  HandOff();

  EXPECT_EQ(s.PagerImage[100], 0x5A);
  Bytes want = before_;
  want[100] = 0x5A;
  EXPECT_TRUE(WorkingData() == want);
  // The program was handed the working record as it stood.
  const Bytes seen = ReadBytes("SEEN.830");
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(image::kRecordSize));
  EXPECT_EQ(std::string(seen.begin(), seen.begin() + 7), std::string("ZEL830", 7));
  EXPECT_TRUE(Bytes(seen.begin() + 13, seen.begin() + 8679) == before_);
  EXPECT_FALSE(Exists("MAILPOST.830"));
  EXPECT_FALSE(Exists("MAILPOST.BAK"));
  EXPECT_FALSE(Exists("MAILPOST.$$$"));
  EXPECT_EQ(s.DefaultDataFlag, 0);
  EXPECT_EQ(s.CurrentFileName, "JOB.830");
  EXPECT_EQ(s.DataEditedFlag, 1);
  EXPECT_TRUE(screens_.empty()) << AllShown();  // nothing to tell
  EXPECT_EQ(term_.SuspendCount(), 1);
  EXPECT_EQ(term_.SuspendedClearAttr(), ui::Attr(ui::kScreenClear));
  EXPECT_FALSE(term_.Suspended());
}

TEST_F(MailHandOffTest, AReadBackThatFailsKeepsTheWorkingData) {
  const struct {
    const char* mode;
    const char* message;
  } cases[] = {
      {"break", "Not a valid file"},
      {"empty", "Not a valid file"},
      {"remove", "No such file or directory"},
  };
  for (const auto& c : cases) {
    screens_.clear();
    MailProgram(c.mode);
    HandOff();
    ExpectWorkingDataKept();
    EXPECT_TRUE(Shown({"Error reading file", c.message})) << c.mode << "\n" << AllShown();
    EXPECT_FALSE(Exists("MAILPOST.830")) << c.mode;
  }
}

TEST_F(MailHandOffTest, AProgramThatIsNotThereOrCannotRunIsTold) {
  const struct {
    bool present;
    mode_t mode;
    const char* reason;
  } cases[] = {{false, 0, "No such file or directory"}, {true, 0644, "Permission denied"}};
  for (const auto& c : cases) {
    screens_.clear();
    std::remove("MAILPOST.EXE");
    if (c.present) {
      MailProgram("keep");
      chmod("MAILPOST.EXE", c.mode);
    }
    HandOff();
    EXPECT_TRUE(Shown({"Error running EMAIL program:", c.reason})) << AllShown();
    ExpectWorkingDataKept();
    EXPECT_FALSE(Exists("MAILPOST.830"));
  }
}

TEST_F(MailHandOffTest, ASaveThatFailsRunsNothing) {
  MailProgram("keep");
  ASSERT_EQ(mkdir("MAILPOST.830", 0755), 0);  // cannot be replaced by a file
  HandOff();
  EXPECT_FALSE(Exists("SEEN.830"));
  EXPECT_EQ(term_.SuspendCount(), 0);
  EXPECT_FALSE(screens_.empty());
  ExpectWorkingDataKept();
}

}  // namespace
}  // namespace files_test
