// The adaptor model, driven over the in-memory line in virtual time.
#include "sim/adaptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/memory_line.h"
#include "tests/sim/pc_side.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using simtest::ReadFrame;
using simtest::WriteFrame;

// The second byte is the length, and it counts itself and everything after it but not the leading
// 0x53. Here 2 covers the length and the letter; a reply with 16 data bytes carries 17.
const Bytes kIdentify{0x53, 0x02, 0x45};
const Bytes kWipe{0x53, 0x02, 0x74};

// Each test talks to the model through a chain: pc sends and receives characters on line, line
// carries them to adaptor, and clock supplies the time. No real time passes, so waits and time
// limits come out the same on each run.
class AdaptorTest : public ::testing::Test {
 protected:
  // Tests call this again to swap in an adaptor with other settings. The clock is not reset, so
  // times must be measured from a start taken afterwards. A failed ASSERT leaves only this
  // function, before pc is replaced.
  void Make(const sim::Config& config = {}) {
    adaptor = std::make_unique<sim::Adaptor>(config);
    line = std::make_unique<sim::MemoryLine>(*adaptor, clock);
    ASSERT_EQ(line->Open("memory"), host::OpenStatus::kOpened);
    pc = std::make_unique<simtest::PcSide>(simtest::PcSide{*line, clock});
  }
  void SetUp() override { Make(); }

  // Sends a frame and collects what comes back (a reply is at most 18 characters).
  std::vector<int> Exchange(const Bytes& frame, int max_reply = 18) {
    // Frame adds the break pulse and the pauses around the characters; tests of frame detection
    // call Send instead, which leaves them out. An empty result means that the adaptor stayed
    // silent. The limit of 18 is 0x53, the length and 16 data bytes.
    pc->Frame(frame);
    return pc->Receive(max_reply);
  }
  // Searches from the newest record back, because an answered frame is followed in the log by its
  // reply. The pointer leads into the adaptor's own log, so fetch it anew after each exchange; it
  // is null when nothing has been sent.
  const sim::FrameRecord* LastFromPc() const {
    for (auto it = adaptor->Log().rbegin(); it != adaptor->Log().rend(); ++it)
      if (it->direction == sim::Direction::kToAdaptor) return &*it;
    return nullptr;
  }

  host::VirtualClock clock;
  std::unique_ptr<sim::Adaptor> adaptor;
  std::unique_ptr<sim::MemoryLine> line;
  std::unique_ptr<simtest::PcSide> pc;
};

// One answered exchange leaves two records, the frame and then its reply.
TEST_F(AdaptorTest, IdentifyAnswersTheSoftwareId) {
  EXPECT_EQ(Exchange(kIdentify), (std::vector<int>{0x53, 0x02, 0x7B}));
  ASSERT_EQ(adaptor->Log().size(), 2u);
  EXPECT_EQ(adaptor->Log()[0].letter, sim::kIdentifyLetter);
  EXPECT_TRUE(adaptor->Log()[0].after_break);
  EXPECT_EQ(adaptor->Log()[1].direction, sim::Direction::kToPc);
  EXPECT_EQ(adaptor->Log()[1].bytes, (Bytes{0x53, 0x02, 0x7B}));
}

// The high address byte is 0x80 plus twice the page number, the low byte is the offset within the
// page. For 0x1F20 that gives 0x80 + 2 * 0x1F = 0xBE, then 0x20.
TEST_F(AdaptorTest, ReadAnswersFromTheAddressedOffset) {
  EXPECT_EQ(simtest::Address(0x0007), (Bytes{0x80, 0x07}));
  EXPECT_EQ(simtest::Address(0x0800), (Bytes{0x90, 0x00}));
  EXPECT_EQ(simtest::Address(0x1F20), (Bytes{0xBE, 0x20}));
  // Adding the page number makes equal positions in different pages differ, so a reply from the
  // wrong page shows up: offset 0x007 holds 49, offset 0x107 holds 50.
  for (int i = 0; i < sim::kEepromSize; ++i) adaptor->Poke(i, static_cast<std::uint8_t>(i * 7 + (i >> 8)));

  // The shortest and longest counts at several offsets; the last case ends exactly on the final
  // byte, 0x1FFF.
  const struct {
    int offset, count;
  } cases[] = {{7, 1}, {7, 16}, {0x800, 1}, {0x800, 16}, {0x1F20, 1}, {0x1F20, 16}, {0x1FF0, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " count " << c.count);
    std::vector<int> want{0x53, c.count + 1};
    for (int i = 0; i < c.count; ++i) want.push_back(adaptor->At(c.offset + i));
    EXPECT_EQ(Exchange(ReadFrame(c.offset, c.count)), want);
    ASSERT_NE(LastFromPc(), nullptr);
    EXPECT_EQ(LastFromPc()->offset, c.offset);
    EXPECT_EQ(LastFromPc()->count, c.count);
  }
}

