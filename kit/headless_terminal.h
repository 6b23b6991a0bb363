// A terminal without a screen, for tests: keys come from a script, and what the kit last showed
// (on Refresh or at a key wait) can be read back as text, attributes and cursor.
//
// Time: a read that finds no key waits its time-out on host::TheClock() (SleepMs: with a
// VirtualClock it advances at once, with the real clock it really sleeps). A read that belongs to a
// wait without a time-out and finds the script empty calls the on-empty hook (if any) and, if the
// script is still empty, throws ScriptExhausted, so a test never hangs on a missing key.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kit/terminal.h"

namespace kit {

// Thrown by a read without a time-out when the script has run out (tests only).
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("headless terminal: key script exhausted") {}
};

class HeadlessTerminal : public Terminal {
 public:
  // Keys typed, in order. Keys before the first pause count as typed already (DiscardTyped drops
  // them); keys after a pause arrive when the pause has passed.
  void PushKey(Key key);
  void PushKeys(std::initializer_list<Key> keys);
  // Each byte as the key that types it (KeyForChar).
  void PushText(std::string_view bytes);
  // No key for ms of clock time from the moment a read reaches the pause. A read without a time
  // limit then returns no key, as a wait cut short by a signal does.
  void PushPause(int ms);
  // Keys and pauses still in the script.
  int ScriptLength() const { return static_cast<int>(script_.size()); }
  void ClearScript() { script_.clear(); }
  // Called whenever a read finds the script empty; it may push more keys.
  void SetOnScriptEmpty(std::function<void(HeadlessTerminal&)> hook) { onEmpty_ = std::move(hook); }

  // The last frame shown.
  std::string RowBytes(int row) const;                  // 80 code page bytes
  std::string RowUtf8(int row) const;                   // through the frame's code page
  std::string TextAt(int row, int col, int len) const;  // bytes, cut at the row's end
  std::uint8_t CharAt(int row, int col) const;
  std::uint8_t AttrAt(int row, int col) const;
  CursorPos Cursor() const { return frame_.cursor; }
  bool CursorShown() const { return frame_.cursorVisible; }
  CodePage FrameCodePage() const { return frame_.codePage; }
  ScreenArea Focus() const { return frame_.focus; }
  // The whole frame, rows joined by '\n' (UTF-8), for failure messages.
  std::string Dump() const;

  int PresentCount() const { return presents_; }
  // ReadKey calls: each is a wake-up of the program's key wait.
  int ReadCount() const { return reads_; }
  int BellCount() const { return bells_; }
  int SuspendCount() const { return suspends_; }
  // ClearSuspended calls, and the attribute of the last one.
  int SuspendedClearCount() const { return suspendedClears_; }
  std::uint8_t SuspendedClearAttr() const { return suspendedClearAttr_; }
  bool Suspended() const { return suspended_; }
  void SetCanShowUnicode(bool on) { unicode_ = on; }
  void SetMonochrome(bool on) { mono_ = on; }

  // Terminal.
  void Present(const Frame& frame) override;
  Key ReadKey(int timeoutMs, bool endless) override;
  void DiscardTyped() override;
  void Suspend() override;
  void Resume() override;
  void ClearSuspended(std::uint8_t attr) override;
  void Bell() override { ++bells_; }
  bool CanShowUnicode() const override { return unicode_; }
  bool Monochrome() const override { return mono_; }

 private:
  struct Entry {
    Key key;     // kNoKey for a pause
    int pauseMs;
  };
  std::deque<Entry> script_;
  std::int64_t pauseEnd_ = -1;  // clock time the running pause ends, -1 when none runs
  std::function<void(HeadlessTerminal&)> onEmpty_;
  ScreenCells cells_{};
  Frame frame_;
  int presents_ = 0;
  int reads_ = 0;
  int bells_ = 0;
  int suspends_ = 0;
  bool suspended_ = false;
  int suspendedClears_ = 0;
  std::uint8_t suspendedClearAttr_ = 0;
  bool unicode_ = true;
  bool mono_ = false;
};

}  // namespace kit
