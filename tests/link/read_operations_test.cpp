/*
 * Runs each read operation against the simulated pager and checks, byte by byte, which parts of
 * the image it may change. The image is filled with 0x55 beforehand, so a byte still at 0x55 was
 * left alone and one equal to pager_ was taken. A test edits pager_ and the session first, then
 * plugs the pager, runs one read and compares ranges. Some tests also check the Read frames, since
 * bytes fetched and then dropped leave no trace in the image.
 */
#include "link/read_operations.h"

#include <cstring>

#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link_fixture.h"

namespace linktest {
namespace {

// Title slots are 32 bytes apart, four to a RIC, so RIC 2 starts 128 bytes on and its FC 1 lies at
// 1696.
constexpr int kSlot0 = 1536;  // RIC 1 FC 0
constexpr int kSlot1 = 1568;  // RIC 1 FC 1
constexpr int kSlot2 = 1600;  // RIC 1 FC 2
constexpr int kSlot3 = 1632;  // RIC 1 FC 3
constexpr int kSlotRic2Fc1 = 1536 + 128 + 32;

class ReadOperationTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    pager_ = sim::PlausiblePager();
    std::memset(s.PagerImage, 0x55, zlink::kImageBytes);
  }
  // The small flag sets only the simulator's behaviour; a 2 KB test must also load pager_ with
  // small contents before calling this.
  void PlugPager(std::uint8_t id = 0x7B, bool small = false) {
    sim::Config config;
    config.require_break = true;
    config.id = id;
    config.small = small;
    Plug(config, pager_);
  }
  void Put(int offset, const char* bytes, int n) { std::memcpy(pager_.data() + offset, bytes, n); }
  // Image bytes first..last equal the pager's (or all equal value when value >= 0).
  ::testing::AssertionResult Range(int first, int last, int value = -1) const {
    for (int i = first; i <= last; ++i) {
      const int want = value >= 0 ? value : pager_[i];
      if (s.PagerImage[i] != want) {
        return ::testing::AssertionFailure() << "image[" << i << "] = " << int{s.PagerImage[i]} << ", want " << want;
      }
    }
    return ::testing::AssertionSuccess();
  }
  void ExpectNoWindowLeft() {
    EXPECT_EQ(kit::ActiveWindow(), 0);
    EXPECT_FALSE(zlink::ProgressIsOpen(s));
  }
  sim::Eeprom pager_;
};

TEST_F(ReadOperationTest, RicFuncTakesTitlesUpToTheirEndAndDropsTitlesThePagerLacks) {
  // The literal is split because \x60ABC would be read as one long hex escape. The 0x0D at offset
  // 4 ends the title, so five bytes are taken and wxyz must not reach the image.
  Put(kSlot0, "\x60" "ABC\x0D" "wxyz", 9);
  pager_[kSlot1] = 0x00;
  pager_[kSlot2] = 0x60;
  // No 0x0D occurs in this slot, so the copy stops by length: offsets 0 to 30 are taken and offset
  // 31 keeps its filler.
  std::memset(pager_.data() + kSlot2 + 1, 'Q', 31);  // 31 bytes without an end, then one more
  std::memset(pager_.data() + kSlot3, 0, 32);
  // The image has a title here and the pager none, so the first byte alone becomes 0x00. Slot 3 is
  // 0x55 in the image and zero in the pager, and nothing in it changes.
  s.PagerImage[kSlot1] = 0x60;
  s.PagerImage[65] = 0x50;
  pager_[65] = 0xFF;
  PlugPager();
  zlink::ReadRicFunc(s, 0);
  EXPECT_TRUE(Range(kSlot0, kSlot0 + 4));
  EXPECT_TRUE(Range(kSlot0 + 5, kSlot0 + 31, 0x55));
  EXPECT_EQ(s.PagerImage[kSlot1], 0x00);
  EXPECT_TRUE(Range(kSlot1 + 1, kSlot1 + 31, 0x55));
  EXPECT_TRUE(Range(kSlot2, kSlot2 + 30));
  EXPECT_EQ(s.PagerImage[kSlot2 + 31], 0x55);  // no end added
  EXPECT_TRUE(Range(kSlot3, kSlot3 + 31, 0x55));
  // RIC digits and service bytes taken; byte 65 and the options are the image's own.
  EXPECT_TRUE(Range(16, 27));
  EXPECT_TRUE(Range(992, 1007));
  EXPECT_EQ(s.PagerImage[65], 0x50);
  EXPECT_TRUE(Range(0, 13, 0x55));
  EXPECT_TRUE(Range(28, 31, 0x55));
  EXPECT_EQ(s.DataEditedFlag, 0);
  ExpectNoWindowLeft();
}

