// The link's handling of whatever the adaptor answers: a block read writes only the bytes it was
// asked for, and succeeds only with an answer 53, count + 1 and the bytes it kept, unbroken; an
// identify gives 0 or the byte after an answer 53 02 (0xFF when the answer was cut short after its
// length); neither reads more bytes than its attempts allow.
//
// Input: byte 0 picks identify (bit 7 set) or a block read, bytes 1 and 2 its offset and count;
// the rest is what the line delivers, the pair FF 00 standing for a time-out.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "host/clock.h"
#include "host/serial_port.h"
#include "kit/headless_terminal.h"
#include "kit/terminal.h"
#include "link/adaptor_protocol.h"
#include "link/serial_driver.h"
#include "link/session.h"

namespace {

constexpr int kTimeOut = -1;

// The adaptor's side of the line: the fuzz input, then nothing but time-outs.
class ScriptedLine final : public host::SerialLine {
 public:
  ScriptedLine(host::VirtualClock& clock, std::vector<int> replies) : clock_(clock), replies_(std::move(replies)) {}
  host::OpenStatus Open(const std::string&) override {
    open_ = true;
    return host::OpenStatus::kOpened;
  }
  bool IsOpen() const override { return open_; }
  void Close() override { open_ = false; }
  int SetDtr(bool) override { return open_ ? 1 : -1; }
  int SetBreak(bool) override { return open_ ? 1 : -1; }
  int Drain() override { return open_ ? 1 : -1; }
  int WriteByte(std::uint8_t) override {
    clock_.Advance(9);
    return open_ ? 1 : 0;
  }
  int ReadByte(int timeout_ms) override {
    ++reads_;
    if (next_ >= replies_.size() || replies_[next_] == kTimeOut) {
      if (next_ < replies_.size()) ++next_;
      clock_.Advance(timeout_ms);
      waited_ += timeout_ms;
      return -1;
    }
    clock_.Advance(1);
    return replies_[next_++];
  }
  void FlushInput() override {}
  long Reads() const { return reads_; }

 private:
  host::VirtualClock& clock_;
  std::vector<int> replies_;
  std::size_t next_ = 0;
  bool open_ = false;
  long reads_ = 0;
  long waited_ = 0;
};

// Whether the replies hold the run, with no time-out inside it.
bool Holds(const std::vector<int>& replies, const std::vector<int>& run) {
  return std::search(replies.begin(), replies.end(), run.begin(), run.end()) != replies.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static host::VirtualClock clock;
  static kit::HeadlessTerminal terminal;
  static const bool started = [] {
    host::SetClock(&clock);
    kit::Init(terminal);
    return true;
  }();
  (void)started;

  std::vector<int> replies;
  for (std::size_t i = 3; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0x00) {
      replies.push_back(kTimeOut);
      ++i;
    } else {
      replies.push_back(data[i]);
    }
  }
  ScriptedLine line(clock, replies);
  zlink::Session s;  // each input on a session of its own
  zlink::UseLine(s, &line);
  FUZZ_CHECK(zlink::SerialOpen(s, 0, zlink::kLinkBaud, zlink::kLcr8N2Break) == 1);

  if ((data[0] & 0x80) != 0) {
    const int id = zlink::IdentifyPager(s);
    FUZZ_CHECK(id >= 0 && id <= 255);
    if (id != 0) FUZZ_CHECK(Holds(replies, {0x53, 0x02, id}) || (id == 0xFF && Holds(replies, {0x53, 0x02, kTimeOut})) ||
                            (id == 0xFF && replies.size() >= 2 && replies[replies.size() - 2] == 0x53 &&
                             replies.back() == 0x02));
    FUZZ_CHECK(line.Reads() <= 1 + 3 * zlink::kIdentifyAttempts);
  } else {
    constexpr int kGuard = 32;
    const int count = 1 + data[2] % zlink::kBlockSize;
    const int offset = ((data[0] << 8 | data[1]) & 0x1FFF) % (zlink::kImageBytes - count + 1);
    std::vector<std::uint8_t> buffer(kGuard + zlink::kImageBytes + kGuard, 0xEE);
    std::uint8_t* image = buffer.data() + kGuard;
    const int result = zlink::ReadBlock(s, image, offset, count);
    FUZZ_CHECK(result == 0 || result == 1);
    for (int i = -kGuard; i < zlink::kImageBytes + kGuard; ++i)
      if (i < offset || i >= offset + count) FUZZ_CHECK(image[i] == 0xEE);
    if (result == 1) {
      std::vector<int> run{0x53, count + 1};
      for (int i = 0; i < count; ++i) run.push_back(image[offset + i]);
      FUZZ_CHECK(Holds(replies, run));
    }
    FUZZ_CHECK(line.Reads() <= zlink::kReadAttempts * (2 + zlink::kBlockSize));
  }
  zlink::UseLine(s, nullptr);
  return 0;
}
