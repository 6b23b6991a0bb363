// Serves the adaptor model on a pseudo-terminal in real time: what the PC writes to the slave side
// reaches the model stamped with the monotonic clock, and the model's replies are written to the
// master when they are due (all at once after the latency, or paced at 1200 baud). Paced, the
// PC's characters reach the model at their wire time too, one after the other.
//
// With a USB latency the replies pass a USB serial adaptor's latency timer on their way: a
// character that is due waits, and goes to the PC together with every character due by then, when
// the timer runs out (UsbDeliveryUs says when).
//
// Poll-driven: with nothing to send the server sleeps until a character or a signal arrives, or a
// pager of a series falls due to be taken out or put in (the model's NextChangeUs). While
// no program has the slave open the master reports a hang-up; the server then retries every
// kHangupRetryMs instead of keeping a slave descriptor of its own, which would keep the slave's
// exclusive mode alive between the client's opens.
#pragma once
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
  // The latency timer of a USB adaptor between the model and the PC (0: none).
  void SetUsbLatencyUs(std::int64_t us) { usb_latency_us_ = us; }

  // One round: waits for input, a due reply, the wake descriptor or a signal (the wait runs with
  // *wait_mask as signal mask when given), and serves what came. Returns 1 to go on, 0 when the wake
  // descriptor is readable, -1 on a failure of the pseudo-terminal.
  int Step(const sigset_t* wait_mask);

  // Microseconds since Open on the monotonic clock: the model's time base.
  std::int64_t NowUs() const;

  // Each write of reply characters to the PC, kept once asked for: when on the model's clock, and
  // how many characters it carried (behind a USB latency timer, one a burst).
  struct Delivery {
    std::int64_t at_us;
    int characters;
  };
  void KeepDeliveries() { keep_deliveries_ = true; }
  const std::vector<Delivery>& Deliveries() const { return deliveries_; }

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
  std::int64_t usb_latency_us_ = 0;
  std::int64_t rx_free_us_ = 0;    // paced: when the PC's last character has arrived
  int rx_thirds_ = 0;
  std::int64_t burst_at_us_ = -1;  // when the characters waiting in the USB adaptor go out
  bool keep_deliveries_ = false;
  std::vector<Delivery> deliveries_;
};

// When the PC has the last of a reply's characters, due (on the wire) at first_due_us and one
// character time apart, after a USB latency timer of latency_us (0: none); paced as the server
// paces. The floor of the link benches comes from it.
std::int64_t UsbDeliveryUs(std::int64_t first_due_us, int characters, std::int64_t latency_us, bool paced);

}  // namespace sim
