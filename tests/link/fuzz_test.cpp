// Whatever bytes arrive, in whatever timing: no crash, no write outside the buffer, no wait longer
// than the time-outs allow.
#include <cstring>
#include <random>

#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link_fixture.h"

namespace linktest {
namespace {

// A line whose replies are random: bytes that look like frame starts and lengths more often than
// chance, gaps, and time-outs. Time is the test's virtual clock.
class RandomLine final : public host::SerialLine {
 public:
  RandomLine(host::VirtualClock& clock, std::uint32_t seed) : clock_(clock), rng_(seed) {}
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
    longest_wait_ = std::max(longest_wait_, timeout_ms);
    const auto roll = rng_() % 100;
    if (roll < 8) {
      clock_.Advance(timeout_ms);
      return -1;
    }
    clock_.Advance(static_cast<int>(rng_() % 12));
    if (roll < 40) return 0x53;
    if (roll < 70) return static_cast<int>(rng_() % 20);
    return static_cast<int>(rng_() % 256);
  }
  void FlushInput() override {}
  int LongestWait() const { return longest_wait_; }

 private:
  host::VirtualClock& clock_;
  std::mt19937 rng_;
  bool open_ = false;
  int longest_wait_ = 0;
};

class FuzzTest : public LinkTest {
 protected:
  // The driver lets go of the old line before it is destroyed.
  void UseRandomLine(std::uint32_t seed) {
    zlink::UseLine(s, nullptr);
    random_ = std::make_unique<RandomLine>(clock_, seed);
    zlink::UseLine(s, random_.get());
    ASSERT_EQ(zlink::SerialOpen(s, 0, 1200, 0x47), 1);
  }
  void TearDown() override {
    zlink::UseLine(s, nullptr);
    LinkTest::TearDown();
  }
  std::unique_ptr<RandomLine> random_;
};

TEST_F(FuzzTest, BlockReadsStayInsideTheirBytesAndTheirTimeOuts) {
  constexpr int kGuard = 64;
  std::vector<std::uint8_t> buffer(kGuard + zlink::kImageBytes + kGuard, 0xEE);
  std::mt19937 pick(7);
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    UseRandomLine(seed);
    const int count = 1 + static_cast<int>(pick() % 16);
    const int offset = static_cast<int>(pick() % (zlink::kImageBytes - count + 1));
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    const std::int64_t t0 = clock_.NowMs();
    const int result = zlink::ReadBlock(s, buffer.data() + kGuard, offset, count);
    ASSERT_TRUE(result == 0 || result == 1);
    // Frame start, then at most 100 attempts of a start byte, a length and the data bytes.
    const std::int64_t bound = 35 + 6 * 9 + 100LL * (2 + count) * 200;
    ASSERT_LE(clock_.NowMs() - t0, bound) << seed;
    for (int i = 0; i < static_cast<int>(buffer.size()); ++i) {
      const int at = i - kGuard;
      if (at < offset || at >= offset + count) {
        ASSERT_EQ(buffer[i], 0xEE) << "seed " << seed << " byte " << at;
      }
    }
    ASSERT_LE(random_->LongestWait(), zlink::kByteTimeoutMs);
  }
}

// What the ID is under noise is the protocol tests' matter; here only that noise cannot hold it.
TEST_F(FuzzTest, IdentifyEndsWithinItsTimeOutsUnderNoise) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    UseRandomLine(seed);
    const std::int64_t t0 = clock_.NowMs();
    zlink::IdentifyPager(s);
    ASSERT_LE(clock_.NowMs() - t0, 35 + 3 * 9 + 10 + 21 * 200) << seed;
  }
}

// The whole read, link start included, under noise: every wait for the user is answered.
TEST_F(FuzzTest, WholeReadsUnderNoiseEndCleanly) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    zlink::UseLine(s, nullptr);
    random_ = std::make_unique<RandomLine>(clock_, seed);
    zlink::UseLine(s, random_.get());
    std::memset(s.TransferMask, 0xFF, zlink::kImageBytes);
    int looks = 0;
    OnKeyWait([&](kit::HeadlessTerminal& t) {
      // Give up the pager hunt now and then; answer every dialog that waits over the map.
      kit::WindowGeometry top;
      const bool map_on_top = kit::GetWindowGeometry(0, top) == 1 && top.top == screens::kMapTop &&
                              top.left == screens::kMapLeft;
      if (++looks % 20 == 0) {
        t.PushKey(kit::kEsc);
      } else if (!map_on_top) {
        t.PushKey(kit::kSpace);
      }
    });
    const int result = zlink::ReadPager(s, 0, 0);
    ASSERT_TRUE(result == 0 || result == 1);
    ASSERT_LE(random_->LongestWait(), zlink::kByteTimeoutMs);
    zlink::ProgressClose(s);
    ASSERT_EQ(ui::NoticeWindow(), 0);
    ASSERT_EQ(kit::ActiveWindow(), 0);
    terminal_.ClearScript();
  }
}

}  // namespace
}  // namespace linktest
