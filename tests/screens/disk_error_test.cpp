// The disk error prompt on a fault the host layer injects: what rows 22 and 23 say, Abort failing
// the save, Retry repeating the call while the save still ends as failed, and the rows put back;
// a read-only medium is no fault when a load only asks whether the file may be written.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/data_file.h"
#include "files_fixture.h"
#include "kit/key_reader.h"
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
      errno = EAGAIN;  // as a real terminal's reads leave it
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
  const struct {
    host::FileOp op;
    const char* place;
    int error;
    int ask;             // from the menu: the overwrite test meets the fault first
    const char* prompt;
  } cases[] = {
      {host::FileOp::kOpen, "JOB.$$$", EROFS, 0, "Write Protect error on JOB.$$$"},
      {host::FileOp::kStat, "JOB.830", EIO, 1, "Read Fault error on JOB.830"},
  };
  WriteBytes("JOB.830", Bytes{1, 2, 3});
  for (const auto& c : cases) {
    promptRows_.clear();
    screens_.clear();
    kit::PutCell(22, 5, 'Z', 0x1E);
    host::InjectFault({c.op, c.place, c.error, 1});
    AnswerPromptWith('A');
    const files::SaveResult saved = files::SaveDataFile(s, "job", c.ask);
    EXPECT_EQ(saved.reason, ENOENT) << c.prompt;
    ASSERT_EQ(promptRows_.size(), 2u) << AllShown();
    EXPECT_EQ(promptRows_[0], PromptRows(c.prompt, "Abort or Retry ? "));
    EXPECT_EQ(promptAttr_, 0x07);
    EXPECT_GE(term_.BellCount(), 2);
    EXPECT_EQ(s.CriticalErrorFlag, host::ClassifyFault(c.error, c.op != host::FileOp::kStat, false) + 1);
    EXPECT_EQ(files::SaveFailureText(saved), std::string("Write error\n") + std::strerror(ENOENT) + "\n");
    EXPECT_FALSE(Shown({"Overwrite file"}));
    EXPECT_FALSE(Exists("JOB.$$$"));
    EXPECT_EQ(ReadBytes("JOB.830"), (Bytes{1, 2, 3}));
    EXPECT_EQ(kit::ScreenCell(22, 5).ch, 'Z');
    EXPECT_EQ(kit::ScreenCell(22, 5).attr, 0x1E);
  }
}

TEST_F(DiskErrorTest, RetryRepeatsTheCallAndTheSaveStillEndsAsFailed) {
  const struct {
    host::FileOp op;
    int error;
    const char* fault;
    bool written;  // the repeated call got as far as writing the record
  } cases[] = {
      {host::FileOp::kWrite, ENOSPC, "Write Fault error on JOB.$$$", true},
      {host::FileOp::kOpen, EROFS, "Write Protect error on JOB.$$$", false},
  };
  for (const auto& c : cases) {
    std::remove("JOB.$$$");
    promptRows_.clear();
    screens_.clear();
    host::InjectFault({c.op, "JOB.$$$", c.error, 1});
    AnswerPromptWith('r');
    const files::SaveResult saved = files::SaveDataFile(s, "job", 0);
    EXPECT_EQ(saved.reason, c.error) << c.fault;
    ASSERT_EQ(promptRows_.size(), 2u) << AllShown();
    EXPECT_EQ(promptRows_[0], PromptRows(c.fault, "Abort or Retry ? "));
    EXPECT_EQ(host::InjectedFaultsLeft(), 0);
    EXPECT_EQ(s.CriticalErrorFlag, host::ClassifyFault(c.error, true, false) + 1) << c.fault;
    // The reason is the fault's, whatever the prompt's key reading left in errno.
    EXPECT_EQ(files::SaveFailureText(saved), std::string("Write error\n") + std::strerror(c.error) + "\n");
    // The repeated call went through; after a fault the temporary file stays.
    EXPECT_EQ(ReadBytes("JOB.$$$"), c.written ? RecordBytes() : Bytes{}) << c.fault;
    EXPECT_FALSE(Exists("JOB.830"));
  }
}

