// The command line answers the file steps' questions itself: No to every question and Abort to
// every critical fault, each told on one line with what was asked or why the call failed.
#include "tools/companion/command_line_answerer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "files/data_file.h"
#include "files/disk_error_handler.h"
#include "host/disk_faults.h"
#include "image/pager_image.h"
#include "tests/common/scratch_dir.h"

namespace {

class CommandLineAnswererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    answerer_ = std::make_unique<companion::CommandLineAnswerer>("zel830-tool", out_);
    files::ResetFilesState();
    files::InstallAnswerer(answerer_.get());
    files::InstallDiskErrorHandler();
  }
  void TearDown() override {
    files::InstallAnswerer(nullptr);
    host::SetFaultHandler(nullptr);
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

  test_common::ScratchCwd scratch_{"zel_answerer"};
  std::FILE* out_ = nullptr;
  std::unique_ptr<companion::CommandLineAnswerer> answerer_;
};

TEST_F(CommandLineAnswererTest, AFaultIsAbortedWithItsReasonOnOneLine) {
  host::InjectFault({host::FileOp::kWrite, "OUT.$$$", ENOSPC, 1});
  const files::SaveResult saved = files::SaveDataFile("out", 0);
  EXPECT_EQ(saved.reason, ENOENT);  // Abort: the failed call's "file not found"
  EXPECT_EQ(Told(), "zel830-tool: Write Fault error on OUT.$$$: No space left on device (aborted)\n");
}

TEST_F(CommandLineAnswererTest, EveryQuestionIsAnsweredNo) {
  test_common::WriteBytes("OUT.830", {1, 2, 3});
  EXPECT_EQ(files::SaveDataFile("out", 1).reason, files::kNotConfirmed);
  EXPECT_EQ(test_common::ReadBytes("OUT.830"), (test_common::Bytes{1, 2, 3}));
  EXPECT_FALSE(answerer_->Ask(files::FileQuestion::kLoseChanges));
  EXPECT_EQ(Told(), "zel830-tool: Overwrite file ? No\nzel830-tool: Data has been edited Lose Changes ? No\n");
}

}  // namespace