// The service area is taken when the image is an 8 KB pager's with services, and only if the
// read got there.
TEST_F(ReadOperationTest, RicFuncTakesTheServiceAreaOnlyWhenItWasRead) {
  // Each row after the first breaks one condition: no services, an image byte 65 below 0x40, or a
  // pager whose read ends at 2048.
  struct Case {
    std::uint8_t image65;
    std::uint8_t services;
    bool small;
    bool taken;
  } cases[] = {{0x50, 0x03, false, true},
               {0x50, 0x00, false, false},
               {0x3F, 0x03, false, false},
               {0x50, 0x03, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.image65} << " " << int{c.services} << " " << c.small);
    pager_ = c.small ? sim::PlausibleSmallPager() : sim::PlausiblePager();
    pager_[994] = c.services;
    // Each byte is the low byte of its own offset, 0x20 at 7968 (0x1F20), so a shifted copy would
    // not match.
    for (int i = 7968; i < 8192; ++i) pager_[i] = static_cast<std::uint8_t>(i);
    std::memset(s.PagerImage, 0x55, zlink::kImageBytes);
    std::memset(s.ReadBuffer + 7968, 0xEE, 8192 - 7968);  // stale from an earlier read
    s.PagerImage[65] = c.image65;
    PlugPager(0x7B, c.small);
    zlink::ReadRicFunc(s, 0);
    // The filler would give 5 here, neither 3 nor 0, so this proves byte 994 was taken even where
    // the service area is not.
    EXPECT_EQ(s.PagerImage[994] & 0x0F, c.services);
    EXPECT_TRUE(c.taken ? Range(7968, 8191) : Range(7968, 8191, 0x55));
  }
}

TEST_F(ReadOperationTest, OptionsLeaveTheTitlesAlone) {
  // A real title in the pager makes a stray copy show up against the filler.
  Put(kSlotRic2Fc1, "\x60" "TITLE\x0D", 7);
  PlugPager();
  zlink::ReadOptions(s, 0);
  EXPECT_TRUE(Range(1536, 2047, 0x55));
  EXPECT_TRUE(Range(0, 15));
  EXPECT_TRUE(Range(16, 27, 0x55));
  EXPECT_TRUE(Range(28, 31));
  EXPECT_TRUE(Range(65, 65));
  EXPECT_TRUE(Range(221, 221));
  EXPECT_TRUE(Range(768, 791));
  EXPECT_TRUE(Range(840, 863));
  EXPECT_TRUE(Range(230, 239));  // identity bytes: every read
  EXPECT_TRUE(Range(992, 1007, 0x55));
  ExpectNoWindowLeft();
}

TEST_F(ReadOperationTest, AllButMessagesNeverTouchesTheMessageMemory) {
  for (int i = 1024; i < 1536; ++i) pager_[i] = 0x11;
  for (int i = 2048; i < 7968; ++i) pager_[i] = 0x22;
  PlugPager();
  zlink::ReadAllButMessages(s, 0);
  EXPECT_TRUE(Range(0, 1023));
  EXPECT_TRUE(Range(1024, 1535, 0x55));
  EXPECT_TRUE(Range(1536, 2047));
  EXPECT_TRUE(Range(2048, 7967, 0x55));
  EXPECT_TRUE(Range(7968, 8191));
  for (const ReadRequest& r : ReadRequests()) {
    // A block counts as soon as it overlaps a message area: offset 1008 with 16 bytes ends at 1024
    // and passes, while offset 1020 with 16 bytes would fail.
    const bool in_messages = (r.offset < 1536 && r.offset + r.count > 1024) || (r.offset < 7968 && r.offset + r.count > 2048);
    EXPECT_FALSE(in_messages) << r;
  }
}

// Pagers before 0x7B have no information services: the low four bits of byte 994 are cleared.
TEST_F(ReadOperationTest, EditableDataAppliesTheServiceRuleBySoftwareId) {
  struct Case {
    std::uint8_t id;
    std::uint8_t expected994;
  } cases[] = {{0x7A, 0x50}, {0x74, 0x50}, {0x7B, 0x5A}, {0xFF, 0x5A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.id});
    pager_[65] = 0x40;
    pager_[994] = 0x5A;
    Put(kSlot0, "\x60" "FIRE\x0D", 6);
    // Refilled for each case, or bytes taken in the previous one could satisfy the checks.
    std::memset(s.PagerImage, 0x55, zlink::kImageBytes);
    PlugPager(c.id);
    zlink::ReadEditableData(s, 0);
    EXPECT_EQ(s.PagerImage[994], c.expected994);
    EXPECT_EQ(s.SoftwareId, c.id);
    EXPECT_TRUE(Range(0, 31));
    EXPECT_TRUE(Range(65, 65));
    // Expected for all four ids, even where the low bits of byte 994 are cleared.
    EXPECT_TRUE(Range(7968, 8191));
    EXPECT_TRUE(Range(kSlot0, kSlot0 + 5));
    EXPECT_TRUE(Range(kSlot0 + 6, kSlot0 + 31, 0x55));
    EXPECT_TRUE(Range(1008, 1535, 0x55));
    ExpectNoWindowLeft();
  }
}

