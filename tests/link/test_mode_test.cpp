#include "link/test_mode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "files/data_file.h"
#include "programming_fixture.h"

namespace progtest {
namespace {

constexpr int kVibrateByte = 31;
constexpr std::uint8_t kVibrateNo = 0x10;

// Test mode in a scratch directory of its own, with a working record whose every part is known.
class TestModeTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    char templ[] = "/tmp/zel830-testmode-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    image::DataFileRecord& record = s.Record;
    std::strcpy(record.salesSpecification.customerName, "ACME HOSPITAL");
    std::strcpy(record.printComments.comments[0], "ward 7 pagers");
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    ProgramTest::TearDown();
  }

  // SERVICE.830: the working record with VIBRATE "Yes" and another switch-on message.
  void MakeServiceFile() {
    const image::DataFileRecord working = s.Record;
    s.PagerImage[kVibrateByte] = static_cast<std::uint8_t>(s.PagerImage[kVibrateByte] & ~kVibrateNo);
    std::memcpy(s.PagerImage + 768, "SERVICE CONFIGURATION   ", 24);
    service_ = std::vector<std::uint8_t>(s.PagerImage, s.PagerImage + 1024);
    ASSERT_EQ(files::SaveDataFile(s, "SERVICE.830", 0).reason, 0);
    std::remove("SERVICE.BAK");
    s.Record = working;
  }
  // A copy of the working record to hold the record against afterwards.
  void Remember() { before_ = s.Record; }
  ::testing::AssertionResult RecordUnchanged() const {
    if (std::memcmp(&before_, &s.Record, sizeof before_) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the working record changed";
  }
  static bool Exists(const char* name) { return access(name, F_OK) == 0; }

  std::string dir_;
  std::filesystem::path old_dir_;
  std::vector<std::uint8_t> service_;
  image::DataFileRecord before_{};
};

TEST_F(TestModeTest, TestModeKeepsThePagersHardwareOptionsAndRestoreBringsTheConfigurationBack) {
  pager_[kVibrateByte] |= kVibrateNo;
  s.PagerImage[kVibrateByte] |= kVibrateNo;
  MakeServiceFile();
  const sim::Eeprom original = pager_;
  PlugPager();
  Remember();

  zlink::TestModeProgram(s, 0);
  EXPECT_TRUE(Shown("Test Mode Set"));
  EXPECT_TRUE(RecordUnchanged());
  EXPECT_EQ(adaptor_->At(kVibrateByte) & kVibrateNo, kVibrateNo);  // the pager keeps VIBRATE "No"
  for (int i = 768; i < 792; ++i) ASSERT_EQ(adaptor_->At(i), service_[static_cast<std::size_t>(i)]) << i;
  for (int offset : {222, 223, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239})
    EXPECT_FALSE(adaptor_->WriteCovered(offset)) << offset;
  for (const linktest::ReadRequest& w : WriteRequests()) EXPECT_LT(w.offset + w.count, 1025);
  ASSERT_TRUE(Exists("LASTPAGE.830"));
  EXPECT_TRUE(MaskClear());
  ExpectNoWindowLeft();

  zlink::RestorePager(s, 0);
  EXPECT_TRUE(Shown("Test Mode Reset"));
  EXPECT_FALSE(Exists("LASTPAGE.830"));
  EXPECT_TRUE(RecordUnchanged());
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(adaptor_->At(i), original[static_cast<std::size_t>(i)]) << i;
  ExpectNoWindowLeft();
}

// LASTPAGE.830 stays until a restore verified, so a failed restore can be tried again.
TEST_F(TestModeTest, LastPageStaysUntilARestoreVerified) {
  MakeServiceFile();
  PlugPager();
  Remember();
  zlink::TestModeProgram(s, 0);
  ASSERT_TRUE(Exists("LASTPAGE.830"));

  adaptor_->Settings().faults.stuck = {770};  // the service message will not come out
  zlink::RestorePager(s, 0);
  EXPECT_TRUE(Shown("ZEL has failed to program correctly"));
  EXPECT_EQ(s.BlockState[768 / 16], zlink::kBlockFailed);
  EXPECT_FALSE(Shown("Test Mode Reset"));
  EXPECT_TRUE(Exists("LASTPAGE.830"));
  EXPECT_TRUE(RecordUnchanged());

  adaptor_->Settings().faults.stuck.clear();
  zlink::RestorePager(s, 0);
  EXPECT_TRUE(Shown("Test Mode Reset"));
  EXPECT_FALSE(Exists("LASTPAGE.830"));
  EXPECT_TRUE(RecordUnchanged());
  ExpectNoWindowLeft();
}

// The pager pulled out between the two Write frames: LASTPAGE.830 was written before it.
TEST_F(TestModeTest, APagerPulledMidWriteLeavesTheWorkingRecordAndLastPage) {
  MakeServiceFile();
  // Two links of identify and text, 64 reads of 0..1023 and the first Write.
  config_.faults.pull_after = 2 + 64 + 2 + 1;
  PlugPager();
  Remember();
  zlink::TestModeProgram(s, 0);
  int done = 0, lost = 0;
  for (const sim::FrameRecord& r : adaptor_->Log()) {
    if (r.direction != sim::Direction::kToAdaptor || r.letter != sim::kWriteLetter) continue;
    if (r.status == sim::FrameStatus::kDone) ++done;
    if (r.status == sim::FrameStatus::kNoPager) ++lost;
  }
  ASSERT_EQ(done, 1);
  ASSERT_GE(lost, 1);
  EXPECT_TRUE(Shown("ZEL has failed to program correctly"));
  EXPECT_EQ(s.BlockState[768 / 16], zlink::kBlockFailed);
  EXPECT_EQ(s.BlockState[784 / 16], zlink::kBlockFailed);
  EXPECT_FALSE(Shown("Test Mode Set"));
  EXPECT_TRUE(Exists("LASTPAGE.830"));
  EXPECT_TRUE(RecordUnchanged());
  ExpectNoWindowLeft();
}

// A run that spans byte 200 (bytes on both sides of it differ) writes the pager's own value there,
// not the file's: an intrinsically safe pager stays one.
TEST_F(TestModeTest, APagersIdentityBytesSurviveARunOverThem) {
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "test mode");
    Fresh();
    s.PagerImage[image::NotIntrinsicallySafe] |= 0x01;  // the files are a standard pager's
    MakeServiceFile();
    if (restore) std::filesystem::copy_file("SERVICE.830", "LASTPAGE.830");
    pager_[image::NotIntrinsicallySafe] = 0xFE;  // this one is intrinsically safe
    pager_[199] ^= 0x01;
    pager_[201] = 0x00;
    PlugPager();
    Remember();
    if (restore)
      zlink::RestorePager(s, 0);
    else
      zlink::TestModeProgram(s, 0);
    EXPECT_TRUE(Shown(restore ? "Test Mode Reset" : "Test Mode Set"));
    EXPECT_EQ(adaptor_->At(199), s.PagerImage[199]);  // the run went over 200
    EXPECT_EQ(adaptor_->At(201), 0xFF);
    EXPECT_EQ(adaptor_->At(image::NotIntrinsicallySafe), 0xFE);
    EXPECT_TRUE(RecordUnchanged());
    ExpectNoWindowLeft();
  }
}

