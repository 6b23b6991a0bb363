#include "sim/pty_server.h"

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "host/pty.h"
#include "host/serial_port.h"

namespace sim {
namespace {

constexpr int kCharThirdsUs = 27500;  // one character, 11 bits at 1200 baud, in thirds of a us

std::int64_t MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

std::int64_t UsbDeliveryUs(std::int64_t first_due_us, int characters, std::int64_t latency_us, bool paced) {
  auto due = [&](int i) { return first_due_us + host::CharTimeUs(i); };  // character i from 0
  if (characters <= 0) return first_due_us;
  if (!paced) return first_due_us + latency_us;  // the whole reply goes at once
  if (latency_us <= 0) return due(characters - 1);
  std::int64_t at = 0;
  for (int i = 0; i < characters;) {
    at = due(i) + latency_us;  // the timer starts with the first character it holds
    while (i < characters && due(i) <= at) ++i;
  }
  return at;
}

PtyServer::~PtyServer() {
  if (master_ >= 0) close(master_);
}

int PtyServer::Open(std::string* error) {
  master_ = host::OpenPseudoTerminal(&slave_path_);
  if (master_ < 0) {
    *error = "cannot open a pseudo-terminal";
    return 0;
  }
  epoch_us_ = MonotonicUs();
  prctl(PR_SET_TIMERSLACK, 1UL);  // replies due at their wire time, not 50 us after it
  return 1;
}

std::int64_t PtyServer::NowUs() const { return MonotonicUs() - epoch_us_; }

int PtyServer::Step(const sigset_t* wait_mask) {
  if (master_ < 0) return -1;
  // Time to wait: until the next reply character is due, a short retry while hung up, or forever.
  std::int64_t wait_us = -1;
  if (adaptor_.HasOutput()) {
    std::int64_t next = adaptor_.PeekOutput().due_us;
    if (usb_latency_us_ > 0) {
      if (burst_at_us_ < 0) burst_at_us_ = next + usb_latency_us_;
      next = burst_at_us_;
    }
    wait_us = std::max<std::int64_t>(0, next - NowUs());
  }
  const std::int64_t change = adaptor_.NextChangeUs();  // a pager of a series taken out or put in
  if (change >= 0) {
    const std::int64_t until = std::max<std::int64_t>(0, change - NowUs());
    if (wait_us < 0 || until < wait_us) wait_us = until;
  }
  if (hung_up_ && (wait_us < 0 || wait_us > kHangupRetryMs * 1000)) wait_us = kHangupRetryMs * 1000;

  pollfd fds[2];
  nfds_t n = 0;
  const bool watch_master = !hung_up_;
  if (watch_master) fds[n++] = {master_, POLLIN, 0};
  const nfds_t wake_at = n;
  if (wake_fd_ >= 0) fds[n++] = {wake_fd_, POLLIN, 0};
  timespec ts{};
  if (wait_us >= 0) ts = {static_cast<time_t>(wait_us / 1000000), static_cast<long>(wait_us % 1000000) * 1000};
  const int r = ppoll(fds, n, wait_us >= 0 ? &ts : nullptr, wait_mask);
  if (r < 0) return errno == EINTR ? 1 : -1;

  if (wake_fd_ >= 0 && (fds[wake_at].revents & POLLIN)) return 0;
  if (watch_master) {
    if (fds[0].revents & POLLIN) {
      ReadInput();
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      // No program has the slave open: nothing to answer and nobody to hear it.
      hung_up_ = true;
      adaptor_.DiscardOutput();
    }
  } else {
    hung_up_ = false;  // look again
  }
  adaptor_.Advance(NowUs());
  WriteDue();
  FlushTrace();
  return 1;
}

void PtyServer::ReadInput() {
  std::uint8_t buf[256];
  for (;;) {
    const ssize_t got = read(master_, buf, sizeof buf);
    if (got > 0) {
      const std::int64_t now = NowUs();
      for (ssize_t i = 0; i < got; ++i) {
        // A pseudo-terminal carries the PC's characters at no speed at all; paced, each one
        // arrives when its stop bits would have ended on the wire behind the one before.
        std::int64_t at = now;
        if (pace_) {
          rx_thirds_ += kCharThirdsUs;
          at = std::max(now, rx_free_us_) + rx_thirds_ / 3;
          rx_thirds_ %= 3;
          rx_free_us_ = at;
        }
        adaptor_.Receive(buf[i], at);
      }
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EIO) {
      hung_up_ = true;
      adaptor_.DiscardOutput();
    }
    return;  // EAGAIN: all read
  }
}

void PtyServer::WriteDue() {
  if (!adaptor_.HasOutput()) {
    burst_at_us_ = -1;
    return;
  }
  // What goes now: the characters due by now, or behind a USB latency timer those due by the
  // time the timer ran out (not by the moment this process woke: the bursts stay as planned).
  std::int64_t upto = NowUs();
  if (usb_latency_us_ > 0) {
    if (burst_at_us_ < 0) burst_at_us_ = adaptor_.PeekOutput().due_us + usb_latency_us_;
    if (burst_at_us_ > upto) return;
    upto = burst_at_us_;
    burst_at_us_ = -1;  // the next burst starts with the next character
  } else if (adaptor_.PeekOutput().due_us > upto) {
    return;
  }
  // Unpaced, a reply goes out whole once its first character is due; paced, each character at its
  // own wire time.
  std::vector<std::uint8_t> out;
  while (adaptor_.HasOutput() && (!pace_ || adaptor_.PeekOutput().due_us <= upto)) {
    out.push_back(adaptor_.PeekOutput().value);
    adaptor_.PopOutput();
  }
  if (keep_deliveries_ && !out.empty()) deliveries_.push_back({NowUs(), static_cast<int>(out.size())});
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t w = write(master_, out.data() + done, out.size() - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    break;  // the slave went away or its buffer is full: the rest is lost, as on a wire
  }
}

void PtyServer::FlushTrace() {
  const std::vector<FrameRecord>& log = adaptor_.Log();
  const std::vector<PagerChange>& changes = adaptor_.Changes();
  if (trace_ != nullptr) {
    // The pagers put in and taken out among the frames, in time order.
    std::size_t c = 0;
    for (const FrameRecord& record : log) {
      for (; c < changes.size() && changes[c].at_us <= record.time_us; ++c)
        std::fprintf(trace_, "%s\n", FormatPagerChange(changes[c]).c_str());
      std::fprintf(trace_, "%s\n", FormatFrameRecord(record).c_str());
    }
    for (; c < changes.size(); ++c) std::fprintf(trace_, "%s\n", FormatPagerChange(changes[c]).c_str());
    if (!log.empty() || !changes.empty()) std::fflush(trace_);
    adaptor_.ClearLog();
    adaptor_.ClearChanges();
  } else {
    if (log.size() > 100000) adaptor_.ClearLog();  // nobody reads it; keep a long run's memory bounded
    adaptor_.ClearChanges();
  }
}

}  // namespace sim
