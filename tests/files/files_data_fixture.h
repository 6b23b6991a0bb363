// The data side of files/ without a screen: a scratch directory as the current directory, the
// program state at its start, a virtual clock, the fixed program year, the disk error handler
// installed, and an answerer that records every question and fault it is given and answers them
// from a script.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "files/disk_error_handler.h"
#include "files/file_questions.h"
#include "host/clock.h"
#include "host/disk_faults.h"
#include "image/data_file_record.h"
#include "image/pager_image.h"
#include "tests/common/fixed_year.h"
#include "tests/common/scratch_dir.h"

namespace files_test {

namespace fs = std::filesystem;
using test_common::Bytes;
using test_common::ReadBytes;
using test_common::WriteBytes;

// Answers from a script: questions No and faults Abort once the script is used up.
class ScriptedAnswerer final : public files::FileAnswerer {
 public:
  bool Ask(files::FileQuestion question) override {
    asked.push_back(question);
    if (yes.empty()) return false;
    const bool answer = yes.front();
    yes.pop_front();
    return answer;
  }
  host::FaultAnswer AnswerFault(const host::DiskFault& fault) override {
    faults.push_back(std::string(host::DiskFaultName(fault.code)) + " error on " + fault.place);
    if (retries.empty()) return host::FaultAnswer::kAbort;
    const bool retry = retries.front();
    retries.pop_front();
    return retry ? host::FaultAnswer::kRetry : host::FaultAnswer::kAbort;
  }

  std::deque<bool> yes;      // the answers to the questions, in order
  std::deque<bool> retries;  // the answers to the faults, in order (true: Retry)
  std::vector<files::FileQuestion> asked;
  std::vector<std::string> faults;  // "<name> error on <place>"
};

class FilesDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetClock(&clock_);
    image::SetYearSource(test_common::FixedYear);
    image::ResetImageState();
    files::ResetFilesState();
    files::InstallDiskErrorHandler();
    files::InstallAnswerer(&answerer_);
  }
  void TearDown() override {
    files::InstallAnswerer(nullptr);
    host::SetFaultHandler(nullptr);
    host::ClearInjectedFaults();
    host::SetClock(nullptr);
    image::SetYearSource(nullptr);
  }

  static bool Exists(const std::string& name) { return fs::exists(fs::symlink_status(name)); }
  static Bytes RecordBytes() {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&image::TheDataFileRecord());
    return Bytes(p, p + image::kRecordSize);
  }

  test_common::ScratchCwd scratch_{"zel_files"};
  host::VirtualClock clock_;
  ScriptedAnswerer answerer_;
};

}  // namespace files_test