// Bad files: the operation's message (or none, for a file that does not load), nothing written,
// the working record as it was.
TEST_F(TestModeTest, BadFilesWriteNothing) {
  enum class Op { kTestMode, kRestore };
  enum class Bad { kMissing, kReadOnly, kShort, kChecksum, kNotRestored };
  struct Case {
    Op op;
    Bad bad;
    const char* shown;  // nullptr: nothing shown
  } cases[] = {
      {Op::kTestMode, Bad::kMissing, "Can't program 'Test ZEL' - please create 'SERVICE.830'"},
      {Op::kTestMode, Bad::kReadOnly, "Can't program 'Test ZEL' - please create 'SERVICE.830'"},
      {Op::kTestMode, Bad::kShort, nullptr},
      {Op::kTestMode, Bad::kChecksum, nullptr},
      {Op::kTestMode, Bad::kNotRestored, "Last 'Test ZEL' data has not been restored"},
      {Op::kRestore, Bad::kMissing, "Last ZEL file 'LASTPAGE.830' doesn't exist!"},
      {Op::kRestore, Bad::kReadOnly, "Last ZEL file 'LASTPAGE.830' doesn't exist!"},
      {Op::kRestore, Bad::kShort, nullptr},
      {Op::kRestore, Bad::kChecksum, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.op) << " " << static_cast<int>(c.bad));
    Fresh();
    MakeServiceFile();
    const char* file = c.op == Op::kTestMode ? "SERVICE.830" : "LASTPAGE.830";
    if (c.op == Op::kRestore) std::filesystem::copy_file("SERVICE.830", "LASTPAGE.830");
    switch (c.bad) {
      case Bad::kMissing: std::remove(file); break;
      case Bad::kReadOnly: chmod(file, 0444); break;
      case Bad::kShort: std::filesystem::resize_file(file, 100); break;
      case Bad::kChecksum: {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(13 + 768);
        f.put('#');
        break;
      }
      case Bad::kNotRestored:
        std::filesystem::copy_file("SERVICE.830", "LASTPAGE.830");
        Reply("Overwrite this data ?", 'N');
        break;
    }
    PlugPager();
    Remember();
    if (c.op == Op::kTestMode)
      zlink::TestModeProgram(s, 0);
    else
      zlink::RestorePager(s, 0);
    if (c.shown != nullptr) {
      EXPECT_TRUE(Shown(c.shown));
    }
    EXPECT_FALSE(Shown("Test Mode"));
    EXPECT_EQ(Writes(), 0);
    EXPECT_TRUE(RecordUnchanged());
    if (c.op == Op::kRestore && c.bad != Bad::kMissing) {
      EXPECT_TRUE(Exists("LASTPAGE.830"));
    }
    ExpectNoWindowLeft();
  }
}

}  // namespace
}  // namespace progtest
