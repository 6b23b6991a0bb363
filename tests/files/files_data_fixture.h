// The data side of files/ without a screen: a scratch directory as the current directory, a file
// session of its own with the fixed program year, a virtual clock, and a person that records every
// question and fault the session gives it and answers them from a script. No fault handler is held
// here: the file steps route their faults to the session themselves.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "files/disk_error_handler.h"
#include "files/file_session.h"
#include "host/clock.h"
#include "host/disk_faults.h"
#include "image/data_file_record.h"
#include "image/pager_image.h"
#include "image/person.h"
#include "tests/common/fixed_year.h"
#include "tests/common/scratch_dir.h"

namespace files_test {

namespace fs = std::filesystem;
using test_common::Bytes;
using test_common::ReadBytes;
using test_common::WriteBytes;

// Answers from a script: questions No and faults Abort once the script is used up.
class ScriptedAnswerer final : public image::QuietPerson {
 public:
  bool Ask(image::Question question, const char* text) override {
    asked.push_back(question);
    texts.emplace_back(text != nullptr ? text : "");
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
  std::vector<image::Question> asked;
  std::vector<std::string> texts;   // the whole text of each question asked
  std::vector<std::string> faults;  // "<name> error on <place>"
};

class FilesDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetClock(&clock_);
    s.Year = test_common::FixedYear;
    s.SetPerson(&answerer_);
  }
  void TearDown() override {
    host::ClearInjectedFaults();
    host::SetClock(nullptr);
  }

  static bool Exists(const std::string& name) { return fs::exists(fs::symlink_status(name)); }
  Bytes RecordBytes() const {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&s.Record);
    return Bytes(p, p + image::kRecordSize);
  }

  test_common::ScratchCwd scratch_{"zel_files"};
  host::VirtualClock clock_;
  ScriptedAnswerer answerer_;
  files::FileSession s;
};

}  // namespace files_test
