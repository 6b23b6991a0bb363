/*
 * Stands in for a real terminal by playing keys from a script and keeping the last presented frame
 * for reading back. Keys and pauses share one queue, which ReadKey consumes from the front while
 * measuring time on the host clock. Present copies the frame, and the text and attribute readers
 * work on that copy.
 */
#include "kit/headless_terminal.h"

#include <algorithm>

#include "host/clock.h"

namespace kit {

// ReadKey tells pauses from keys by kNoKey alone, so pushing kNoKey here acts as a pause of 0 ms.
void HeadlessTerminal::PushKey(Key key) { script_.push_back(Entry{key, 0}); }

void HeadlessTerminal::PushKeys(std::initializer_list<Key> keys) {
  for (Key k : keys) PushKey(k);
}

void HeadlessTerminal::PushText(std::string_view bytes) {
  for (char c : bytes) PushKey(KeyForChar(static_cast<std::uint8_t>(c)));
}

void HeadlessTerminal::PushPause(int ms) { script_.push_back(Entry{kNoKey, std::max(ms, 0)}); }

Key HeadlessTerminal::ReadKey(int timeoutMs, bool endless) {
  ++reads_;
  host::Clock& clock = host::TheClock();
  // A deadline of -1 stands for a read without a limit.
  const std::int64_t deadline = timeoutMs < 0 ? -1 : clock.NowMs() + timeoutMs;
  for (;;) {
    // The hook is called inside the loop, so keys it pushes are served by this same read.
    if (script_.empty() && onEmpty_) onEmpty_(*this);
    if (script_.empty()) {
      if (endless || deadline < 0) throw ScriptExhausted();
      std::int64_t now = clock.NowMs();
      if (deadline > now) clock.SleepMs(static_cast<int>(deadline - now));
      return kNoKey;
    }
    Entry front = script_.front();
    if (front.key != kNoKey) {
      script_.pop_front();
      return front.key;
    }
    std::int64_t now = clock.NowMs();
    // The end time is kept across reads, so short time-outs add up. With a 100 ms pause and reads
    // of 30 ms, three reads return no key and the fourth gets past the pause at 100.
    if (pauseEnd_ < 0) pauseEnd_ = now + front.pauseMs;
    if (now >= pauseEnd_) {
      script_.pop_front();
      pauseEnd_ = -1;
      if (timeoutMs < 0) return kNoKey;  // a read without limit: the pause stands for a signal
      continue;
    }
    // Sleeps to whichever comes first, the end of the pause or the read's own deadline.
    std::int64_t until = deadline < 0 ? pauseEnd_ : std::min(pauseEnd_, deadline);
    if (until <= now) return kNoKey;
    clock.SleepMs(static_cast<int>(until - now));
    if (clock.NowMs() < pauseEnd_) return kNoKey;  // the time-out came first
  }
}

void HeadlessTerminal::DiscardTyped() {
  while (!script_.empty() && script_.front().key != kNoKey) script_.pop_front();
}

void HeadlessTerminal::Present(const Frame& frame) {
  // The cells are copied because the frame only points to them. A frame without cells keeps the
  // earlier ones, and the pointer is then turned to the own copy so that it does not depend on the
  // caller's storage.
  if (frame.cells) cells_ = *frame.cells;
  frame_ = frame;
  frame_.cells = &cells_;
  ++presents_;
}

void HeadlessTerminal::Suspend() {
  suspended_ = true;
  ++suspends_;
}

void HeadlessTerminal::Resume() { suspended_ = false; }

void HeadlessTerminal::ClearSuspended(std::uint8_t attr) {
  // Calls made while the terminal is not suspended are not counted.
  if (!suspended_) return;
  ++suspendedClears_;
  suspendedClearAttr_ = attr;
}

std::uint8_t HeadlessTerminal::CharAt(int row, int col) const {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return ' ';
  return cells_[static_cast<std::size_t>(row * kScreenCols + col)].ch;
}

std::uint8_t HeadlessTerminal::AttrAt(int row, int col) const {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return 0;
  return cells_[static_cast<std::size_t>(row * kScreenCols + col)].attr;
}

std::string HeadlessTerminal::TextAt(int row, int col, int len) const {
  std::string out;
  // A negative column gives blanks through CharAt: starting at -2 with length 4 yields two blanks
  // and then columns 0 and 1.
  for (int c = col; c < col + len && c < kScreenCols; ++c) out += static_cast<char>(CharAt(row, c));
  return out;
}

std::string HeadlessTerminal::RowBytes(int row) const { return TextAt(row, 0, kScreenCols); }

std::string HeadlessTerminal::RowUtf8(int row) const {
  return BytesToUtf8(RowBytes(row), frame_.codePage);
}

std::string HeadlessTerminal::Dump() const {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    out += RowUtf8(r);
    out += '\n';
  }
  return out;
}

}  // namespace kit
