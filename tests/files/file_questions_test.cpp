// The file steps ask and show nothing themselves: the overwrite and lose-changes questions and the
// disk error handler's Abort or Retry go to the session's person, and with the quiet one nothing
// goes on on a Yes nobody gave and every fault is answered Abort.
#include <cerrno>
#include <cstring>

#include "files/data_file.h"
#include "files/disk_error_handler.h"
#include "files/lose_changes.h"
#include "files_data_fixture.h"
#include "image/pager_image.h"
#include "image/person.h"

namespace files_test {
namespace {

using image::Question;

class FileQuestionsTest : public FilesDataTest {};

TEST_F(FileQuestionsTest, LoseChangesIsAskedOnlyOverEditedDataAndYesClearsTheFlag) {
  const struct {
    int edited;
    bool yes;
    int stop;       // ConfirmLoseChanges
    bool asked;
    int editedAfter;
  } cases[] = {
      {0, true, 0, false, 0},
      {1, true, 0, true, 0},
      {1, false, 1, true, 1},
  };
  for (const auto& c : cases) {
    s.DataEditedFlag = c.edited;
    answerer_.asked.clear();
    answerer_.yes = {c.yes};
    EXPECT_EQ(files::ConfirmLoseChanges(s), c.stop) << c.edited << c.yes;
    EXPECT_EQ(answerer_.asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(answerer_.asked[0], Question::kLoseChanges);
    }
    EXPECT_EQ(s.DataEditedFlag, c.editedAfter);
  }
  EXPECT_EQ(answerer_.texts, std::vector<std::string>(2, "Data has been edited\nLose Changes ? "));
  EXPECT_STREQ(image::QuestionOf(Question::kLoseChanges).text, "Data has been edited\nLose Changes ? ");
  EXPECT_STREQ(image::QuestionOf(Question::kOverwrite).text, "Overwrite file ? ");
}

TEST_F(FileQuestionsTest, TheAnswererIsToldTheFaultAndRetryRepeatsTheCall) {
  const struct {
    bool retry;
    int reason;      // the save's
    bool written;    // the repeated call wrote the record to JOB.$$$
  } cases[] = {
      {false, ENOENT, false},  // Abort: the failed call's "file not found"
      {true, ENOSPC, true},    // Retry: the call went through, the save still ends as failed
  };
  for (const auto& c : cases) {
    std::remove("JOB.$$$");
    answerer_.faults.clear();
    answerer_.retries = {c.retry};
    host::InjectFault({host::FileOp::kWrite, "JOB.$$$", ENOSPC, 1});
    const files::SaveResult saved = files::SaveDataFile(s, "job", 0);
    EXPECT_EQ(saved.reason, c.reason);
    EXPECT_EQ(files::SaveFailureText(saved), std::string("Write error\n") + std::strerror(c.reason) + "\n");
    EXPECT_EQ(answerer_.faults, std::vector<std::string>{"Write Fault error on JOB.$$$"});
    EXPECT_EQ(s.CriticalErrorFlag, host::kFaultWriteFault + 1);
    // After a fault the temporary file stays: empty when the write was given up.
    EXPECT_EQ(ReadBytes("JOB.$$$"), c.written ? RecordBytes() : Bytes{});
    EXPECT_FALSE(Exists("JOB.830"));
  }
}

TEST_F(FileQuestionsTest, WithoutAnAnswererNothingIsReplacedAndEveryFaultIsAborted) {
  s.SetPerson(nullptr);
  WriteBytes("JOB.830", Bytes{1, 2, 3});
  const files::SaveResult asked = files::SaveDataFile(s, "job", 1);
  EXPECT_EQ(asked.reason, files::kNotConfirmed);
  EXPECT_EQ(ReadBytes("JOB.830"), (Bytes{1, 2, 3}));

  s.DataEditedFlag = 1;
  EXPECT_EQ(files::ConfirmLoseChanges(s), 1);
  EXPECT_EQ(s.DataEditedFlag, 1);

  host::InjectFault({host::FileOp::kOpen, "JOB.$$$", EIO, 1});
  host::DiskFault notReady;
  notReady.code = host::kFaultNotReady;
  notReady.error = ENXIO;
  EXPECT_EQ(files::DiskErrorHandler(s, notReady), host::FaultAnswer::kAbort);
  EXPECT_EQ(s.CriticalErrorFlag, host::kFaultNotReady + 1);
  EXPECT_EQ(files::SaveDataFile(s, "job", 0).reason, ENOENT);
  EXPECT_EQ(ReadBytes("JOB.830"), (Bytes{1, 2, 3}));
  EXPECT_EQ(host::InjectedFaultsLeft(), 0);
}

}  // namespace
}  // namespace files_test
