// The disk error prompt on a fault the host layer injects: what rows 22 and 23 say, Abort failing
// the save, Retry repeating the call while the save still ends as failed, and the rows put back.
#include <cerrno>
#include <cstring>

#include "files/data_file.h"
#include "files_fixture.h"
#include "kit/screen.h"

namespace files_test {
namespace {

class DiskErrorTest : public FilesTest {
 protected:
  // Answers the prompt: first a key that is no answer (the bell again), then answer.
  void AnswerPromptWith(char answer) {
    respond_ = [this, answer](kit::HeadlessTerminal& t, const std::string&) {
      if (t.RowBytes(23).find("Abort or Retry ? ") == std::string::npos) return;
      promptRows_.push_back(t.RowBytes(22) + "|" + t.RowBytes(23));
      promptAttr_ = t.AttrAt(22, 1);
      t.PushKey(kit::KeyForChar(promptRows_.size() == 1 ? 'x' : static_cast<std::uint8_t>(answer)));
    };
  }
  static std::string PromptRows(const std::string& first, const std::string& second) {
    auto row = [](const std::string& text) { return " " + text + std::string(79 - text.size(), ' '); };
    return row(first) + "|" + row(second);
  }
  std::vector<std::string> promptRows_;
  int promptAttr_ = -1;
};

TEST_F(DiskErrorTest, AbortFailsTheSaveWithFileNotFound) {
  kit::PutCell(22, 5, 'Z', 0x1E);
  host::InjectFault({host::FileOp::kOpen, "JOB.$$$", EROFS, 1});
  AnswerPromptWith('A');
  EXPECT_EQ(files::SaveDataFile("job", 0), 0);
  ASSERT_EQ(promptRows_.size(), 2u) << AllShown();
  EXPECT_EQ(promptRows_[0], PromptRows("Write Protect error on JOB.$$$", "Abort or Retry ? "));
  EXPECT_EQ(promptAttr_, 0x07);
  EXPECT_GE(term_.BellCount(), 2);
  EXPECT_EQ(files::CriticalErrorFlag, host::kFaultWriteProtect + 1);
  EXPECT_TRUE(Shown({"Write error", std::strerror(ENOENT)})) << AllShown();
  EXPECT_FALSE(Exists("JOB.$$$"));
  EXPECT_FALSE(Exists("JOB.830"));
  EXPECT_EQ(kit::ScreenCell(22, 5).ch, 'Z');
  EXPECT_EQ(kit::ScreenCell(22, 5).attr, 0x1E);
}

TEST_F(DiskErrorTest, RetryRepeatsTheCallAndTheSaveStillEndsAsFailed) {
  host::InjectFault({host::FileOp::kWrite, "JOB.$$$", ENOSPC, 1});
  AnswerPromptWith('r');
  EXPECT_EQ(files::SaveDataFile("job", 0), 0);
  ASSERT_EQ(promptRows_.size(), 2u) << AllShown();
  EXPECT_EQ(promptRows_[0], PromptRows("Write Fault error on JOB.$$$", "Abort or Retry ? "));
  EXPECT_EQ(host::InjectedFaultsLeft(), 0);
  EXPECT_EQ(files::CriticalErrorFlag, host::kFaultWriteFault + 1);
  EXPECT_TRUE(Shown({"Write error", std::strerror(ENOSPC)})) << AllShown();
  // The repeated write went through; after a fault the temporary file stays.
  EXPECT_EQ(ReadBytes("JOB.$$$"), RecordBytes());
  EXPECT_FALSE(Exists("JOB.830"));
}

TEST_F(DiskErrorTest, AReadFaultOnLoadLeavesTheWorkingData) {
  std::memset(&image::TheDataFileRecord(), 0x5A, image::kRecordSize);
  const Bytes before = RecordBytes();
  WriteBytes("JOB.830", Bytes(image::kRecordSize, 0));
  host::InjectFault({host::FileOp::kRead, "JOB.830", EIO, 1});
  AnswerPromptWith('a');
  EXPECT_EQ(files::LoadDataFile("job"), 0);
  ASSERT_EQ(promptRows_.size(), 2u) << AllShown();
  EXPECT_EQ(promptRows_[0], PromptRows("Read Fault error on JOB.830", "Abort or Retry ? "));
  EXPECT_EQ(files::CriticalErrorFlag, host::kFaultReadFault + 1);
  EXPECT_EQ(RecordBytes(), before);
}

}  // namespace
}  // namespace files_test
