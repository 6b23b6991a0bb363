// The adaptor as a socket on a line: a series of pagers, each with its own serial number, taken out
// after being written and the line idle, the next put in after a pause; a write that does not stick
// the first time. Driven over the in-memory line in virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "image/pager_image.h"
#include "sim/adaptor.h"
#include "sim/memory_line.h"
#include "tests/sim/pc_side.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using simtest::ReadFrame;
using simtest::WriteFrame;

const Bytes kIdentify{0x53, 0x02, 0x45};
const Bytes kWipe{0x53, 0x02, 0x74};
const Bytes kProgramModeText{0x53, 0x0F, 0x43, 'P', 'r', 'o', 'g', 'r', 'a', 'm', ' ', 'M', 'o', 'd', 'e', 0x0D};
// The station polls for removal about three times a second, faster than the next pager comes.
constexpr std::int64_t kTakeOutUs = 500000, kPutInUs = 1000000;

class SeriesTest : public ::testing::Test {
 protected:
  void Make(const sim::Config& config) {
    adaptor = std::make_unique<sim::Adaptor>(config);
    line = std::make_unique<sim::MemoryLine>(*adaptor, clock);
    ASSERT_EQ(line->Open("memory"), host::OpenStatus::kOpened);
    pc = std::make_unique<simtest::PcSide>(simtest::PcSide{*line, clock});
  }
  // The Identify answer, empty when none came.
  std::vector<int> Identify() {
    pc->Frame(kIdentify);
    return pc->Receive(3);
  }
  // A frame that is not answered, and the EEPROM's write time after a Write.
  void Send(const Bytes& frame) {
    pc->Frame(frame);
    if (frame[2] == sim::kWriteLetter) clock.SleepMs(10 * (frame[1] - 4));
  }
  void Write(int offset, const Bytes& data) { Send(WriteFrame(offset, data)); }
  Bytes Read(int offset, int count) {
    pc->Frame(ReadFrame(offset, count));
    const std::vector<int> reply = pc->Receive(count + 2);
    if (reply.size() != static_cast<std::size_t>(count) + 2) return {};
    return Bytes(reply.begin() + 2, reply.end());
  }
  // The time of the last frame from the PC carried out with that letter (its first character's end).
  std::int64_t LastFrameUs(std::uint8_t letter) const {
    for (auto it = adaptor->Log().rbegin(); it != adaptor->Log().rend(); ++it)
      if (it->direction == sim::Direction::kToAdaptor && it->letter == letter && it->status == sim::FrameStatus::kDone)
        return it->time_us;
    return -1;
  }

  host::VirtualClock clock;
  std::unique_ptr<sim::Adaptor> adaptor;
  std::unique_ptr<sim::MemoryLine> line;
  std::unique_ptr<simtest::PcSide> pc;
};

