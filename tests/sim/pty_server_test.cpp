// The model served on a real pseudo-terminal, talked to through the termios line.
#include "sim/pty_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "host/clock.h"
#include "host/serial_port.h"
#include "tests/sim/pc_side.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PtyServerTest : public ::testing::Test {
 protected:
  void Start(const sim::Config& config, bool pace) {
    adaptor = std::make_unique<sim::Adaptor>(config);
    server = std::make_unique<sim::PtyServer>(*adaptor, pace);
    std::string error;
    ASSERT_EQ(server->Open(&error), 1) << error;
    ASSERT_EQ(pipe(wake), 0);
    server->SetWakeFd(wake[0]);
    thread = std::thread([this] {
      while (server->Step(nullptr) == 1) {
      }
    });
  }
  void Stop() {
    if (!thread.joinable()) return;
    ASSERT_EQ(write(wake[1], "x", 1), 1);
    thread.join();
    close(wake[0]);
    close(wake[1]);
  }
  void TearDown() override { Stop(); }

  std::unique_ptr<sim::Adaptor> adaptor;
  std::unique_ptr<sim::PtyServer> server;
  std::thread thread;
  int wake[2] = {-1, -1};
};

TEST_F(PtyServerTest, IdentifyAndReadAcrossReopens) {
  Start({}, false);
  host::TermiosLine line;
  simtest::PcSide pc{line, host::TheClock()};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(line.Open(server->SlavePath()), host::OpenStatus::kOpened);
    EXPECT_EQ(line.SetDtr(true), 0);  // a pseudo-terminal has no modem lines

    pc.Frame({0x53, 0x02, 0x45});
    EXPECT_EQ(pc.Receive(3), (std::vector<int>{0x53, 0x02, 0x7B}));

    pc.Frame(simtest::ReadFrame(0x600, 16));
    std::vector<int> want{0x53, 17};
    for (int i = 0; i < 16; ++i) want.push_back(adaptor->At(0x600 + i));
    EXPECT_EQ(pc.Receive(18), want);

    host::TermiosLine second;
    EXPECT_EQ(second.Open(server->SlavePath()), host::OpenStatus::kBusy);
    line.Close();
  }
  Stop();
  int done = 0;
  for (const sim::FrameRecord& r : adaptor->Log()) {
    if (r.direction != sim::Direction::kToAdaptor) continue;
    EXPECT_EQ(r.status, sim::FrameStatus::kDone) << sim::FormatFrameRecord(r);
    ++done;
  }
  EXPECT_EQ(done, 6);
}

TEST_F(PtyServerTest, PacedRepliesTakeTheirWireTime) {
  Start({}, true);
  host::TermiosLine line;
  simtest::PcSide pc{line, host::TheClock()};
  ASSERT_EQ(line.Open(server->SlavePath()), host::OpenStatus::kOpened);
  pc.Frame(simtest::ReadFrame(0x000, 16));
  const std::int64_t start = host::TheClock().NowMs();
  EXPECT_EQ(pc.Receive(18).size(), 18u);
  // 18 characters at 9.17 ms, of which the 10 ms after the frame already passed.
  EXPECT_GE(host::TheClock().NowMs() - start, 18 * 9 - 10);
}

// Behind a USB adaptor's latency timer the reply comes in bursts, each handed over when the timer
// runs out after its first character.
TEST(UsbDeliveryTest, TheLastCharacterArrivesWithItsBurst) {
  const struct {
    int characters;
    std::int64_t latency_us;
    bool paced;
    std::int64_t want_us;
  } cases[] = {
      {3, 0, true, host::CharTimeUs(2)},                // no timer: the last character's own time
      {3, 16000, false, 16000},                         // unpaced: the whole reply in one burst
      {1, 16000, true, 16000},
      {18, 16000, true, host::CharTimeUs(16) + 16000},  // two characters a burst; the last pair
      {2, 20000, true, 20000},                          // both within the first burst
  };
  for (const auto& c : cases)
    EXPECT_EQ(sim::UsbDeliveryUs(0, c.characters, c.latency_us, c.paced), c.want_us)
        << c.characters << " characters, " << c.latency_us << " us";
}

TEST_F(PtyServerTest, PacedRepliesBehindAUsbLatencyTimerComeInBursts) {
  Start({}, true);
  server->SetUsbLatencyUs(16000);
  server->KeepDeliveries();
  host::TermiosLine line;
  ASSERT_EQ(line.Open(server->SlavePath()), host::OpenStatus::kOpened);
  simtest::PcSide pc{line, host::TheClock()};
  pc.Frame(simtest::ReadFrame(0x000, 16));
  const std::int64_t sent = host::TheClock().NowUs();
  std::vector<std::int64_t> arrivals;
  for (int i = 0; i < 18; ++i) {
    ASSERT_GE(line.ReadByte(200), 0) << "character " << i;
    arrivals.push_back(host::TheClock().NowUs());
  }
  // The bursts as the simulator wrote them, not as a busy reader happened to see them.
  Stop();
  int characters = 0;
  for (const sim::PtyServer::Delivery& d : server->Deliveries()) characters += d.characters;
  EXPECT_EQ(characters, 18);
  EXPECT_LE(server->Deliveries().size(), 10u);  // nine pairs, give or take a late wake-up
  // The request's 6 characters on the wire, 2 ms latency, then the bursts of the reply.
  const std::int64_t first_due = host::CharTimeUs(6) + 2000 + host::CharTimeUs(1);
  EXPECT_GE(arrivals.back() - sent, sim::UsbDeliveryUs(first_due, 18, 16000, true) - 1000);
}

}  // namespace
