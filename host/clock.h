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
};

// The clock in force: the real monotonic clock unless a test installed another.
Clock& TheClock();
// Installs a clock (nullptr puts the real one back). The caller keeps ownership.
void SetClock(Clock* clock);

// Time that passes only when told to: SleepMs advances it, and so may a simulated peer.
class VirtualClock : public Clock {
 public:
  std::int64_t NowMs() override { return now_; }
  void SleepMs(int ms) override { if (ms > 0) now_ += ms; }
  void Advance(std::int64_t ms) { now_ += ms; }

 private:
  std::int64_t now_ = 0;
};

}  // namespace host
