// Serves the adaptor model on a pseudo-terminal in real time: what the PC writes to the slave side
// reaches the model stamped with the monotonic clock, and the model's replies are written to the
// master when they are due (all at once after the latency, or paced at 1200 baud).
//
// Poll-driven: with nothing to send the server sleeps until a character or a signal arrives. While
// no program has the slave open the master reports a hang-up; the server then retries every
// kHangupRetryMs instead of keeping a slave descriptor of its own, which would keep the slave's
// exclusive mode alive between the client's opens.
#pragma once
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "sim/adaptor.h"

namespace sim {

inline constexpr int kHangupRetryMs = 25;

class PtyServer {
 public:
  PtyServer(Adaptor& adaptor, bool pace) : adaptor_(adaptor), pace_(pace) {}
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Opens the pseudo-terminal. Returns 1, or 0 with *error set.
  int Open(std::string* error);
  const std::string& SlavePath() const { return slave_path_; }

  // Every frame, both directions, goes to the trace file as one line (the caller owns the file).
  void SetTrace(std::FILE* trace) { trace_ = trace; }
  // A descriptor whose readability ends Serve (-1 none).
  void SetWakeFd(int fd) { wake_fd_ = fd; }

  // One round: waits for input, a due reply, the wake descriptor or a signal (the wait runs with
  // *wait_mask as signal mask when given), and serves what came. Returns 1 to go on, 0 when the wake
  // descriptor is readable, -1 on a failure of the pseudo-terminal.
  int Step(const sigset_t* wait_mask);

  // Microseconds since Open on the monotonic clock: the model's time base.
  std::int64_t NowUs() const;

 private:
  void ReadInput();
  void WriteDue();
  void FlushTrace();

  Adaptor& adaptor_;
  bool pace_;
  int master_ = -1;
  int wake_fd_ = -1;
  std::string slave_path_;
  std::FILE* trace_ = nullptr;
  bool hung_up_ = false;
  std::int64_t epoch_us_ = 0;
};

}  // namespace sim