TEST_F(AdaptorTest, WriteStoresWithoutReplyAndReadsBack) {
  const Bytes data{0x48, 0x45, 0x4C, 0x4C, 0x4F};
  EXPECT_TRUE(Exchange(WriteFrame(0x300, data)).empty());
  // Storing takes 10 ms a byte, and a frame arriving meanwhile is ignored. This waits twice the 50
  // ms that five bytes need.
  clock.SleepMs(20 * 5);
  EXPECT_EQ(Exchange(ReadFrame(0x300, 5)), (std::vector<int>{0x53, 6, 0x48, 0x45, 0x4C, 0x4C, 0x4F}));
  EXPECT_TRUE(adaptor->WriteCovered(0x300));
  EXPECT_TRUE(adaptor->WriteCovered(0x304));
  EXPECT_FALSE(adaptor->WriteCovered(0x305));
  EXPECT_FALSE(adaptor->WriteCovered(0x2FF));
}

// Pages for writing are 16 bytes, and only the low four address bits advance. From 0x10E the four
// values land at 0x10E, 0x10F, 0x100 and 0x101, and 0x110 in the next page stays untouched.
TEST_F(AdaptorTest, WriteAcrossAPageBoundaryWrapsInsideThePage) {
  const std::uint8_t before_next = adaptor->At(0x110);
  Exchange(WriteFrame(0x10E, {1, 2, 3, 4}));
  EXPECT_EQ(adaptor->At(0x10E), 1);
  EXPECT_EQ(adaptor->At(0x10F), 2);
  EXPECT_EQ(adaptor->At(0x100), 3);
  EXPECT_EQ(adaptor->At(0x101), 4);
  EXPECT_EQ(adaptor->At(0x110), before_next);
  EXPECT_TRUE(adaptor->WriteCovered(0x100));
  EXPECT_FALSE(adaptor->WriteCovered(0x110));
}

// A frame that comes too early is lost, not queued: it is logged as kBusy and has to be sent again
// once the writing is over.
TEST_F(AdaptorTest, FrameWhileTheEepromWritesIsIgnored) {
  Bytes data(16, 0xAA);
  pc->Frame(WriteFrame(0x400, data));  // 160 ms of writing; the frame discipline gives 45 ms
  EXPECT_TRUE(Exchange(kIdentify).empty());
  EXPECT_EQ(LastFromPc()->status, sim::FrameStatus::kBusy);
  clock.SleepMs(20 * 16);
  EXPECT_EQ(Exchange(kIdentify).size(), 3u);
}

TEST_F(AdaptorTest, TextIsRecordedAndNotAnswered) {
  const std::string text = "*PROGRAM MODE*";
  // The length 14 + 3 = 17 covers the length byte itself, the letter 0x43, the text and the
  // closing carriage return.
  Bytes frame{0x53, static_cast<std::uint8_t>(text.size() + 3), 0x43};
  frame.insert(frame.end(), text.begin(), text.end());
  frame.push_back(0x0D);
  EXPECT_TRUE(Exchange(frame).empty());
  ASSERT_EQ(adaptor->Texts().size(), 1u);
  EXPECT_EQ(adaptor->Texts()[0], text);

  frame.back() = 0x0A;  // not closed by a carriage return
  Exchange(frame);
  EXPECT_EQ(LastFromPc()->status, sim::FrameStatus::kRejected);
  EXPECT_EQ(adaptor->Texts().size(), 1u);
}

TEST_F(AdaptorTest, WipeClearsOnlyTheMessageMemory) {
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small ? "2 KB" : "8 KB");
    sim::Config config;
    config.small = small;
    Make(config);
    const int size = small ? sim::kSmallEepromSize : sim::kEepromSize;
    for (int i = 0; i < size; ++i) adaptor->Poke(i, 0xA5);
    EXPECT_TRUE(Exchange(kWipe).empty());
    for (int i = 0; i < size; ++i) {
      // The small pager ends at 0x7FF, so only the first range applies to it. The second range
      // must not be folded back onto its low memory, or settings below 0x400 would be wiped too.
      const bool message = (i >= 0x400 && i < 0x600) || (i >= 0x800 && i < 0x1F20);
      ASSERT_EQ(adaptor->At(i), message ? sim::kWipedByte : 0xA5) << "offset " << i;
    }
  }
}