TEST_F(ReadOperationTest, FullReadOfA2KbPagerKeepsTheImageAbove2048) {
  pager_ = sim::PlausibleSmallPager();
  PlugPager(0x7B, true);
  zlink::ReadFullPager(s, 0);
  EXPECT_TRUE(Range(0, 2047));
  EXPECT_TRUE(Range(2048, 8191, 0x55));
  for (const ReadRequest& r : ReadRequests()) EXPECT_LT(r.offset, 2048) << r;
}

TEST_F(ReadOperationTest, FullReadTakesEveryByteAndFollowsTheLanguage) {
  pager_[221] = 18;  // Russian: the Cyrillic character set
  s.DefaultDataFlag = 1;
  PlugPager();
  zlink::ReadFullPager(s, 0);
  EXPECT_TRUE(Range(0, 8191));
  EXPECT_EQ(s.DefaultDataFlag, 0);
  EXPECT_EQ(s.CharacterSetState, 1);
  EXPECT_EQ(s.LinkLive, 1);
  // 8192 / 16 = 512: byte 65 and the identity bytes fall inside whole blocks and cost no extra
  // frames.
  EXPECT_EQ(static_cast<int>(ReadRequests().size()), 512);
  for (int i = 0; i < zlink::kImageBytes; ++i) ASSERT_EQ(s.TransferMask[i], 0) << i;
  ExpectNoWindowLeft();
}

// A read that fails leaves the image, its flags and the character set as they were.
TEST_F(ReadOperationTest, FailedReadsLeaveTheImageUnchanged) {
  struct Case {
    const char* name;
    std::function<void(sim::Config&)> fault;
    const char* shown;
  } cases[] = {
      {"pulled", [](sim::Config& c) { c.faults.pull_after = 100; }, "Failed to read ZEL"},
      {"no pager", [](sim::Config& c) { c.faults.no_pager = true; }, "Insert ZEL into adaptor"},
      {"wrong id", [](sim::Config& c) { c.id = 0x88; }, "Pager Software ID=88h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(s.PagerImage, 0x55, zlink::kImageBytes);
    // Differs from the pager's 18, so a language taken from a failed read would show here and in
    // the character set.
    s.PagerImage[221] = 0;
    s.DefaultDataFlag = 1;
    sim::Config config;
    config.require_break = true;
    c.fault(config);
    pager_[221] = 18;
    Plug(config, pager_);
    std::string shown;
    OnKeyWait([&](kit::HeadlessTerminal& t) {
      if (shown.empty() && ScreenText().find(c.shown) != std::string::npos) shown = c.shown;
      // Space answers windows until the expected text has been seen; from then on Esc ends the
      // wait for a pager, which would otherwise go on.
      t.PushKey(shown.empty() ? kit::kSpace : kit::kEsc);
    });
    zlink::ReadFullPager(s, 0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(Range(0, 220, 0x55));
    EXPECT_EQ(s.PagerImage[221], 0);
    EXPECT_TRUE(Range(222, 8191, 0x55));
    EXPECT_EQ(s.DefaultDataFlag, 1);
    EXPECT_EQ(s.CharacterSetState, 0);
    EXPECT_EQ(s.LinkLive, 0);
    ExpectNoWindowLeft();
    terminal_.ClearScript();
  }
}

TEST_F(ReadOperationTest, KeepingTheEditsEndsTheReadBeforeAnyWindowOrFrame) {
  PlugPager();
  s.DataEditedFlag = 1;
  bool asked = false;
  OnKeyWait([&](kit::HeadlessTerminal& t) {
    // Overwritten at each key wait, so a different window after the question would turn it false.
    asked = ScreenText().find("Lose Changes ?") != std::string::npos;
    t.PushKey(kit::KeyForChar('N'));
  });
  zlink::ReadOptions(s, 0);
  EXPECT_TRUE(asked);
  // No frame and no port opening: the question comes before the link is touched, so refusing
  // leaves nothing to undo.
  EXPECT_EQ(adaptor_->FramesReceived(), 0);
  EXPECT_EQ(line_->Opens(), 0);
  EXPECT_EQ(s.DataEditedFlag, 1);
  for (int i = 0; i < zlink::kImageBytes; ++i) ASSERT_EQ(s.PagerImage[i], 0x55) << i;
  ExpectNoWindowLeft();
}

}  // namespace
}  // namespace linktest
