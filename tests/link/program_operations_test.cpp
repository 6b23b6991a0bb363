/*
 * Runs the programming operations on a simulated pager and checks what they send, show and leave
 * behind. A test changes bytes of the image (s.PagerImage) or of the pager (pager_), plugs the
 * pager in and calls an operation, which compares the two, asks its questions, writes the
 * differing runs and reads them back. The outcome is taken from the adaptor's log and memory, the
 * captured screens, BlockState and DataEditedFlag. Edits to pager_ and config_ come before
 * PlugPager, so that the adaptor starts with them, and scripted replies come before the operation.
 * Tables that run an operation call Fresh for each case.
 */
#include "link/program_operations.h"

#include <cstring>
#include <functional>

#include "image/field_tables.h"
#include "image/ric_address.h"
#include "link/adaptor_protocol.h"
#include "link/serial_driver.h"
#include "programming_fixture.h"

namespace progtest {
namespace {

using linktest::ReadRequest;

// The run finds no difference and still counts as a success: the edited flag is cleared although
// no byte was written.
TEST_F(ProgramTest, AnImageEqualToThePagerSendsNoWriteAndSucceeds) {
  PlugPager();
  s.DataEditedFlag = 1;
  zlink::ProgramOptionsAndRicFunc(s, 0);
  EXPECT_TRUE(Shown("Programming complete"));
  EXPECT_EQ(Writes(), 0);
  // The block states are ordered, and a block below kBlockWritten has not reached the write step.
  for (std::int16_t state : s.BlockState) ASSERT_LT(state, zlink::kBlockWritten);
  EXPECT_EQ(s.DataEditedFlag, 0);
  EXPECT_EQ(s.LinkLive, 1);
  EXPECT_EQ(Wipes(), 0);
  EXPECT_TRUE(MaskClear());
  ExpectNoWindowLeft();
}

// A changed message memory layout is reported and, after Yes, wiped; a title slot the image gave
// up stays a title slot in the pager, with an empty text, and nothing is wiped.
TEST_F(ProgramTest, MessageMemoryChangesAreReportedAndWiped) {
  constexpr int kSlot = image::ReceiverTitleSlot(1, 0);  // "FIRE ALARM" on both sides
  struct Case {
    const char* name;
    std::function<void(ProgramTest&)> setup;
    const char* report;  // nullptr: no question
  } cases[] = {
      {"boundaries", [](ProgramTest& t) { t.pager_[63] ^= 0x01; }, "Message Memory Boundaries Different"},
      {"to services",
       [](ProgramTest& t) {
         // The image gains a service while the pager has none; the next case sets the bit on the
         // pager alone, which turns the reported direction round.
         image::SetField(t.s, image::ServiceFlagTable[0], 1);
         image::SetField(t.s, image::InfoServicesPresent, 0x0F, 1);
       },
       "Conversion to Information Services"},
      {"from services", [](ProgramTest& t) { t.pager_[image::InfoServicesPresent] |= 0x01; },
       "Conversion from Information Services"},
      {"title given up", [](ProgramTest& t) { t.s.PagerImage[kSlot] = 0; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.setup(*this);
    // Scripted for each case; where the question does not come, the reply stays unused, and the
    // checks below confirm that it was not asked.
    Reply("Continue and Wipe ZEL Message Memory (Yes/No) ?", 'Y');
    PlugPager();
    zlink::ProgramOptionsAndRicFunc(s, 0);
    EXPECT_TRUE(Shown("Programming complete"));
    if (c.report != nullptr) {
      EXPECT_TRUE(Shown(c.report));
      EXPECT_TRUE(Shown("Continue and Wipe ZEL Message Memory"));
      EXPECT_EQ(Wipes(), 1);
    } else {
      EXPECT_FALSE(Shown("Continue and Wipe"));
      EXPECT_EQ(Wipes(), 0);
      // The image has 0 in the slot's first byte, yet the pager keeps 0x60 there, followed by 31
      // zero bytes.
      EXPECT_EQ(adaptor_->At(kSlot), 0x60);
      for (int i = kSlot + 1; i < kSlot + 32; ++i) ASSERT_EQ(adaptor_->At(i), 0) << i;
    }
    ExpectNoWindowLeft();
  }
}

TEST_F(ProgramTest, OneRunPerBlockFromTheFirstToTheLastDifferingByte) {
  pager_[4] ^= 0x11;
  pager_[9] ^= 0x22;
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  // Bytes 4 and 9 differ, both in block 0, so one run covers 4 to 9: 9 - 4 + 1 = 6 bytes, the
  // equal bytes 5 to 8 included. The read-back asks for that same range, not for the whole block.
  EXPECT_EQ(WriteRequests(), (std::vector<ReadRequest>{{4, 6}}));
  EXPECT_EQ(VerifyReads(), (std::vector<ReadRequest>{{4, 6}}));
  EXPECT_EQ(s.BlockState[0], zlink::kBlockVerified);
  for (int i = 0; i < zlink::kImageBytes; ++i) ASSERT_EQ(adaptor_->At(i), s.PagerImage[i]) << i;
  // The second link start announces programme mode again.
  EXPECT_EQ(adaptor_->Texts(), (std::vector<std::string>{"*PROGRAM MODE*", "*PROGRAM MODE*"}));
}

// Byte 9 does not take the write, so block 0 (9 / 16) reads back wrong, while block 48 (768 / 16)
// is still written and verified. One failed block is enough to keep the edited flag set.
TEST_F(ProgramTest, AWriteThatDoesNotStickShowsXAndKeepsTheEditedFlag) {
  pager_[9] ^= 0x22;
  pager_[768] ^= 0x01;
  config_.faults.stuck = {9};
  PlugPager();
  s.DataEditedFlag = 1;
  zlink::ProgramOptionsAndRicFunc(s, 0);
  const std::string screen = ScreenWith("ZEL has failed to program correctly");
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(Cell(screen, 0), 'X');
  EXPECT_EQ(s.BlockState[0], zlink::kBlockFailed);
  EXPECT_EQ(s.BlockState[768 / 16], zlink::kBlockVerified);
  EXPECT_FALSE(Shown("Programming complete"));
  EXPECT_EQ(s.DataEditedFlag, 1);
  EXPECT_EQ(Wipes(), 0);
  ExpectNoWindowLeft();
}

TEST_F(ProgramTest, LanguageMustFitThePagersMask) {
  // The text follows the mask as well as the language: 22 is refused as Hebrew on 7B but with the
  // Latin text on 92. 18 passes on 92, and FF takes each of the three languages tried with it.
  struct Case {
    int language;
    std::uint8_t id;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {18, 0x75, "Mask ID=75h, Not Valid for Cyrillic Language"},
      {30, 0x7B, "Mask ID=7Bh, Not Valid for Cyrillic Language"},
      {22, 0x7B, "Mask ID=7Bh, Not Valid for Hebrew Language"},
      {0, 0x99, "Mask ID=99h, Not Valid for Latin Languages"},
      {0, 0x92, "Mask ID=92h, Not Valid for Latin Languages"},
      {22, 0x92, "Mask ID=92h, Not Valid for Latin Languages"},
      {18, 0x92, nullptr},
      {31, 0x99, nullptr},
      {18, 0xFF, nullptr},
      {22, 0xFF, nullptr},
      {0, 0xFF, nullptr},
  };
  for (const Case& c : cases) {
    // int{} makes the id print as a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << c.language << " " << int{c.id});
    Fresh();
    config_.id = c.id;
    s.PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(c.language);
    PlugPager();
    zlink::ProgramOptionsAndRicFunc(s, 0);
    if (c.refusal != nullptr) {
      EXPECT_TRUE(Shown(c.refusal));
      EXPECT_EQ(Writes(), 0);
    } else {
      EXPECT_TRUE(Shown("Programming complete"));
      EXPECT_EQ(adaptor_->At(image::LanguageCode), c.language);
    }
    ExpectNoWindowLeft();
  }
}

TEST_F(ProgramTest, HardwareOptionsAreReportedOneLineEach) {
  // Both sides are set outright, so the two lines do not depend on the fixture's bytes. Bit 0x40
  // of byte 28 set means 1200, clear 512; bit 0x10 of byte 31 works the other way round, clear
  // meaning Yes.
  s.PagerImage[28] |= 0x40;                                         // BAUD 1200
  pager_[28] = static_cast<std::uint8_t>(pager_[28] & ~0x40);            // the pager at 512
  s.PagerImage[31] = static_cast<std::uint8_t>(s.PagerImage[31] & ~0x10);  // VIBRATE Yes
  pager_[31] |= 0x10;
  PlugPager();
  Reply("Continue (Yes/No) ?", 'Y');
  zlink::ProgramOptionsAndRicFunc(s, 0);
  const std::string screen = ScreenWith("Hardware Based Option(s)");
  EXPECT_NE(screen.find(" BAUD           New=1200       ZEL=512"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" VIBRATE        New=Yes        ZEL=No"), std::string::npos) << screen;
  // An option that is equal on both sides gets no line.
  EXPECT_EQ(screen.find("MEMORY"), std::string::npos);
  EXPECT_TRUE(Shown("Programming complete"));
  EXPECT_EQ(adaptor_->At(28) & 0x40, 0x40);
}

// Any question answered No ends the run before a byte is written or wiped.
TEST_F(ProgramTest, NoToAnyQuestionWritesNothing) {
  struct Case {
    const char* question;
    std::function<void(ProgramTest&)> setup;
    void (*operation)(zlink::Session&, const zlink::Port&);
  } cases[] = {
      {"Intrinsically Safe conflict",
       [](ProgramTest& t) {
         // The Y is needed to get to the conflict question, which the loop then answers N.
         t.s.DefaultDataFlag = 1;
         t.Reply("Is this an Intrinsically Safe ZEL", 'Y');
       },
       zlink::BlockProgram},
      {"Hardware Based Option(s)", [](ProgramTest& t) { t.s.PagerImage[28] ^= 0x40; }, zlink::BlockProgram},
      {"Hardware Based Option(s)", [](ProgramTest& t) { t.s.PagerImage[28] ^= 0x80; }, zlink::ProgramFullPager},
      {"Message Memory Boundaries Different", [](ProgramTest& t) { t.pager_[63] ^= 0x01; },
       zlink::ProgramOptionsAndRicFunc},
      {"RIC & Function Code Message / ZEL Message EEPROM conflict",
       [](ProgramTest& t) {
         const int slot = image::ReceiverTitleSlot(2, 1);
         // A title in the image where the pager has none is what raises this conflict.
         t.pager_[slot] = 0;
         std::memcpy(t.s.PagerImage + slot, "\x60" "WARD\x0D", 6);
       },
       zlink::ProgramOptionsAndRicFunc},
      {"This will corrupt message memory!", [](ProgramTest&) {}, zlink::ProgramFullPager},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    Fresh();
    s.PagerImage[768] ^= 0x01;  // something to write
    c.setup(*this);
    Reply(c.question, 'N');
    PlugPager();
    c.operation(s, 0);
    // Shows that the run got as far as this question; zero writes alone could also come from a run
    // that ended earlier.
    EXPECT_TRUE(Shown(c.question));
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Wipes(), 0);
    ExpectNoWindowLeft();
  }
}

TEST_F(ProgramTest, InformationServicesNeedMask7B) {
  struct Case {
    void (*operation)(zlink::Session&, const zlink::Port&);
    // Only whether it contains ABORTED is compared: block programming adds that line, the other
    // two operations do not.
    const char* text;
  } cases[] = {
      {zlink::BlockProgram, "From Software Mask 7B\n PROGRAMMING ABORTED"},
      {zlink::ProgramOptionsAndRicFunc, "From Software Mask 7B"},
      {zlink::ProgramFullPager, "From Software Mask 7B"},
  };
  for (const Case& c : cases) {
    Fresh();
    // One below 7B, so each of the three operations has to refuse.
    config_.id = 0x7A;
    image::SetField(s, image::ServiceFlagTable[0], 1);  // RIC 2 FC 0 is a service
    image::SetField(s, image::InfoServicesPresent, 0x0F, 1);
    s.PagerImage[768] ^= 0x01;
    std::memset(s.PagerImage + 1024, 0x20, 512);  // as after read Full ZEL
    PlugPager();
    c.operation(s, 0);
    std::string want = "Information Services only available";
    EXPECT_TRUE(Shown(want));
    const std::string screen = ScreenWith(want);
    const bool aborted = screen.find("PROGRAMMING ABORTED") != std::string::npos;
    EXPECT_EQ(aborted, std::strstr(c.text, "ABORTED") != nullptr);
    EXPECT_EQ(Writes(), 0);
    EXPECT_TRUE(MaskClear());
    ExpectNoWindowLeft();
  }
}

// Block programming steps RIC 1 for the next pager and wipes the messages of this one; the
// pager's identity bytes are never written.
TEST_F(ProgramTest, BlockProgramStepsRic1AndWipes) {
  // 2097151 is the top of the range and wraps to 8, 0 stays 0, and 2007663 + 1 falls in the run
  // 2007664 to 2007671, which is stepped over to 2007672.
  struct Case {
    const char* ric;
    const char* next;
  } cases[] = {{"1234567", "1234568"}, {"2097151", "0000008"}, {"0000000", "0000000"}, {"0000008", "0000009"},
               {"2007663", "2007672"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ric);
    Fresh();
    // Filled with a non-zero byte, so that the wipe can be seen at offset 1100.
    for (int i = 1024; i < 1536; ++i) pager_[i] = 0x41;
    pager_[232] = '9';  // this pager's own serial number
    image::EncodeRic(s, 1, c.ric);
    s.DataEditedFlag = 1;
    PlugPager();
    zlink::BlockProgram(s, 0);
    EXPECT_TRUE(Shown(std::string("ZEL RIC1 incremented to:-")));
    EXPECT_TRUE(Shown(std::string("  ") + c.next));
    char ric[8];
    image::DecodeRic(s, 1, ric);
    EXPECT_STREQ(ric, c.next);
    EXPECT_EQ(Wipes(), 1);
    EXPECT_EQ(adaptor_->At(1100), 0);
    EXPECT_EQ(adaptor_->At(232), '9');
    // The image takes over the pager's own byte, so the two agree here without a write.
    EXPECT_EQ(s.PagerImage[232], '9');
    // Comparing values would miss a write that repeats the byte already there, so each offset is
    // checked for having been written at all.
    for (int offset : {200, 222, 223, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239})
      EXPECT_FALSE(adaptor_->WriteCovered(offset)) << offset;
    EXPECT_EQ(s.DataEditedFlag, 0);
    EXPECT_TRUE(MaskClear());
    ExpectNoWindowLeft();
  }
}

// A station's pager: a block that reads back wrong is written again, only that block, as often as
// the retries allow; RIC 1 stays as the image has it.
TEST_F(ProgramTest, AStationPagerWritesAgainOnlyTheBlockThatDidNotVerify) {
  const struct {
    int retries;
    int verified;
    std::vector<ReadRequest> writes;
  } cases[] = {
      {0, 0, {{9, 1}, {768, 1}}},
      {1, 1, {{9, 1}, {768, 1}, {9, 1}}},
      {2, 1, {{9, 1}, {768, 1}, {9, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retries);
    Fresh();
    pager_[9] ^= 0x22;
    pager_[768] ^= 0x01;
    // The first write of byte 9 fails to take and the second one does. Without retries the run
    // ends unverified; with one, {9, 1} is sent again and block 48, already verified, is not. A
    // second allowed retry goes unused.
    config_.faults.stuck_once = {9};
    PlugPager();
    EXPECT_EQ(zlink::ProgramStationPager(s, 0, c.retries), c.verified);
    EXPECT_EQ(WriteRequests(), c.writes);
    EXPECT_EQ(s.BlockState[768 / 16], zlink::kBlockVerified);
    EXPECT_EQ(Shown("ZEL has failed to program correctly"), c.verified == 0);
    EXPECT_EQ(Shown("Programming complete"), c.verified == 1);
    // The result doubles as the expected number of wipes: messages are wiped after a verified run
    // and kept after a failed one.
    EXPECT_EQ(Wipes(), c.verified);
    char ric[8];
    image::DecodeRic(s, 1, ric);
    EXPECT_STREQ(ric, "1234567");
  }
}

// The step of a batch's RIC 1 at each edge: the two runs the options editor refuses are stepped
// over, and the top of the range wraps to the lowest address.
TEST(NextBatchRic, StepsOverTheRefusedRunsAndWrapsAtTheTop) {
  // The runs stepped over are 2007664 to 2007671 and 2045056 to 2045063, eight addresses each. A
  // value inside a run goes to the first address after it (2007670 gives 2007672), a value past
  // the top, such as 3999999, gives 8 like the top itself, and 0 stays 0.
  const struct {
    long ric, next;
  } cases[] = {
      {0, 0},             {8, 9},             {11501, 11502},     {2007662, 2007663}, {2007663, 2007672},
      {2007664, 2007672}, {2007670, 2007672}, {2007671, 2007672}, {2045054, 2045055}, {2045055, 2045064},
      {2045056, 2045064}, {2045063, 2045064}, {2097150, 2097151}, {2097151, 8},       {3999999, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(zlink::NextBatchRic(c.ric), c.next) << c.ric;
}

// The state of the port when the command comes decides: one never opened and one whose last open
// failed both get the error and no wipe.
TEST_F(ProgramTest, WipeMessagesNeedsAnOpenPort) {
  enum class Port { kNeverOpened, kLastOpenFailed, kOpen };
  struct Case {
    Port port;
    const char* shown;
    int wipes;
  } cases[] = {{Port::kNeverOpened, "Can't initialise COM port", 0},
               {Port::kLastOpenFailed, "Can't initialise COM port", 0},
               {Port::kOpen, "Messages Cleared", 1}};
  for (const Case& c : cases) {
    Fresh();
    PlugPager();
    if (c.port != Port::kNeverOpened) {
      // Done for kLastOpenFailed too, so that the failed open follows a good one and the earlier
      // success must not count.
      ASSERT_EQ(zlink::SerialOpen(s, 0, zlink::kLinkBaud, zlink::kLcr8N2Break), 1);
    }
    if (c.port == Port::kLastOpenFailed) {
      line_->FailOpen(host::OpenStatus::kMissing);
      ASSERT_EQ(zlink::SerialOpen(s, 0, zlink::kLinkBaud, zlink::kLcr8N2Break), 0);
    }
    zlink::WipeMessagesCommand(s);
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_FALSE(Shown(c.port == Port::kOpen ? "Can't initialise" : "Messages Cleared"));
    EXPECT_EQ(Wipes(), c.wipes);
    EXPECT_EQ(zlink::ProgressIsOpen(s), false);
    EXPECT_EQ(kit::ActiveWindow(), 0);
  }
}

// A pager pulled out while its blocks are written: every block written shows "X", the image is
// as it was and still counts as edited.
TEST_F(ProgramTest, APagerPulledMidWriteLeavesFailedBlocksAndTheImage) {
  // Bytes 768 to 791 fill block 48 and half of block 49, and 840 lies in block 52, so three blocks
  // have something to write.
  for (int i = 768; i < 792; ++i) s.PagerImage[i] ^= 0x01;
  s.PagerImage[840] ^= 0x01;
  s.DataEditedFlag = 1;
  // Kept because the second run, after Fresh, has to start from the same image as the first.
  const std::vector<std::uint8_t> before(s.PagerImage, s.PagerImage + zlink::kImageBytes);
  // Count the frames up to the first Write with a pager that stays in.
  const sim::Eeprom pager = pager_;
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  // The first run measures where the first Write falls among the completed frames. Image and pager
  // are the same the second time, so the count holds there too.
  long first_write = 0;
  for (const sim::FrameRecord& r : adaptor_->Log()) {
    if (r.direction != sim::Direction::kToAdaptor || r.status != sim::FrameStatus::kDone) continue;
    // Counted before the check, so the Write itself is included: with five frames ahead of it the
    // count would be 6, and the pager would go after frame 6.
    ++first_write;
    if (r.letter == sim::kWriteLetter) break;
  }
  Fresh();
  std::memcpy(s.PagerImage, before.data(), before.size());
  s.DataEditedFlag = 1;
  pager_ = pager;
  config_.faults.pull_after = first_write;  // the first Write goes in, then the pager is gone
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  EXPECT_TRUE(Shown("ZEL has failed to program correctly"));
  int failed = 0;
  for (int k = 0; k < zlink::kBlockCount; ++k) {
    // Even the block whose Write was carried out is not verified, since the pager is gone before
    // its read-back.
    EXPECT_NE(s.BlockState[k], zlink::kBlockVerified) << k;
    if (s.BlockState[k] == zlink::kBlockFailed) ++failed;
  }
  EXPECT_EQ(failed, 3);  // 768, 784 and 840
  EXPECT_EQ(std::memcmp(s.PagerImage, before.data(), before.size()), 0);
  EXPECT_EQ(s.DataEditedFlag, 1);
  EXPECT_EQ(Wipes(), 0);
  ExpectNoWindowLeft();
}

}  // namespace
}  // namespace progtest