TEST_F(DiskErrorTest, AFaultWhileTheBackupIsMadeKeepsTheOldFile) {
  const struct {
    host::FileOp op;
    char answer;
    int reason;
    const char* prompt;
  } cases[] = {
      {host::FileOp::kLink, 'a', ENOENT, "Write Fault error on JOB.BK$"},
      {host::FileOp::kDelete, 'r', EIO, "Write Fault error on JOB.BK$"},
  };
  for (const auto& c : cases) {
    WriteBytes("JOB.830", Bytes{4, 5, 6});
    WriteBytes("JOB.BAK", Bytes{7});
    promptRows_.clear();
    screens_.clear();
    host::InjectFault({c.op, "JOB.BK$", EIO, 1});
    AnswerPromptWith(c.answer);
    const files::SaveResult saved = files::SaveDataFile(s, "job", 0);
    EXPECT_EQ(saved.reason, c.reason) << c.prompt;
    ASSERT_EQ(promptRows_.size(), 2u) << AllShown();
    EXPECT_EQ(promptRows_[0], PromptRows(c.prompt, "Abort or Retry ? "));
    EXPECT_EQ(files::SaveFailureText(saved), std::string("Backup error\n") + std::strerror(c.reason) + "\n");
    EXPECT_EQ(ReadBytes("JOB.830"), (Bytes{4, 5, 6}));
    EXPECT_FALSE(Exists("JOB.BK$"));
    EXPECT_EQ(ReadBytes("JOB.BAK"), Bytes{7});
    // After a fault the temporary file stays, as after any fault of a save.
    EXPECT_EQ(ReadBytes("JOB.$$$"), RecordBytes());
    std::remove("JOB.$$$");
    std::remove("JOB.BAK");
  }
}

TEST_F(DiskErrorTest, FaultsOnLoadLeaveTheWorkingData) {
  const struct {
    host::FileOp op;
    int injected;
    char answer;
    int reason;          // the load's reason
    const char* prompt;  // nullptr: no fault, no prompt
  } cases[] = {
      {host::FileOp::kRead, EIO, 'a', files::kNotValidFile, "Read Fault error on JOB.830"},
      {host::FileOp::kStat, EIO, 'r', EIO, "Read Fault error on JOB.830"},
      // Asking whether a file on a read-only medium may be written gets its answer.
      {host::FileOp::kAccess, EROFS, 'a', EROFS, nullptr},
  };
  WriteBytes("JOB.830", Bytes(image::kRecordSize, 0));
  for (const auto& c : cases) {
    std::memset(&s.Record, 0x5A, image::kRecordSize);
    const Bytes before = RecordBytes();
    promptRows_.clear();
    host::InjectFault({c.op, "JOB.830", c.injected, 1});
    AnswerPromptWith(c.answer);
    EXPECT_EQ(files::LoadDataFile(s, "job").reason, c.reason) << c.injected;
    if (c.prompt == nullptr) {
      EXPECT_TRUE(promptRows_.empty()) << AllShown();
      EXPECT_EQ(s.CriticalErrorFlag, 0);
    } else {
      ASSERT_EQ(promptRows_.size(), 2u) << AllShown();
      EXPECT_EQ(promptRows_[0], PromptRows(c.prompt, "Abort or Retry ? "));
      EXPECT_EQ(s.CriticalErrorFlag, host::kFaultReadFault + 1);
    }
    EXPECT_EQ(RecordBytes(), before);
  }
}

TEST_F(DiskErrorTest, PromptCutShortWhenTheProgramIsToldToEndAborts) {
  static bool endRequested;
  endRequested = false;
  kit::SetDirectReadCancel([] { return endRequested; });
  respond_ = [this](kit::HeadlessTerminal& t, const std::string&) {
    if (t.RowBytes(23).find("Abort or Retry ? ") == std::string::npos || !promptRows_.empty()) return;
    promptRows_.push_back(t.RowBytes(22));
    endRequested = true;  // a termination signal cuts the wait short
    t.PushPause(10);
  };
  host::InjectFault({host::FileOp::kOpen, "JOB.$$$", EIO, 1});
  EXPECT_EQ(files::SaveDataFile(s, "job", 0).reason, ENOENT);
  EXPECT_EQ(promptRows_.size(), 1u) << AllShown();
  EXPECT_FALSE(Exists("JOB.830"));
  EXPECT_FALSE(Exists("JOB.$$$"));
  kit::SetDirectReadCancel(nullptr);
}

}  // namespace
}  // namespace files_test