TEST_F(AdaptorTest, PlausiblePagersLookConfigured) {
  const sim::Eeprom big = sim::PlausiblePager();
  const sim::Eeprom small = sim::PlausibleSmallPager();
  // The digits are stored in pairs, lowest pair first. The fourth byte holds the top digit in its
  // two low bits and the enable flag in bit 2, hence the mask.
  EXPECT_EQ((Bytes{big[0], big[1], big[2], static_cast<std::uint8_t>(big[3] & 0x03)}),
            (Bytes{0x67, 0x45, 0x23, 0x01}));  // RIC 1 = 1234567
  EXPECT_NE(big[3] & 0x04, 0);                 // and enabled
  EXPECT_EQ(big[65], 0xFF);
  EXPECT_LT(small[65], 0x40);
  EXPECT_EQ(big[221], 0);
  EXPECT_EQ(std::string(big.begin() + 230, big.begin() + 240), "0012345678");
  EXPECT_EQ(big[0x600], 0x60);
  EXPECT_EQ(big[0x620], 0x60);
  EXPECT_EQ(big[0x640], 0x00);
  for (int i = sim::kSmallEepromSize; i < sim::kEepromSize; ++i) ASSERT_EQ(small[i], 0) << i;
}

// Only the offset modulo 0x800 counts, for reads and writes alike: 0x800 and 0x1800 both reach
// 0x000, and the write to 0x1805 lands at 0x005.
TEST_F(AdaptorTest, SmallPagerMirrorsItsTwoKilobytes) {
  sim::Config config;
  config.small = true;
  Make(config);
  EXPECT_EQ(Exchange(ReadFrame(64, 2)), (std::vector<int>{0x53, 3, adaptor->At(64), 0x3F}));
  std::vector<int> low = Exchange(ReadFrame(0x000, 16));
  EXPECT_EQ(Exchange(ReadFrame(0x800, 16)), low);
  EXPECT_EQ(Exchange(ReadFrame(0x1800, 16)), low);
  Exchange(WriteFrame(0x1805, {0x99}));
  EXPECT_EQ(adaptor->At(0x005), 0x99);
}

