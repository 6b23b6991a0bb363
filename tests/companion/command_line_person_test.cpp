// The command line's person answers the file steps' questions itself: No to every question and
// Abort to every critical fault, each told on one line with what was asked or why the call failed.
#include "tools/companion/command_line_person.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "files/data_file.h"
#include "files/disk_error_handler.h"
#include "files/file_session.h"
#include "host/disk_faults.h"
#include "tests/common/scratch_dir.h"

namespace {

class CommandLinePersonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    person_ = std::make_unique<companion::CommandLinePerson>("zel830-tool", out_);
    s_.SetPerson(person_.get());
    faults_ = std::make_unique<files::SessionFaults>(s_);
  }
  void TearDown() override {
    faults_.reset();
    s_.SetPerson(nullptr);
    host::ClearInjectedFaults();
    std::fclose(out_);
  }
  std::string Told() {
    std::fflush(out_);
    std::rewind(out_);
    std::string text;
    for (int c; (c = std::fgetc(out_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  test_common::ScratchCwd scratch_{"zel_person"};
  std::FILE* out_ = nullptr;
  files::FileSession s_;
  std::unique_ptr<companion::CommandLinePerson> person_;
  std::unique_ptr<files::SessionFaults> faults_;
};

TEST_F(CommandLinePersonTest, AFaultIsAbortedWithItsReasonOnOneLine) {
  host::InjectFault({host::FileOp::kWrite, "OUT.$$$", ENOSPC, 1});
  const files::SaveResult saved = files::SaveDataFile(s_, "out", 0);
  EXPECT_EQ(saved.reason, ENOENT);  // Abort: the failed call's "file not found"
  EXPECT_EQ(Told(), "zel830-tool: Write Fault error on OUT.$$$: No space left on device (aborted)\n");
}

TEST_F(CommandLinePersonTest, EveryQuestionIsAnsweredNo) {
  test_common::WriteBytes("OUT.830", {1, 2, 3});
  EXPECT_EQ(files::SaveDataFile(s_, "out", 1).reason, files::kNotConfirmed);
  EXPECT_EQ(test_common::ReadBytes("OUT.830"), (test_common::Bytes{1, 2, 3}));
  EXPECT_FALSE(image::AskQuestion(*person_, image::Question::kLoseChanges));
  EXPECT_EQ(Told(), "zel830-tool: Overwrite file ? No\nzel830-tool: Data has been edited Lose Changes ? No\n");
}

}  // namespace
