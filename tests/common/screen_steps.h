// A headless terminal on a virtual clock, in a scratch directory of its own, for screen tests.
// Whenever the code under test waits for a key that has not been typed, the screen is kept and the
// next step's keys are typed. Every step holds at least one key or pause: a pause lets a timed
// wait run out (the clock is virtual, so it costs no time).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "kit/headless_terminal.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "tests/common/scratch_dir.h"

namespace test_common {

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

class ScreenStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetClock(&clock_);
    term_.SetOnScriptEmpty([this](kit::HeadlessTerminal& t) { OnWait(t); });
  }
  void TearDown() override { host::SetClock(nullptr); }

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

  ScratchCwd scratch_{"zel_screen"};
  host::VirtualClock clock_;
  kit::HeadlessTerminal term_;
  std::vector<Snapshot> waits_;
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

}  // namespace test_common