// Faults seen through one Identify exchange. -1 in the expectation stands for a noise character.
TEST_F(AdaptorTest, FaultsShowInTheIdentifyAnswer) {
  // Lost characters are numbered across replies, not within one. An answer has three, so the fifth
  // is the second character of the second answer, and the first answer arrives whole.
  const struct {
    const char* name;
    void (*set)(sim::Config&);
    std::vector<int> first, second;
  } cases[] = {
      {"no pager", [](sim::Config& c) { c.faults.no_pager = true; }, {}, {}},
      {"foreign id", [](sim::Config& c) { c.id = 0x88; }, {0x53, 0x02, 0x88}, {0x53, 0x02, 0x88}},
      {"second reply character lost", [](sim::Config& c) { c.faults.lose = {2}; },
       {0x53, 0x7B}, {0x53, 0x02, 0x7B}},
      {"fifth reply character lost", [](sim::Config& c) { c.faults.lose = {5}; },
       {0x53, 0x02, 0x7B}, {0x53, 0x7B}},
      {"three stray characters", [](sim::Config& c) { c.faults.stray = 3; },
       {-1, -1, -1, 0x53, 0x02, 0x7B}, {-1, -1, -1, 0x53, 0x02, 0x7B}},
      {"pulled after one frame", [](sim::Config& c) { c.faults.pull_after = 1; },
       {0x53, 0x02, 0x7B}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Config config;
    c.set(config);
    Make(config);
    // Both exchanges use the same adaptor, since some faults only appear in the second.
    for (const auto* want : {&c.first, &c.second}) {
      const std::vector<int> got = Exchange(kIdentify);
      ASSERT_EQ(got.size(), want->size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        // Noise may have any value except 0x53, which a receiver would take for the start of the
        // reply.
        if ((*want)[i] < 0)
          EXPECT_NE(got[i], 0x53);
        else
          EXPECT_EQ(got[i], (*want)[i]);
      }
    }
  }
}

TEST_F(AdaptorTest, NoPagerTimesOutAndStoresNothing) {
  sim::Config config;
  config.faults.no_pager = true;
  Make(config);
  pc->Frame(kIdentify);
  const std::int64_t before = clock.NowMs();
  EXPECT_EQ(line->ReadByte(200), -1);
  EXPECT_EQ(clock.NowMs() - before, 200);
  const std::uint8_t old = adaptor->At(0x300);
  // Inverting the old value guarantees that a stored byte would differ from it.
  Exchange(WriteFrame(0x300, {static_cast<std::uint8_t>(old ^ 0xFF)}));
  EXPECT_EQ(adaptor->At(0x300), old);
  EXPECT_EQ(LastFromPc()->status, sim::FrameStatus::kNoPager);
}

// Two frames are answered before the pager goes. Putting it back lasts: the next frame does not
// trigger the pull again.
TEST_F(AdaptorTest, PulledPagerCanBePutBack) {
  sim::Config config;
  config.faults.pull_after = 2;
  Make(config);
  EXPECT_EQ(Exchange(kIdentify).size(), 3u);
  EXPECT_EQ(Exchange(kIdentify).size(), 3u);
  EXPECT_TRUE(Exchange(kIdentify).empty());
  EXPECT_FALSE(adaptor->PagerPresent());
  adaptor->SetPagerPresent(true);
  EXPECT_EQ(Exchange(kIdentify).size(), 3u);
}

// A stuck byte does not end the write; its neighbours before and after it still take their new
// values.
TEST_F(AdaptorTest, StuckOffsetsKeepTheirValue) {
  sim::Config config;
  config.faults.stuck = {0x301, 0x303};
  Make(config);
  const Bytes old{adaptor->At(0x300), adaptor->At(0x301), adaptor->At(0x302), adaptor->At(0x303)};
  Exchange(WriteFrame(0x300, {0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(adaptor->At(0x300), 0x11);
  EXPECT_EQ(adaptor->At(0x301), old[1]);
  EXPECT_EQ(adaptor->At(0x302), 0x33);
  EXPECT_EQ(adaptor->At(0x303), old[3]);
}

// Frame boundaries without break events: the quiet rule alone, as on a pseudo-terminal.
TEST_F(AdaptorTest, FramesAreFoundByQuietWithoutBreaks) {
  clock.SleepMs(30);
  pc->Send(kIdentify);
  EXPECT_EQ(pc->Receive(3).size(), 3u);

  // A start byte right behind other characters is not a frame start.
  clock.SleepMs(30);
  // The last three characters form a valid Identify, but no silence separates them from the 0x00.
  pc->Send({0x00, 0x53, 0x02, 0x45});
  EXPECT_TRUE(pc->Receive(3).empty());

  // An implausible length is rejected; the rest of it is noise until the next quiet period.
  clock.SleepMs(30);
  pc->Send({0x53, 0x09, 0x45, 0x53, 0x02, 0x45});
  EXPECT_TRUE(pc->Receive(3).empty());
  EXPECT_EQ(adaptor->Log().back().status, sim::FrameStatus::kNoise);

  clock.SleepMs(30);
  pc->Send(kIdentify);
  EXPECT_EQ(pc->Receive(3).size(), 3u);
  EXPECT_FALSE(LastFromPc()->after_break);
  EXPECT_GE(LastFromPc()->quiet_us, sim::kQuietUs);
}

// The payload is itself a complete Identify frame. Silence and the stored bytes show that the
// length decides where a frame ends, not a new 0x53.
TEST_F(AdaptorTest, StartByteInsideAFrameIsData) {
  EXPECT_TRUE(Exchange(WriteFrame(0x300, {0x53, 0x02, 0x45})).empty());
  EXPECT_EQ(adaptor->At(0x300), 0x53);
  EXPECT_EQ(adaptor->At(0x302), 0x45);
}

TEST_F(AdaptorTest, PartialFramesAreAbandoned) {
  // by a break,
  pc->FrameStart();
  // Length 5 promises three more characters, which never come; the break that opens the next frame
  // discards the fragment.
  pc->Send({0x53, 0x05, 0x71});
  EXPECT_EQ(Exchange(kIdentify).size(), 3u);
  // and by a long silence.
  line->SetBreak(false);
  clock.SleepMs(30);
  pc->Send({0x53, 0x05});
  clock.SleepMs(150);
  pc->Send(kIdentify);
  EXPECT_EQ(pc->Receive(3).size(), 3u);
  int abandoned = 0;
  for (const sim::FrameRecord& r : adaptor->Log()) abandoned += r.status == sim::FrameStatus::kIncomplete;
  EXPECT_EQ(abandoned, 2);
}

TEST_F(AdaptorTest, RequiredBreakAndCharactersSentInBreak) {
  sim::Config config;
  config.require_break = true;
  Make(config);
  clock.SleepMs(50);
  pc->Send(kIdentify);  // first frame: the line started out resting in break
  EXPECT_EQ(pc->Receive(3).size(), 3u);
  clock.SleepMs(50);
  pc->Send(kIdentify);  // no break pulse this time
  EXPECT_TRUE(pc->Receive(3).empty());
  EXPECT_EQ(Exchange(kIdentify).size(), 3u);

  line->SetBreak(true);
  pc->Send(kIdentify);
  // The total covers the whole test, so none of the earlier frames was counted as sent in break.
  EXPECT_EQ(adaptor->BytesInBreak(), 3);
  EXPECT_TRUE(pc->Receive(3).empty());
}

// One Read of 15 bytes: 6 characters out, 17 back, plus the reply latency.
TEST_F(AdaptorTest, VirtualTimeIsWireTimePlusLatency) {
  for (const std::int64_t latency_ms : {2, 50}) {
    SCOPED_TRACE(latency_ms);
    sim::Config config;
    config.latency_us = latency_ms * 1000;
    Make(config);
    pc->FrameStart();
    // Taken after FrameStart, so that the break and its pauses stay out of the measured time.
    const std::int64_t start = line->NowUs();
    pc->Send(ReadFrame(0x600, 15));
    EXPECT_EQ(line->NowUs() - start, 55000);       // 6 x 9166.67 us
    EXPECT_EQ(line->ReadByte(0), -1);              // the reply is not there yet
    EXPECT_EQ(line->NowUs() - start, 55000);
    EXPECT_EQ(pc->Receive(17).size(), 17u);
    // For 2 ms latency: 23 characters of 9166.67 us make about 210833 us, plus 2000. The tolerance
    // of 1 us allows for rounding.
    const std::int64_t want = host::CharTimeUs(23) + latency_ms * 1000;
    EXPECT_NEAR(static_cast<double>(line->NowUs() - start), static_cast<double>(want), 1.0);
  }
}

TEST_F(AdaptorTest, CharacterTimesAddUpExactly) {
  const std::int64_t start = line->NowUs();
  for (int i = 0; i < 1200; ++i) line->WriteByte(0);  // 1200 x 11 bits at 1200 baud
  // Rounding each character to whole microseconds would drift: 1200 x 9166 is 800 us short of the
  // exact 11 s.
  EXPECT_EQ(line->NowUs() - start, 11000000);
  EXPECT_EQ(clock.NowMs() * 1000, line->NowUs());
}

// The reply's characters are complete at about 11.2, 20.3 and 29.5 ms after the frame, so a flush
// at 15 ms discards only the 0x53.
TEST_F(AdaptorTest, FlushKeepsCharactersStillOnTheWire) {
  pc->Frame(kIdentify);  // the reply starts 2 ms after the frame; FrameEnd waited 10 ms
  clock.SleepMs(5);      // 15 ms: the first character is in, the others are under way
  line->FlushInput();
  EXPECT_EQ(pc->Receive(3), (std::vector<int>{0x02, 0x7B}));
}

// On a closed line, writing and setting break report failure by their return values, 0 and -1. The
// same line and adaptor work again after a successful Open, without a new Make.
TEST_F(AdaptorTest, RefusedOpenLeavesTheLineClosed) {
  line->Close();
  line->FailOpen(host::OpenStatus::kBusy);
  EXPECT_EQ(line->Open("memory"), host::OpenStatus::kBusy);
  EXPECT_FALSE(line->IsOpen());
  EXPECT_EQ(line->WriteByte(0x53), 0);
  EXPECT_EQ(line->SetBreak(true), -1);
  line->FailOpen(host::OpenStatus::kOpened);
  EXPECT_EQ(line->Open("memory"), host::OpenStatus::kOpened);
  EXPECT_EQ(Exchange(kIdentify).size(), 3u);
}

}  // namespace
