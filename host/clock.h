// Millisecond time for delays and time-outs. The program runs on the real monotonic clock; tests
// install a VirtualClock so that waits of seconds pass in no time and are exactly repeatable.
#pragma once
#include <cstdint>

namespace host {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;     // monotonic milliseconds
  // The same clock in microseconds, for time stamps finer than a millisecond.
  virtual std::int64_t NowUs() { return NowMs() * 1000; }
  virtual void SleepMs(int ms) = 0;     // a real sleep (or, virtually, an advance); never a spin
  // Sleeps until the clock reads t_us (NowUs): pauses counted from a fixed point do not add up the
  // time the program itself took between them. Returns at once when t_us has passed.
  virtual void SleepUntilUs(std::int64_t t_us) = 0;
};

// The clock in force: the real monotonic clock unless a test installed another.
Clock& TheClock();
// Installs a clock (nullptr puts the real one back). The caller keeps ownership.
void SetClock(Clock* clock);

// Time that passes only when told to: SleepMs advances it, and so may a simulated peer. Kept in
// microseconds, so that character times of a serial line add up exactly.
class VirtualClock : public Clock {
 public:
  std::int64_t NowMs() override { return now_us_ / 1000; }
  std::int64_t NowUs() override { return now_us_; }
  void SleepMs(int ms) override { if (ms > 0) now_us_ += std::int64_t{ms} * 1000; }
  void SleepUntilUs(std::int64_t t_us) override { if (t_us > now_us_) now_us_ = t_us; }
  void Advance(std::int64_t ms) { now_us_ += ms * 1000; }
  void AdvanceUs(std::int64_t us) { now_us_ += us; }

 private:
  std::int64_t now_us_ = 0;
};

}  // namespace host
