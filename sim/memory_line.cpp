/*
 * Bytes and breaks go to the adaptor stamped with virtual time, and its replies come back through
 * Collect into rx_, where ReadByte and FlushInput take them by due time. A byte reaches the
 * adaptor straight from WriteByte or, with early drain, through tx_, which DeliverSentBy empties
 * as the character ends pass. SetBreak, Close and ReadByte call it before they act, so that
 * finished characters arrive first.
 */
#include "sim/memory_line.h"

#include <algorithm>

namespace sim {

// One character is 11 bits at 1200 baud: 27500 thirds of a microsecond.
constexpr int kCharThirdsUs = 27500;
static_assert(kCharThirdsUs / 3 == host::CharTimeUs(1));

host::OpenStatus MemoryLine::Open(const std::string& path) {
  Close();
  if (open_result_ != host::OpenStatus::kOpened) return open_result_;
  open_ = true;
  gone_ = false;
  path_ = path;
  ++opens_;
  Collect();
  rx_.clear();
  return host::OpenStatus::kOpened;
}

void MemoryLine::Close() {
  if (!open_) return;
  DeliverSentBy(NowUs());
  // SetBreak fails on a closed line, so it runs before open_ falls; with tx_ already empty it
  // counts no characters as cut.
  tx_.clear();
  if (break_on_) SetBreak(false);
  dtr_ = false;
  open_ = false;
  rx_.clear();
}

int MemoryLine::SetDtr(bool on) {
  if (!open_ || gone_) return -1;
  dtr_ = on;
  return 1;
}

int MemoryLine::SetBreak(bool on) {
  if (!open_ || gone_) return -1;
  if (refuse_break_) return host::kBreakRefused;
  if (on != break_on_) {
    AdvanceTo(NowUs() + break_cost_us_);
    const std::int64_t now = NowUs();
    DeliverSentBy(now);
    chars_cut_ += static_cast<long>(tx_.size());  // the break cuts what is still on the wire
    tx_.clear();
    break_on_ = on;
    adaptor_.SetBreak(on, NowUs());
    Collect();
  }
  return 1;
}

std::int64_t MemoryLine::NextCharacterEnd(std::int64_t start_us) {
  // The remainder carries over: three characters take 9166, 9167 and 9167 us with remainders 2, 1
  // and 0, together exactly 27500 us.
  const int thirds = kCharThirdsUs + char_thirds_;
  char_thirds_ = thirds % 3;
  return start_us + thirds / 3;
}

void MemoryLine::DeliverSentBy(std::int64_t t_us) {
  while (!tx_.empty() && tx_.front().due_us <= t_us) {
    const ReplyByte c = tx_.front();
    tx_.pop_front();
    ++bytes_written_;
    adaptor_.Receive(c.value, c.due_us);
  }
  Collect();
}

int MemoryLine::WriteByte(std::uint8_t byte) {
  if (!open_ || gone_) return 0;
  // With gone_after_ at 2, two writes pass and the third finds 0 and fails; the count is then -1,
  // so writes after a new Open are not cut short again.
  if (gone_after_ >= 0 && gone_after_-- == 0) {
    gone_ = true;
    return 0;
  }
  if (early_drain_) {
    const std::int64_t now = NowUs();
    DeliverSentBy(now);
    wire_free_us_ = NextCharacterEnd(std::max(now, wire_free_us_));
    tx_.push_back({wire_free_us_, byte});
    return 1;
  }
  const std::int64_t end = NextCharacterEnd(NowUs());
  AdvanceTo(end);
  ++bytes_written_;
  adaptor_.Receive(byte, end);  // a character sent in break never reaches the adaptor as one
  Collect();
  return 1;
}

int MemoryLine::ReadByte(int timeout_ms) {
  const std::int64_t now = NowUs();
  const std::int64_t deadline = now + std::max(timeout_ms, 0) * std::int64_t{1000};
  if (gone_) return -1;
  if (open_) {
    // Looks ahead to the deadline, not just to now: a character still on the wire may end, and its
    // reply fall due, within the time-out.
    DeliverSentBy(deadline);
    if (!rx_.empty() && rx_.front().due_us <= deadline) {
      const ReplyByte next = rx_.front();
      rx_.pop_front();
      AdvanceTo(next.due_us);
      return next.value;
    }
  }
  AdvanceTo(deadline);
  return -1;
}

void MemoryLine::FlushInput() {
  const std::int64_t now = NowUs();
  DeliverSentBy(now);
  while (!rx_.empty() && rx_.front().due_us <= now) rx_.pop_front();
}

std::int64_t MemoryLine::NowUs() const { return clock_.NowUs(); }

void MemoryLine::AdvanceTo(std::int64_t t_us) { clock_.SleepUntilUs(t_us); }

void MemoryLine::Collect() {
  while (adaptor_.HasOutput()) {
    if (open_) rx_.push_back(adaptor_.PeekOutput());
    adaptor_.PopOutput();
  }
}

}  // namespace sim
