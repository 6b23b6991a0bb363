// How many pagers a station's sockets may still start between them (--count): a socket claims one
// before its pager's first write and gives it back when the pager does not pass, so that the count
// is of pagers that passed. Without a limit every claim succeeds.
#pragma once
#include <atomic>

namespace companion {

class PagerQuota {
 public:
  explicit PagerQuota(int limit) : limit_(limit) {}

  // A pager may start: false when the started and passed ones already make up the count.
  bool Claim() {
    int claimed = claimed_.load();
    do {
      if (limit_ > 0 && claimed >= limit_) return false;
    } while (!claimed_.compare_exchange_weak(claimed, claimed + 1));
    return true;
  }
  void GiveBack() { --claimed_; }
  void Passed() { ++passed_; }
  // Every pager of the count passed: the sockets end.
  bool Full() const { return limit_ > 0 && passed_.load() >= limit_; }

 private:
  const int limit_;  // 0: none
  std::atomic<int> claimed_{0}, passed_{0};
};

}  // namespace companion
