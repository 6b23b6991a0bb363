#include "sim/pty_server.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "host/pty.h"

namespace sim {
namespace {

std::int64_t MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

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
  return 1;
}

std::int64_t PtyServer::NowUs() const { return MonotonicUs() - epoch_us_; }

int PtyServer::Step(const sigset_t* wait_mask) {
  if (master_ < 0) return -1;
  // Time to wait: until the next reply character is due, a short retry while hung up, or forever.
  std::int64_t wait_us = -1;
  if (adaptor_.HasOutput()) wait_us = std::max<std::int64_t>(0, adaptor_.PeekOutput().due_us - NowUs());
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
      for (ssize_t i = 0; i < got; ++i) adaptor_.Receive(buf[i], now);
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
  if (!adaptor_.HasOutput() || adaptor_.PeekOutput().due_us > NowUs()) return;
  // Unpaced, a reply goes out whole once its first character is due; paced, each character at its
  // own wire time.
  std::vector<std::uint8_t> out;
  const std::int64_t now = NowUs();
  while (adaptor_.HasOutput() && (!pace_ || adaptor_.PeekOutput().due_us <= now)) {
    out.push_back(adaptor_.PeekOutput().value);
    adaptor_.PopOutput();
  }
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
  if (trace_ != nullptr) {
    for (const FrameRecord& record : log) std::fprintf(trace_, "%s\n", FormatFrameRecord(record).c_str());
    if (!log.empty()) std::fflush(trace_);
    adaptor_.ClearLog();
  } else if (log.size() > 100000) {
    adaptor_.ClearLog();  // nobody reads it; keep a long run's memory bounded
  }
}

}  // namespace sim
