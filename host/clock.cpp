/*
 * Reads and sleeps on CLOCK_MONOTONIC, so setting the system time moves neither the readings nor
 * the pauses. Callers reach the clock in force through one shared pointer, which is never null.
 */
#include "host/clock.h"

#include <cerrno>
#include <ctime>

namespace host {
namespace {

class MonotonicClock : public Clock {
 public:
  std::int64_t NowMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
  std::int64_t NowUs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
  }
  void SleepMs(int ms) override {
    if (ms <= 0) return;
    timespec req{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // A signal cuts nanosleep short and leaves the rest in req, so a repeat sleeps only what is
    // left.
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
  }
  void SleepUntilUs(std::int64_t t_us) override {
    if (t_us <= NowUs()) return;
    const timespec at{static_cast<time_t>(t_us / 1000000), static_cast<long>(t_us % 1000000) * 1000L};
    // The target is absolute, so a repeat after a signal adds no drift. The error is the return
    // value here, not errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
  }
};

MonotonicClock g_monotonic;
Clock* g_clock = &g_monotonic;

}  // namespace

Clock& TheClock() { return *g_clock; }
void SetClock(Clock* clock) { g_clock = clock ? clock : &g_monotonic; }

}  // namespace host
