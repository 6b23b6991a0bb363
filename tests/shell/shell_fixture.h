// The whole program in-process on a headless terminal and a virtual clock, in a scratch directory
// of its own. Whenever the program waits for a key that has not been typed, the screen is kept
// and the next step's keys are typed. Every step holds at least one key or pause: a pause lets a
// timed wait run out (the clock is virtual, so it costs no time).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/clock.h"
#include "kit/headless_terminal.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "shell/program_exit.h"
#include "shell/program_state.h"
#include "tests/common/scratch_dir.h"

namespace shell_test {

namespace fs = std::filesystem;
using test_common::Bytes;
using test_common::ReadBytes;
using test_common::WriteBytes;
using Keys = std::vector<kit::Key>;

// A pause of ms in a step, in place of a key.
inline constexpr kit::Key kPauseBase = -1000;
inline constexpr kit::Key Pause(int ms) { return kPauseBase - ms; }

// Each byte as the key that types it.
inline Keys Typed(const std::string& text) {
  Keys keys;
  for (char c : text) keys.push_back(kit::KeyForChar(static_cast<std::uint8_t>(c)));
  return keys;
}

// The screen at one wait.
struct Snapshot {
  std::array<std::string, kit::kScreenRows> rows;   // code page bytes
  std::array<Bytes, kit::kScreenRows> attrs;
  kit::CursorPos cursor;
  bool cursorShown = false;
  std::int64_t timeMs = 0;                          // virtual clock

  std::string Text(int row, int col, int len) const { return rows[row].substr(col, len); }
  std::uint8_t Attr(int row, int col) const { return attrs[row][col]; }
  bool Shows(const std::string& text) const {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  // A single-line box with these outer corners.
  bool BoxAt(int top, int left, int bottom, int right) const {
    auto at = [&](int r, int c) { return static_cast<std::uint8_t>(rows[r][c]); };
    return at(top, left) == 0xDA && at(top, right) == 0xBF && at(bottom, left) == 0xC0 &&
           at(bottom, right) == 0xD9;
  }
  std::string Dump() const {
    std::string all;
    for (const std::string& r : rows) all += r + "\n";
    return all;
  }
};

// A settings file as the program writes it.
inline Bytes SettingsBytes(std::uint8_t port, std::uint8_t mono, std::uint8_t bios, std::uint8_t snow,
                           std::uint8_t intl) {
  const char header[15] = "ZEL830 Config:";
  Bytes b(header, header + 15);
  for (std::uint8_t v : {port, mono, std::uint8_t{1}, bios, snow, intl}) b.push_back(v);
  return b;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No adaptor: every port names a device that is not there.
    for (int n = 1; n <= 4; ++n)
      setenv(("ZEL830_COM" + std::to_string(n)).c_str(), (scratch_.Path() + "/no-such-port").c_str(), 1);
    unsetenv("COMSPEC");
    host::SetClock(&clock_);
    shell::ResetProgramState();
    term_.SetOnScriptEmpty([this](kit::HeadlessTerminal& t) { OnWait(t); });
  }
  void TearDown() override { host::SetClock(nullptr); }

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

  // Keys for the waits to come (tests of single routines call kit::Init(term_) themselves).
  void SetSteps(std::vector<Keys> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    waits_.clear();
  }

  // The screen of wait i (the last one when i is -1).
  const Snapshot& Wait(int i) const {
    static const Snapshot none{};
    if (i < 0) i = static_cast<int>(waits_.size()) + i;
    if (i < 0 || i >= static_cast<int>(waits_.size())) {
      ADD_FAILURE() << "no wait " << i << " (" << waits_.size() << " waits)";
      return none;
    }
    return waits_[static_cast<std::size_t>(i)];
  }
  // The first wait at or after from that shows the text, -1 when none.
  int WaitShowing(const std::string& text, int from = 0) const {
    for (int i = from; i < static_cast<int>(waits_.size()); ++i)
      if (waits_[static_cast<std::size_t>(i)].Shows(text)) return i;
    return -1;
  }

  test_common::ScratchCwd scratch_{"zel_shell"};
  host::VirtualClock clock_;
  kit::HeadlessTerminal term_;
  std::vector<Snapshot> waits_;
  std::string stdout_;
  // Run at each wait before its keys are typed, with the wait's number.
  std::function<void(int)> atWait_;

 private:
  void OnWait(kit::HeadlessTerminal& t) {
    Snapshot s;
    for (int r = 0; r < kit::kScreenRows; ++r) {
      s.rows[static_cast<std::size_t>(r)] = t.RowBytes(r);
      for (int c = 0; c < kit::kScreenCols; ++c) s.attrs[static_cast<std::size_t>(r)].push_back(t.AttrAt(r, c));
    }
    s.cursor = t.Cursor();
    s.cursorShown = t.CursorShown();
    s.timeMs = clock_.NowMs();
    // Past the last step a timed wait calls here on every slice of it: keep each screen once.
    if (next_ >= steps_.size() && !waits_.empty() && waits_.back().rows == s.rows) return;
    waits_.push_back(s);
    if (atWait_) atWait_(static_cast<int>(waits_.size()) - 1);
    if (next_ < steps_.size()) {
      for (kit::Key k : steps_[next_]) {
        if (k <= kPauseBase) t.PushPause(kPauseBase - k);
        else t.PushKey(k);
      }
      ++next_;
    }
  }

  std::vector<Keys> steps_;
  std::size_t next_ = 0;
};

}  // namespace shell_test
