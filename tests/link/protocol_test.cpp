#include "link/adaptor_protocol.h"

#include <cstring>

#include "link/block_map.h"
#include "link/person_terms.h"
#include "link_fixture.h"

namespace linktest {
namespace {

class ProtocolTest : public LinkTest {
 protected:
  void PlugWith(std::function<void(sim::Config&)> change, const sim::Eeprom& eeprom = sim::PlausiblePager()) {
    sim::Config config;
    config.require_break = true;
    change(config);
    Plug(config, eeprom);
  }
  void OpenPort() { ASSERT_EQ(zlink::SerialOpen(s, 0, 1200, 0x47), 1); }
  void ClearMask() { std::memset(s.TransferMask, 0, zlink::kImageBytes); }
  // The wire bytes of the first Read frame the adaptor received.
  std::vector<std::uint8_t> FirstReadFrameBytes() const {
    for (const sim::FrameRecord& r : adaptor_->Log()) {
      if (r.direction == sim::Direction::kToAdaptor && r.letter == sim::kReadLetter) return r.bytes;
    }
    return {};
  }
};

TEST_F(ProtocolTest, AnIdentifyAnswerCutShortReadsAs0xFFWhichIsAccepted) {
  PlugWith([](sim::Config& c) { c.faults.lose = {3}; });  // 53 02, and the ID lost
  ASSERT_EQ(zlink::StartLink(s, 0), 1);
  EXPECT_EQ(s.SoftwareId, 0xFF);
  ASSERT_EQ(adaptor_->Texts().size(), 1u);
  EXPECT_EQ(adaptor_->Texts()[0], "*PROGRAM MODE*");
}

TEST_F(ProtocolTest, SoftwareIdRanges) {
  struct Case {
    int id;
    bool accepted;
  } cases[] = {{0x73, false}, {0x74, true}, {0x7A, true}, {0x87, true}, {0x88, false}, {0x8F, false},
               {0x90, true},  {0x97, true}, {0x98, true}, {0x9D, true}, {0x9E, false}, {0xFE, false},
               {0xFF, true},  {0x01, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PlugWith([&](sim::Config& cfg) { cfg.id = static_cast<std::uint8_t>(c.id); });
    s.SoftwareId = 0x80;  // from an earlier link
    std::string shown;
    int waits = 0;
    terminal_.PushKey(kit::kEnter);  // typed before the notice: thrown away
    OnKeyWait([&](kit::HeadlessTerminal& t) {
      shown = ScreenText();
      ++waits;
      t.PushKey(kit::kSpace);
    });
    EXPECT_EQ(zlink::StartLink(s, 0), c.accepted ? 1 : 0);
    EXPECT_EQ(s.SoftwareId, c.accepted ? c.id : 0x80);
    EXPECT_EQ(FramesWithLetter(sim::kTextLetter), c.accepted ? 1 : 0);
    EXPECT_EQ(kit::ActiveWindow(), 0);
    if (c.accepted) {
      EXPECT_EQ(waits, 0);
      continue;
    }
    EXPECT_EQ(waits, 1);
    char id_line[64];
    std::snprintf(id_line, sizeof id_line, "Pager Software ID=%02Xh", c.id);
    EXPECT_NE(shown.find(id_line), std::string::npos) << shown;
    for (const char* line : {"This Version of Programming Software only works with:-", "74h-87h (Latin)",
                             "90h-97h (Cyrillic)", "98h-9Dh (Hebrew)"}) {
      EXPECT_NE(shown.find(line), std::string::npos) << line;
    }
    terminal_.ClearScript();
  }
}

struct Silence {
  const char* name;
  bool no_pager;
  std::uint8_t id;
  int try_min_ms, try_max_ms;  // length of one failed try
};

void PrintTo(const Silence& s, std::ostream* os) { *os << s.name; }

class UnansweredIdentifyTest : public ProtocolTest, public ::testing::WithParamInterface<Silence> {};

// Each failed identify is followed by a look at the keyboard; the notice comes with the fourth.
TEST_P(UnansweredIdentifyTest, NoticeAfterTheFourthTryAndEscOrF10EndTheWait) {
  for (kit::Key stop : {kit::kEsc, kit::kF10}) {
    SCOPED_TRACE(stop);
    PlugWith([&](sim::Config& c) {
      c.faults.no_pager = GetParam().no_pager;
      c.id = GetParam().id;
    });
    struct Look {
      int identifies;
      bool notice;
    };
    std::vector<Look> looks;
    const std::int64_t t0 = clock_.NowMs();
    OnKeyWait([&](kit::HeadlessTerminal& t) {
      looks.push_back({FramesWithLetter(sim::kIdentifyLetter), ui::NoticeWindow() != 0});
      if (looks.size() == 5) t.PushKey(kit::KeyForChar('a'));  // any other key: taken, ignored
      if (looks.size() == 7) {
        const std::string screen = ScreenText();
        EXPECT_NE(screen.find("Insert ZEL into adaptor & wait briefly"), std::string::npos) << screen;
        EXPECT_NE(screen.find("       or press Esc to continue"), std::string::npos) << screen;
        t.PushKey(stop);
      }
    });
    EXPECT_EQ(zlink::StartLink(s, 0), 0);
    EXPECT_EQ(ui::NoticeWindow(), 0);
    EXPECT_EQ(kit::ActiveWindow(), 0);
    EXPECT_EQ(FramesWithLetter(sim::kIdentifyLetter), 7);
    EXPECT_EQ(FramesWithLetter(sim::kTextLetter), 0);
    EXPECT_EQ(s.SoftwareId, -1);
    ASSERT_GE(looks.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(looks[i].identifies, static_cast<int>(i) + 1);
      EXPECT_EQ(looks[i].notice, i >= 3) << "after try " << i + 1;
    }
    const std::int64_t elapsed = clock_.NowMs() - t0;
    EXPECT_GE(elapsed, 7 * GetParam().try_min_ms);
    EXPECT_LE(elapsed, 7 * GetParam().try_max_ms);
    terminal_.ClearScript();
  }
}

INSTANTIATE_TEST_SUITE_P(Silences, UnansweredIdentifyTest,
                         // Unanswered: 35 ms frame start, 3 characters, 10 ms frame end, 200 ms
                         // time-out. ID 0: the 3-character answer comes 2 ms after the request.
                         ::testing::Values(Silence{"NoPager", true, 0x7B, 272, 274},
                                           Silence{"IdZero", false, 0x00, 91, 93}),
                         [](const ::testing::TestParamInfo<Silence>& p) { return std::string(p.param.name); });

TEST_F(ProtocolTest, ReadMarkedSendsOneFramePerBlockFromTheLowestToTheHighestMark) {
  struct Case {
    std::vector<int> marks;
    std::vector<std::uint8_t> first_frame;
    ReadRequest first;
  } cases[] = {
      {{7}, {0x53, 0x05, 0x71, 0x80, 0x07, 0x00}, {7, 1}},
      {{3, 12}, {0x53, 0x05, 0x71, 0x80, 0x03, 0x09}, {3, 10}},
  };
  sim::Eeprom pager = sim::PlausiblePager();
  for (int i = 0; i < 16; ++i) pager[i] = static_cast<std::uint8_t>(0xA0 + i);
  for (const Case& c : cases) {
    PlugWith([](sim::Config&) {}, pager);
    OpenPort();
    ClearMask();
    std::memset(s.ReadBuffer, 0, zlink::kImageBytes);
    for (int m : c.marks) s.TransferMask[m] = 0xFF;
    s.DefaultDataFlag = 1;
    ASSERT_EQ(zlink::ReadMarked(s, 0), 1);
    EXPECT_EQ(FirstReadFrameBytes(), c.first_frame);
    // Every read also takes byte 65 and the identity bytes.
    const std::vector<ReadRequest> expected = {c.first, {65, 1}, {200, 1}, {222, 2}, {230, 10}};
    EXPECT_EQ(ReadRequests(), expected);
    for (int i = c.first.offset; i < c.first.offset + c.first.count; ++i) EXPECT_EQ(s.ReadBuffer[i], pager[i]);
    EXPECT_EQ(s.ReadBuffer[c.first.offset - 1], 0);
    EXPECT_EQ(std::memcmp(s.PagerImage + 230, "0012345678", 10), 0);
    EXPECT_EQ(s.PagerImage[200], pager[200]);
    EXPECT_EQ(s.TransferMask[230], 0);
    EXPECT_EQ(s.TransferMask[65], 0xFF);  // left for the operation
    EXPECT_EQ(s.PagerImage[65], 0);       // not taken here
    EXPECT_EQ(s.DefaultDataFlag, 0);
    EXPECT_EQ(s.BlockState[0], zlink::kBlockRead);
    EXPECT_EQ(s.BlockState[1], zlink::kBlockNotTransferred);
    EXPECT_EQ(s.BlockState[4], zlink::kBlockRead);
    EXPECT_EQ(s.BlockState[511], zlink::kBlockNotTransferred);
  }
}

TEST_F(ProtocolTest, StrayBytesBeforeAReadAnswerAreSkippedUpTo99) {
  for (int stray : {0, 1, 99, 100, 150}) {
    SCOPED_TRACE(stray);
    PlugWith([&](sim::Config& c) { c.faults.stray = stray; });
    OpenPort();
    s.ReadBuffer[7] = 0;
    EXPECT_EQ(zlink::ReadBlock(s, s.ReadBuffer, 7, 1), stray < 100 ? 1 : 0);
    EXPECT_EQ(s.ReadBuffer[7], stray < 100 ? sim::PlausiblePager()[7] : 0);
  }
}

// A 2 KB pager (byte 65 below 64, or for the reads before programming the image's byte 65) ends
// the read at 2048: the rest of the map shows not transferred and its marks are cleared.
TEST_F(ProtocolTest, TwoKilobytePagerEndsTheReadAt2048) {
  struct Case {
    bool small;
    int mode;
    std::uint8_t image65;
    int end;
  } cases[] = {{true, 0, 0xFF, 2048}, {true, 1, 0xFF, 2048}, {false, 1, 0x3F, 2048},
               {false, 0, 0x3F, 8192}, {false, 1, 0x40, 8192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.small << " mode " << c.mode << " image65 " << int{c.image65});
    PlugWith([&](sim::Config& cfg) { cfg.small = c.small; },
             c.small ? sim::PlausibleSmallPager() : sim::PlausiblePager());
    OpenPort();
    std::memset(s.TransferMask, 0xFF, zlink::kImageBytes);
    s.PagerImage[65] = c.image65;
    ASSERT_EQ(zlink::ReadMarked(s, c.mode), 1);
    const std::vector<ReadRequest> reads = ReadRequests();
    ASSERT_EQ(static_cast<int>(reads.size()), c.end / 16);
    EXPECT_EQ(reads.back().offset, c.end - 16);
    bool cleared = true;
    for (int i = 2048; i < zlink::kImageBytes; ++i) cleared = cleared && s.TransferMask[i] == 0;
    EXPECT_EQ(cleared, c.end == 2048);
    for (int k = 0; k < zlink::kBlockCount; ++k) {
      ASSERT_EQ(s.BlockState[k], k < c.end / 16 ? zlink::kBlockRead : zlink::kBlockNotTransferred) << k;
    }
  }
}

// Wire time of each frame: break and mark, the characters, the pauses after it. Behind a USB
// adaptor that takes the bytes at once and reports them drained early, the breaks still wait for
// the wire: nothing is cut, every frame arrives whole and the pauses are the same.
TEST_F(ProtocolTest, FramesKeepTheirPauses) {
  for (const bool early_drain : {false, true}) {
    SCOPED_TRACE(early_drain ? "early drain" : "blocking writes");
    PlugWith([](sim::Config&) {});
    line_->SetEarlyDrain(early_drain);
    OpenPort();
    auto char_us = [](int n) { return host::CharTimeUs(n); };
    struct Case {
      const char* name;
      std::function<int()> run;
      std::int64_t expected_us;
    } cases[] = {
        {"read 16", [this] { return zlink::ReadBlock(s, s.ReadBuffer, 32, 16); },
         35000 + char_us(6) + 2000 + char_us(18)},
        {"write 16", [this] { return zlink::WriteBlock(s, s.PagerImage, 32, 16); },
         35000 + char_us(21) + 10000 + 320000},  // 53 14 70, the address, 16 data bytes
        {"text", [this] { return zlink::SendText(s, "*PROGRAM MODE*"); }, 35000 + char_us(18) + 10000 + 280000},
        {"wipe", [this] { return zlink::WipeMessages(s); }, 35000 + char_us(3) + 10000},
    };
    for (const Case& c : cases) {
      const std::int64_t t0 = line_->NowUs();
      EXPECT_EQ(c.run(), 1) << c.name;
      EXPECT_NEAR(static_cast<double>(line_->NowUs() - t0), static_cast<double>(c.expected_us), 1000.0)
          << c.name;
    }
    for (const sim::FrameRecord& r : adaptor_->Log()) {
      if (r.direction != sim::Direction::kToAdaptor) continue;
      EXPECT_EQ(r.status, sim::FrameStatus::kDone);
      EXPECT_TRUE(r.after_break);
      EXPECT_GE(r.quiet_us, 30000);
    }
    EXPECT_EQ(line_->CharactersCut(), 0);
  }
}

// The pauses run to points counted from the frame's breaks: time the program spends between them
// (here a driver that takes 1 ms for every break change) comes out of the pause. Only the break
// the end is counted from adds its cost (the line rests in break already when the frame starts);
// one sleep after another would add the release's millisecond too.
TEST_F(ProtocolTest, APauseTakesTheProgramsOwnTimeOutOfItself) {
  line_->SetBreakCostUs(1000);
  OpenPort();
  const std::int64_t t0 = line_->NowUs();
  ASSERT_EQ(zlink::WriteBlock(s, s.PagerImage, 32, 16), 1);
  const std::int64_t frame = 35000 + host::CharTimeUs(21) + 10000 + 320000;
  EXPECT_NEAR(static_cast<double>(line_->NowUs() - t0), static_cast<double>(frame + 1000), 10.0);
}

// Drawing the progress in the mark before a frame's header (here 5 ms of it, a slow terminal)
// comes out of that pause: the frames take their own time whatever the drawing costs.
TEST_F(ProtocolTest, DrawingTheProgressNeverDelaysAFrame) {
  struct SlowDrawing final : zlink::Person {
    explicit SlowDrawing(host::VirtualClock& clock) : clock_(clock) {}
    void ProgressOpen(zlink::RunPhase) override {}
    void ProgressPhase(zlink::RunPhase, int) override {}
    void ProgressBlock(int, int) override {}
    void ProgressClose() override {}
    void Notice(const char*) override {}
    void CloseNotice() override {}
    void Acknowledge(const char*) override {}
    void Message(zlink::Tell, const char*) override {}
    void Error(const char*) override {}
    bool Ask(zlink::Question, const char*) override { return false; }
    host::FaultAnswer AnswerFault(const host::DiskFault&) override { return host::FaultAnswer::kAbort; }
    bool AbortRequested() override { return false; }
    bool EndRequested() override { return false; }
    void ShowProgress() override {
      clock_.AdvanceUs(5000);
      ++shown;
    }
    host::VirtualClock& clock_;
    int shown = 0;
  } slow(clock_);
  zlink::Person* const screen = s.SetPerson(&slow);
  OpenPort();
  const std::int64_t t0 = line_->NowUs();
  ASSERT_EQ(zlink::WriteBlock(s, s.PagerImage, 32, 16), 1);
  ASSERT_EQ(zlink::ReadBlock(s, s.ReadBuffer, 32, 16), 1);
  const std::int64_t frames = 35000 + host::CharTimeUs(21) + 10000 + 320000 +  // the write
                              35000 + host::CharTimeUs(6) + 2000 + host::CharTimeUs(18);  // the read
  EXPECT_EQ(slow.shown, 2);
  EXPECT_NEAR(static_cast<double>(line_->NowUs() - t0), static_cast<double>(frames), 1000.0);
  s.SetPerson(screen);
}

TEST_F(ProtocolTest, WriteAndWipeFramesCarryTheirBytes) {
  OpenPort();
  std::uint8_t source[zlink::kImageBytes] = {};
  for (int i = 0; i < 5; ++i) source[0x1F20 + i] = static_cast<std::uint8_t>(0x41 + i);
  ASSERT_EQ(zlink::WriteBlock(s, source, 0x1F20, 5), 1);
  ASSERT_EQ(zlink::WipeMessages(s), 1);
  std::vector<std::vector<std::uint8_t>> frames;
  for (const sim::FrameRecord& r : adaptor_->Log()) {
    if (r.direction == sim::Direction::kToAdaptor) frames.push_back(r.bytes);
  }
  const std::vector<std::vector<std::uint8_t>> expected = {
      {0x53, 0x09, 0x70, 0xBE, 0x20, 0x41, 0x42, 0x43, 0x44, 0x45}, {0x53, 0x02, 0x74}};
  EXPECT_EQ(frames, expected);
}

TEST_F(ProtocolTest, BlockArgumentsOutsideTheImageSendNothing) {
  OpenPort();
  struct Case {
    int offset, count;
  } cases[] = {{0, 0}, {0, 17}, {-1, 1}, {8190, 4}, {8192, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(zlink::ReadBlock(s, s.ReadBuffer, c.offset, c.count), 0);
    EXPECT_EQ(zlink::WriteBlock(s, s.PagerImage, c.offset, c.count), 0);
  }
  EXPECT_EQ(line_->BytesWritten(), 0);
}

// The adaptor pulled out of the USB port while its pager is sought, and mid-read: the run ends at
// once in its message with the device's line under it, the port is let go, and the next run opens
// it again.
TEST_F(ProtocolTest, AnAdaptorThatGoesAwayEndsTheRunAtOnceAndIsOpenedAgainNextTime) {
  struct Case {
    const char* name;
    long characters;  // written before the device goes
    const char* shown;
  } cases[] = {
      {"seeking the pager", 2, "Can't initialise COM port\n/dev/ttyS0: the device went away"},
      {"mid-read", 400, "Failed to read ZEL\n/dev/ttyS0: the device went away"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlugWith([](sim::Config&) {});
    std::memset(s.TransferMask, 0xFF, zlink::kImageBytes);
    line_->GoAwayAfter(c.characters);
    std::vector<std::string> boxes;
    OnKeyWait([&](kit::HeadlessTerminal& t) {
      boxes.push_back(ScreenText());
      t.PushKey(kit::kEnter);
    });
    EXPECT_EQ(zlink::ReadPager(s, 0, 0), 0);
    EXPECT_TRUE(zlink::PortGone(s));
    EXPECT_FALSE(line_->IsOpen());
    ASSERT_FALSE(boxes.empty());
    const std::string want = c.shown;
    const std::string first = want.substr(0, want.find('\n')), second = want.substr(want.find('\n') + 1);
    EXPECT_NE(boxes.back().find(first), std::string::npos) << boxes.back();
    EXPECT_NE(boxes.back().find(second), std::string::npos) << boxes.back();
    zlink::ProgressClose(s);
    terminal_.ClearScript();

    // Plugged in again: the next run opens the port and reads.
    OnKeyWait(nullptr);
    std::memset(s.TransferMask, 0, zlink::kImageBytes);
    s.TransferMask[7] = 0xFF;
    EXPECT_EQ(zlink::ReadPager(s, 0, 0), 1);
    EXPECT_FALSE(zlink::PortGone(s));
    EXPECT_TRUE(line_->IsOpen());
    zlink::ProgressClose(s);
  }
}

// A serial port whose driver cannot send a break: told once, naming the device, and no frame goes
// out that the adaptor could never tell apart.
TEST_F(ProtocolTest, APortThatCannotSendABreakIsToldOnceAndSendsNothing) {
  line_->RefuseBreak(true);
  std::vector<std::string> boxes;
  OnKeyWait([&](kit::HeadlessTerminal& t) {
    boxes.push_back(ScreenText());
    t.PushKey(kit::kEnter);
  });
  EXPECT_EQ(zlink::StartLink(s, 0), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Can't initialise COM port"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("/dev/ttyS0: cannot send a break"), std::string::npos) << boxes[0];
  EXPECT_EQ(line_->BytesWritten(), 0);
  EXPECT_FALSE(zlink::PortOpen(s));
  EXPECT_EQ(zlink::LastOpenStatus(s), host::OpenStatus::kNoBreak);
}

TEST_F(ProtocolTest, AFailedBlockReadShowsTheErrorAndLeavesTheMapOpen) {
  PlugWith([](sim::Config& c) { c.faults.pull_after = 40; });
  std::memset(s.TransferMask, 0xFF, zlink::kImageBytes);
  std::string shown;
  OnKeyWait([&](kit::HeadlessTerminal& t) {
    shown = ScreenText();
    t.PushKey(kit::kEnter);
  });
  EXPECT_EQ(zlink::ReadPager(s, 0, 0), 0);
  EXPECT_NE(shown.find("Failed to read ZEL"), std::string::npos) << shown;
  EXPECT_EQ(s.LinkLive, 0);
  EXPECT_TRUE(zlink::ProgressIsOpen(s));
  // The blocks read before the pager went show as read, the one that failed as nothing yet.
  const int read = static_cast<int>(ReadRequests().size());
  ASSERT_GT(read, 10);
  EXPECT_EQ(s.BlockState[read - 1], zlink::kBlockRead);
  EXPECT_EQ(s.BlockState[read], -1);
  zlink::ProgressClose(s);
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

TEST_F(ProtocolTest, ASuccessfulReadLeavesTheLinkLive) {
  std::memset(s.TransferMask, 0, zlink::kImageBytes);
  ASSERT_EQ(zlink::ReadPager(s, 0, 0), 1);
  EXPECT_EQ(s.LinkLive, 1);
  EXPECT_EQ(s.SoftwareId, 0x7B);
  EXPECT_TRUE(zlink::ProgressIsOpen(s));
  zlink::ProgressClose(s);
}

// A transfer never waits for a key, so the map and the insert notice go to the terminal as they
// change.
TEST_F(ProtocolTest, TheMapAndTheInsertNoticeReachTheTerminalWhileTheLinkWorks) {
  PlugWith([](sim::Config& c) { c.faults.no_pager = true; });
  std::string frame;
  int looks = 0;
  OnKeyWait([&](kit::HeadlessTerminal& t) {
    if (++looks < 4) return;
    frame = t.Dump();
    t.PushKey(kit::kEsc);
  });
  EXPECT_EQ(zlink::StartLink(s, 0), 0);
  EXPECT_NE(frame.find("Insert ZEL into adaptor & wait briefly"), std::string::npos) << frame;
  terminal_.ClearScript();
  OnKeyWait(nullptr);

  PlugWith([](sim::Config&) {});
  ClearMask();
  s.TransferMask[7] = 0xFF;
  ASSERT_EQ(zlink::ReadPager(s, 0, 0), 1);
  auto cell = [&](int block) {
    return terminal_.CharAt(screens::kMapTop + 1 + screens::BlockCellRow(block), screens::kMapLeft + 1 + screens::BlockCellCol(block));
  };
  EXPECT_EQ(cell(0), 0xB1);    // read
  EXPECT_EQ(cell(1), 0xB0);    // nothing marked
  EXPECT_EQ(cell(511), 0xB0);
  EXPECT_NE(terminal_.Dump().find("Reading from ZEL"), std::string::npos);
  zlink::ProgressClose(s);
}

}  // namespace
}  // namespace linktest