TEST(SerialNumberTest, ReadWrittenAndCheckedForASeries) {
  EXPECT_EQ(sim::kSerialNumberOffset, image::SerialNumber);
  EXPECT_EQ(sim::kSerialNumberLength, image::SerialNumberLength);
  const sim::Eeprom pager = sim::PlausiblePager();
  EXPECT_EQ(sim::SerialNumberOf(pager), 12345678);
  const sim::Eeprom next = sim::WithSerialNumber(pager, 12345679);
  EXPECT_EQ(std::string(next.begin() + 230, next.begin() + 240), "0012345679");
  for (int i = 0; i < sim::kEepromSize; ++i)
    if (i < 230 || i >= 240) {
      ASSERT_EQ(next[i], pager[i]) << "offset " << i;
    }

  sim::Eeprom letters = pager;
  letters[235] = 'A';
  const struct {
    const char* what;
    sim::Eeprom eeprom;
    int pagers;
    bool fits;
  } cases[] = {
      {"the default pager, 3", pager, 3, true},
      {"the last number reached", sim::WithSerialNumber(pager, sim::kLastSerialNumber - 2), 3, true},
      {"the last number passed", sim::WithSerialNumber(pager, sim::kLastSerialNumber - 1), 3, false},
      {"not digits", letters, 1, false},
      {"no pagers", pager, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::SeriesFits(c.eeprom, c.pagers), c.fits) << c.what;
  EXPECT_EQ(sim::SerialNumberOf(letters), -1);
}

// A station's batch of three: each pager is found by Identify, has its own serial number, is
// programmed (one block written twice: the first write at a stuck-once offset does not stick on any
// pager), verified and wiped; while the station polls with Identify and Text, the pager goes
// kTakeOutUs after the Wipe, and the next comes kPutInUs after that. After the last nothing answers.
TEST_F(SeriesTest, EachPagerWrittenIsTakenOutAndTheNextPutIn) {
  sim::Config config;
  config.series = {3, kTakeOutUs, kPutInUs};
  config.faults.stuck_once = {0x305};
  Make(config);
  const sim::Eeprom start = sim::PlausiblePager();
  std::int64_t wipes[3] = {};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(testing::Message() << "pager " << n);
    for (int polls = 0; Identify().empty(); ++polls) ASSERT_LT(polls, 20) << "never put in";
    EXPECT_EQ(adaptor->PagerNumber(), n);
    const std::string serial = std::vector<std::string>{"0012345678", "0012345679", "0012345680"}[n - 1];
    EXPECT_EQ(adaptor->PagerSerial(), serial);
    EXPECT_EQ(Read(230, 10), Bytes(serial.begin(), serial.end()));

    const Bytes data(16, static_cast<std::uint8_t>(0x40 + n));
    Write(0x300, data);
    const Bytes once = Read(0x300, 16);
    ASSERT_EQ(once.size(), 16u);
    EXPECT_EQ(once[5], start[0x305]);  // not stuck the first time
    EXPECT_EQ(once[4], data[4]);
    Write(0x300, data);
    EXPECT_EQ(Read(0x300, 16), data);  // the retry sticks
    Send(kWipe);
    wipes[n - 1] = LastFrameUs(sim::kWipeLetter);

    int present = 0;
    while (!Identify().empty()) {
      Send(kProgramModeText);  // neither delays nor prevents the take-out
      clock.SleepMs(50);
      ASSERT_LT(++present, 50) << "never taken out";
    }
    EXPECT_GT(present, 1);
    const std::int64_t gone = line->NowUs() - wipes[n - 1];
    EXPECT_GE(gone, kTakeOutUs);
    EXPECT_LT(gone, kTakeOutUs + 500000);
    EXPECT_EQ(adaptor->PagerNumber(), 0);
  }
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Identify().empty()) << "after the last, poll " << i;
  EXPECT_EQ(adaptor->NextChangeUs(), -1);

  // Put in and taken out at the times the rules give, on the line's clock: from the end of the
  // Wipe (two characters after its first), and from the take-out.
  const std::vector<sim::PagerChange>& changes = adaptor->Changes();
  ASSERT_EQ(changes.size(), 6u);
  EXPECT_EQ(changes[0].at_us, 0);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(testing::Message() << "pager " << n);
    const sim::PagerChange& in = changes[2 * (n - 1)];
    const sim::PagerChange& out = changes[2 * (n - 1) + 1];
    EXPECT_TRUE(in.in);
    EXPECT_FALSE(out.in);
    EXPECT_EQ(in.number, n);
    EXPECT_EQ(out.number, n);
    EXPECT_EQ(out.serial, in.serial);
    const std::int64_t after_wipe = out.at_us - wipes[n - 1] - 2 * host::CharTimeUs(1);
    EXPECT_GE(after_wipe, kTakeOutUs);
    EXPECT_LE(after_wipe, kTakeOutUs + 2);  // the 2/3 us of each character
    if (n > 1) {
      EXPECT_EQ(in.at_us - changes[2 * (n - 1) - 1].at_us, kPutInUs);
    }
  }

  // Each pager's memory as it came out: the start with its serial number, the block written, the
  // messages wiped.
  const std::vector<sim::TakenOutPager> taken = adaptor->CollectTakenOut();
  ASSERT_EQ(taken.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(testing::Message() << "pager " << n);
    sim::Eeprom want = sim::WithSerialNumber(start, 12345677 + n);
    for (int i = 0; i < 16; ++i) want[0x300 + i] = static_cast<std::uint8_t>(0x40 + n);
    std::fill(want.begin() + sim::kMessageStore1, want.begin() + sim::kMessageStore1End, sim::kWipedByte);
    std::fill(want.begin() + sim::kMessageStore2, want.begin() + sim::kMessageStore2End, sim::kWipedByte);
    EXPECT_EQ(taken[n - 1].change.number, n);
    EXPECT_TRUE(taken[n - 1].memory == want);
  }
  EXPECT_TRUE(adaptor->CollectTakenOut().empty());
}

// Only a Write makes a pager due to come out: one that was only read (or not even that) stays in
// however long the line is idle, and Reads after a Write put the take-out back.
TEST_F(SeriesTest, APagerNeverWrittenStaysAndWorkPutsTheTakeOutBack) {
  sim::Config config;
  config.series = {2, kTakeOutUs, kPutInUs};
  Make(config);
  EXPECT_EQ(adaptor->NextChangeUs(), -1);
  EXPECT_EQ(Read(0x300, 16).size(), 16u);
  clock.SleepMs(5000);
  EXPECT_EQ(Identify().size(), 3u);
  EXPECT_EQ(adaptor->PagerNumber(), 1);
  EXPECT_EQ(adaptor->NextChangeUs(), -1);

  Write(0x300, Bytes(4, 0x11));
  for (int i = 0; i < 8; ++i) {  // verify reads, each under the take-out time after the one before
    clock.SleepMs(300);
    EXPECT_EQ(Read(0x300, 4), Bytes(4, 0x11)) << "read " << i;
  }
  // Due kTakeOutUs after the end of the last Read (five characters after its first).
  const std::int64_t due = adaptor->NextChangeUs() - LastFrameUs(sim::kReadLetter) - 5 * host::CharTimeUs(1);
  EXPECT_GE(due, kTakeOutUs);
  EXPECT_LE(due, kTakeOutUs + 4);  // the 2/3 us of each character
  clock.SleepMs(1000);
  adaptor->Advance(line->NowUs());  // the server's wake-up, with no frame
  EXPECT_EQ(adaptor->PagerNumber(), 0);
  EXPECT_TRUE(Identify().empty());
}

// Without a series the pager stays, whatever is written; the stuck-once fault holds once per pager.
TEST_F(SeriesTest, WithoutASeriesThePagerStays) {
  sim::Config config;
  config.faults.stuck_once = {0x301};
  Make(config);
  Write(0x300, {0x11, 0x22});
  EXPECT_EQ(adaptor->At(0x301), sim::PlausiblePager()[0x301]);
  Write(0x300, {0x11, 0x22});
  EXPECT_EQ(adaptor->At(0x301), 0x22);
  clock.SleepMs(60000);
  EXPECT_EQ(Identify().size(), 3u);
  EXPECT_EQ(adaptor->PagerNumber(), 1);
  EXPECT_EQ(adaptor->PagerSerial(), "0012345678");
  EXPECT_EQ(adaptor->NextChangeUs(), -1);
  EXPECT_TRUE(adaptor->Changes().empty());
}

}  // namespace
