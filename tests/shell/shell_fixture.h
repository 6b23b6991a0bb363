// The whole program in-process on a headless terminal and a virtual clock (screen_steps.h), with
// no adaptor: every port names a device that is not there; images are made in the fixed year.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/pager_image.h"
#include "shell/program_exit.h"
#include "shell/program_state.h"
#include "tests/common/fixed_year.h"
#include "tests/common/scratch_dir.h"
#include "tests/common/screen_steps.h"

namespace shell_test {

namespace fs = std::filesystem;
using test_common::Bytes;
using test_common::Keys;
using test_common::kPauseBase;
using test_common::Pause;
using test_common::ReadBytes;
using test_common::Snapshot;
using test_common::Typed;
using test_common::WriteBytes;

// A settings file as the program writes it.
inline Bytes SettingsBytes(std::uint8_t port, std::uint8_t mono, std::uint8_t bios, std::uint8_t snow,
                           std::uint8_t intl) {
  const char header[15] = "ZEL830 Config:";
  Bytes b(header, header + 15);
  for (std::uint8_t v : {port, mono, std::uint8_t{1}, bios, snow, intl}) b.push_back(v);
  return b;
}

// The session the program under test works on.
inline zlink::Session& S() { return shell::ProgramSession(); }

class ShellTest : public test_common::ScreenStepsTest {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 4; ++n)
      setenv(("ZEL830_COM" + std::to_string(n)).c_str(), (scratch_.Path() + "/no-such-port").c_str(), 1);
    unsetenv("COMSPEC");
    ScreenStepsTest::SetUp();
    shell::ResetProgramState();
    S().Year = test_common::FixedYear;
  }
  void TearDown() override {
    ScreenStepsTest::TearDown();
  }

  // Runs the program with these words after its name; steps are typed at successive waits.
  int Run(std::initializer_list<std::string> args, std::vector<Keys> steps) {
    SetSteps(std::move(steps));
    std::vector<std::string> words{"zel830"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    int code = -1;
    try {
      code = shell::RunProgram(static_cast<int>(words.size()), argv.data(), &term_);
    } catch (const kit::ScriptExhausted&) {
      ADD_FAILURE() << "the program still waited for a key after the last step";
    }
    stdout_ = testing::internal::GetCapturedStdout();
    return code;
  }

  std::string stdout_;
};

}  // namespace shell_test
