// The RIC function editor on the headless terminal: its layout with and without the information
// services, the lists its toggles offer, the rebuilt row of a decode type changed to or from "S",
// what its closing writes into the image and when it counts as an edit.
#include <cstring>
#include <string>
#include <vector>

#include "image/pager_image.h"
#include "tests/editors/editors_fixture.h"
#include "ui/colour_table.h"

namespace editors_test {
namespace {


constexpr int kDecodeCol = 24, kBeepCol = 30, kMaxLengthCol = 36, kTitleCol = 43, kEnableCol = 70;

// Window row of RIC r, function code f.
constexpr int RowOf(int ric, int fc) { return 4 * (ric - 1) + fc + 2; }

// Makes RIC r, FC f (r >= 2) carry an information service, as a pager read stores it.
void SetServiceRow(int ric, int fc, std::uint8_t maxLength) {
  const int s = 4 * (ric - 2) + fc;
  S().PagerImage[16 + ric - 1] |= static_cast<std::uint8_t>(3 << (2 * fc));
  S().PagerImage[994 + (s + 4) / 8] |= static_cast<std::uint8_t>(1 << ((s + 4) % 8));
  S().PagerImage[994] |= 0x01;
  S().PagerImage[996 + s] = maxLength;
}

using RicEditorTest = EditorTest;

TEST_F(RicEditorTest, LayoutWithServicesOpensOnTheFirstDecodeToggle) {
  EXPECT_EQ(RunRic({{kit::kEsc}}), kit::kCtrlEnter);
  const Snapshot& s = Wait(0);
  EXPECT_EQ(At(s, 0, 20, 56), " Decode  Beep  Service  Receiver Stored Message  Service") << s.Dump();
  EXPECT_EQ(At(s, 1, 20, 56), "Function Type  Max Len  **>Information Title<**  Enable ");
  EXPECT_EQ(At(s, 2, 0, 22), "RIC 1 Function Code 0 ");
  EXPECT_EQ(At(s, 3, 0, 22), "      Function Code 1 ");
  EXPECT_EQ(At(s, 14, 0, 22), "RIC 4 Function Code 0 ");
  // Defaults: N T T A, beeps 1-4; the toggle shows its value in the edited-field colour.
  EXPECT_EQ(At(s, 2, kDecodeCol, 2), "N ");
  EXPECT_EQ(AttrAt(s, 2, kDecodeCol), ui::Attr(ui::kFieldEdited));
  EXPECT_EQ(At(s, 3, kDecodeCol, 2), "T ");
  EXPECT_EQ(AttrAt(s, 3, kDecodeCol), ui::Attr(ui::kFormField));
  EXPECT_EQ(At(s, 5, kDecodeCol, 2), "A ");
  EXPECT_EQ(At(s, 5, kBeepCol, 3), " 4 ");
  EXPECT_EQ(At(s, 2, kTitleCol, 24), std::string(24, ' '));
  EXPECT_EQ(AttrAt(s, 2, kTitleCol), ui::Attr(ui::kFormField));
  EXPECT_EQ(At(s, 19, 28, 20), " Spacebar to Toggle ");
  EXPECT_EQ(AttrAt(s, 19, 28), ui::Attr(ui::kEditorStatus));
  EXPECT_EQ(static_cast<std::uint8_t>(At(s, 19, 0, 1)[0]), 0xC4);  // the separator line
  const std::string keys1 = " Esc:Exit   F1:Help     F2:Read ZEL  F3:Load File  F4:Save File";
  const std::string keys2 = " F5:Print   F6:Program                             F10:Dos Shell";
  EXPECT_EQ(At(s, 20, 0, static_cast<int>(keys1.size())), keys1);
  EXPECT_EQ(At(s, 21, 0, static_cast<int>(keys2.size())), keys2);
  EXPECT_EQ(AttrAt(s, 20, 1), ui::Attr(ui::kBackdropText));
}

TEST_F(RicEditorTest, SmallMemoryHasNoServiceColumnsAndLeavingClearsEveryServiceFlag) {
  S().PagerImage[image::MemoryByte] = 0x3F;
  SetServiceRow(2, 1, 6);
  S().PagerImage[995] = 0xFF;
  EXPECT_EQ(RunRic({{kit::kEsc}}), kit::kCtrlEnter);
  const Snapshot& s = Wait(0);
  EXPECT_EQ(At(s, 0, 21, 56), " Decode  Beep                                           ") << s.Dump();
  EXPECT_EQ(At(s, 1, 21, 56), "Function Type           Receiver Stored Message         ");
  EXPECT_EQ(At(s, RowOf(2, 1), kDecodeCol, 2), "A ");  // a service row shows as what it is stored as
  EXPECT_FALSE(s.Shows("**>"));
  EXPECT_EQ(S().PagerImage[994], 0);
  EXPECT_EQ(S().PagerImage[995], 0);
  EXPECT_EQ(S().PagerImage[image::MemoryByte], 0x3F);
}

// The values a list field offers, space bar after space bar.
struct ToggleCase {
  const char* name;
  bool smallMemory;
  Keys to;                           // from the first decode field to the field
  int row, col, width;
  std::vector<std::string> shown;    // after each space bar
};

class RicToggleTest : public EditorTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(RicToggleTest, OffersTheListOfTheField) {
  const ToggleCase& c = GetParam();
  if (c.smallMemory) S().PagerImage[image::MemoryByte] = 0x3F;
  std::vector<Keys> steps{c.to};
  for (std::size_t i = 0; i < c.shown.size(); ++i) steps.push_back({kit::kSpace});
  steps.push_back({kit::kEsc});
  RunRic(steps);
  for (std::size_t i = 0; i < c.shown.size(); ++i)
    EXPECT_EQ(At(Wait(static_cast<int>(i) + 2), c.row, c.col, c.width), c.shown[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RicToggleTest,
    ::testing::Values(
        ToggleCase{"Ric1Fc0OnlyNAndA", false, {kit::kHome}, RowOf(1, 0), kDecodeCol, 2, {"A ", "N ", "A "}},
        ToggleCase{"Ric1Fc1NoService", false, {kit::kDown}, RowOf(1, 1), kDecodeCol, 2, {"N ", "A ", "D ", "T "}},
        ToggleCase{"Ric2Fc1WithService", false, Repeat(kit::kDown, 5), RowOf(2, 1), kDecodeCol, 2,
                   {"N ", "A ", "S ", "D ", "T "}},
        ToggleCase{"Ric2Fc1SmallMemory", true, Repeat(kit::kDown, 5), RowOf(2, 1), kDecodeCol, 2,
                   {"N ", "A ", "D ", "T "}},
        ToggleCase{"BeepWrapsAfterFifteen", false, {kit::kTab}, RowOf(1, 0), kBeepCol, 3,
                   {" 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 ", " 9 ", "10 ", "11 ", "12 ", "13 ", "14 ",
                    "15 ", " 0 ", " 1 "}}),
    [](const ::testing::TestParamInfo<ToggleCase>& tpi) { return std::string(tpi.param.name); });

// A decode type changed to or from "S": the row is built again and the cursor comes back to it.
struct RedisplayCase {
  const char* name;
  bool startAsService;
  int spaces;          // on RIC 2 FC 1's decode field
  Keys leave;          // the key that leaves it
  std::string decode;  // shown afterwards
  bool serviceRow;
  int cursorCol;       // where the repeated key takes the cursor on that row
};

class RicRedisplayTest : public EditorTest, public ::testing::WithParamInterface<RedisplayCase> {};

TEST_P(RicRedisplayTest, RebuildsTheRowAndComesBackToIt) {
  const RedisplayCase& c = GetParam();
  if (c.startAsService) SetServiceRow(2, 1, 6);
  EXPECT_EQ(RunRic({Repeat(kit::kDown, 5), Repeat(kit::kSpace, c.spaces), c.leave, {kit::kEsc}}), kit::kCtrlEnter);
  ASSERT_EQ(waits_.size(), 4u);
  const Snapshot& s = Wait(3);
  const int row = RowOf(2, 1);
  EXPECT_EQ(At(s, row, kDecodeCol, 2), c.decode) << s.Dump();
  if (c.serviceRow) {
    EXPECT_EQ(At(s, row, kMaxLengthCol, 4), c.startAsService ? "180 " : " 90 ");
    EXPECT_EQ(At(s, row, kTitleCol, 24), "**> " + std::string(16, ' ') + " <**");
    EXPECT_EQ(At(s, row, kEnableCol, 4), "Yes ");
  } else {
    EXPECT_EQ(At(s, row, kMaxLengthCol, 4), "    ");
    EXPECT_EQ(At(s, row, kTitleCol, 24), std::string(24, ' '));
    EXPECT_EQ(At(s, row, kEnableCol, 4), "    ");
  }
  EXPECT_EQ(At(s, row, kTitleCol, 1) == "*", c.serviceRow);
  // The toggle of the field the repeated key reaches is running there.
  EXPECT_EQ(AttrAt(s, row, c.cursorCol), ui::Attr(ui::kFieldEdited)) << s.Dump();
  EXPECT_EQ(At(s, 19, 28, 20), " Spacebar to Toggle ");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RicRedisplayTest,
    ::testing::Values(RedisplayCase{"ToServiceWithTab", false, 3, {kit::kTab}, "S ", true, kBeepCol},
                      RedisplayCase{"ToServiceWithRight", false, 3, {kit::kRight}, "S ", true, kBeepCol},
                      // Shift+Tab leaves for the title of the row above, which has no toggle: the
                      // form-ending Ctrl+Enter ends no toggle run, and the cursor stays on the
                      // changed row's decode field.
                      RedisplayCase{"ToServiceWithShiftTab", false, 3, {kit::kShiftTab}, "S ", true, kDecodeCol},
                      RedisplayCase{"FromServiceWithTab", true, 1, {kit::kTab}, "D ", false, kBeepCol}),
    [](const ::testing::TestParamInfo<RedisplayCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(RicEditorTest, ServiceChosenOnScreenIsStoredWithItsFlagsAndTitle) {
  EXPECT_EQ(RunRic({Repeat(kit::kDown, 5), Repeat(kit::kSpace, 3), {kit::kTab},
                    // beep, then the maximum length " 90" -> "180", then the information title
                    Keys{kit::kTab, kit::kSpace}, Then({kit::kTab}, Typed("NEWS DESK")), {kit::kEsc}}),
            kit::kCtrlEnter);
  EXPECT_EQ((S().PagerImage[17] >> 2) & 3, 3);             // stored as "A"
  EXPECT_EQ(S().PagerImage[994] & 0x0F, 1);                // InfoServicesPresent
  EXPECT_EQ(S().PagerImage[994] & 0x20, 0x20);             // the service flag of service 1
  EXPECT_EQ(S().PagerImage[997], 6);                       // "180"
  const std::uint8_t slot[16] = {'N', 'E', 'W', 'S', ' ', 'D', 'E', 'S', 'K', 0x0D, ' ', ' ', ' ', ' ', ' ', ' '};
  EXPECT_EQ(std::memcmp(S().PagerImage + image::ServiceTitleSlot(2, 1), slot, 16), 0);
  EXPECT_EQ(S().DataEditedFlag, 1);
}

// DataEditedFlag follows ImageChecksum: what it cannot see is no edit.
struct ChecksumCase {
  const char* name;
  std::vector<Keys> steps;
  int edited;
};

class RicChecksumTest : public EditorTest, public ::testing::WithParamInterface<ChecksumCase> {};

TEST_P(RicChecksumTest, SetsTheEditFlagWhenTheChecksumMoved) {
  const ChecksumCase& c = GetParam();
  RunRic(c.steps);
  EXPECT_EQ(S().DataEditedFlag, c.edited);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RicChecksumTest,
    ::testing::Values(ChecksumCase{"NothingChanged", {{kit::kEsc}}, 0},
                      ChecksumCase{"OneBeepUp", {{kit::kTab}, {kit::kSpace}, {kit::kEsc}}, 1},
                      // RIC 1 FC 0 beep 1 -> 2 and RIC 2 FC 0 beep 1 -> 0 leave the sum as it was.
                      ChecksumCase{"TwoChangesCancelling",
                                   {{kit::kTab}, {kit::kSpace}, Repeat(kit::kDown, 4), Repeat(kit::kSpace, 15),
                                    {kit::kEsc}},
                                   0}),
    [](const ::testing::TestParamInfo<ChecksumCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(RicEditorTest, TitlesAreStoredWithTheirMarkAndEnd) {
  EXPECT_EQ(RunRic({Then({kit::kTab, kit::kTab}, Typed("Fire Crew")), {kit::kEsc}}), kit::kCtrlEnter);
  const int slot = image::ReceiverTitleSlot(1, 0);
  EXPECT_EQ(S().PagerImage[slot], 0x60);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(S().PagerImage + slot + 1), 9), "Fire Crew");
  EXPECT_EQ(S().PagerImage[slot + 10], 0x0D);
  for (int i = 11; i < 32; ++i) EXPECT_EQ(S().PagerImage[slot + i], 0) << i;
  EXPECT_EQ(S().ReceiverTitleCount, 1);
}

// Titles a pager holds longer than the field (31 characters) or without their 0x0D.
TEST_F(RicEditorTest, ALongTitleLeftAsShownKeepsItsWholeTextAndAnEditedOneIsWhatWasShown) {
  const std::string whole = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";  // 31 characters, no 0x0D
  for (int fc = 0; fc < 2; ++fc) {
    const int slot = image::ReceiverTitleSlot(1, fc);
    S().PagerImage[slot] = 0x60;
    std::memcpy(S().PagerImage + slot + 1, whole.data(), 31);
  }
  RunRic({Then({kit::kTab, kit::kTab, kit::kDown}, Typed("x")), {kit::kEsc}});
  const Snapshot& s = Wait(0);
  EXPECT_EQ(At(s, RowOf(1, 0), kTitleCol, 24), whole.substr(0, 24)) << s.Dump();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(S().PagerImage + image::ReceiverTitleSlot(1, 0) + 1), 31), whole);
  const int edited = image::ReceiverTitleSlot(1, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(S().PagerImage + edited + 1), 24), "x" + whole.substr(1, 23));
  EXPECT_EQ(S().PagerImage[edited + 25], 0x0D);
  EXPECT_EQ(S().PagerImage[edited + 26], 0);
}

TEST_F(RicEditorTest, AServiceLengthOutsideItsListShowsTheShortestOne) {
  SetServiceRow(3, 2, 20);
  RunRic({{kit::kEsc}});
  EXPECT_EQ(At(Wait(0), RowOf(3, 2), kMaxLengthCol, 4), " 90 ") << Wait(0).Dump();
  EXPECT_EQ(S().PagerImage[996 + 6], 3);
}

}  // namespace
}  // namespace editors_test

namespace editors_test {
namespace {

// RIC 2 FC 1 made a service on screen and the form left at once, before it is rebuilt in the
// service layout: every way out stores the " 90" the rebuilt form would have shown, not the code
// 0 that has no name.
struct ClosingKey {
  const char* name;
  kit::Key key;
};

class RicLeftBeforeRebuildTest : public RicEditorTest, public ::testing::WithParamInterface<ClosingKey> {};

TEST_P(RicLeftBeforeRebuildTest, StoresTheShortestLengthOfTheNewServiceRow) {
  ASSERT_EQ(S().PagerImage[997], 0);  // the start-up image's length of service 1: a code without a name
  RunRic({Repeat(kit::kDown, 5), Then(Repeat(kit::kSpace, 3), {GetParam().key}), {kit::kEsc}});
  EXPECT_EQ(S().PagerImage[994] & 0x20, 0x20);  // RIC 2 FC 1 carries its service
  EXPECT_EQ(S().PagerImage[997], 3);            // " 90"
  EXPECT_EQ(S().DataEditedFlag, 1);
}

INSTANTIATE_TEST_SUITE_P(ClosingKeys, RicLeftBeforeRebuildTest,
                         ::testing::Values(ClosingKey{"F2", kit::kF2}, ClosingKey{"F3", kit::kF3},
                                           ClosingKey{"F4", kit::kF4}, ClosingKey{"F5", kit::kF5},
                                           ClosingKey{"F6", kit::kF6}, ClosingKey{"F10", kit::kF10},
                                           ClosingKey{"AltF10", kit::kAltF10}, ClosingKey{"Esc", kit::kEsc},
                                           ClosingKey{"CtrlEnter", kit::kCtrlEnter}),
                         [](const ::testing::TestParamInfo<ClosingKey>& tpi) { return std::string(tpi.param.name); });

// Service lengths a pager holds outside the list are shown and stored as " 90", but only opening
// and closing the editor is no edit of the user's; a real edit beside them still is one.
struct NamelessLengthCase {
  const char* name;
  std::vector<Keys> steps;
  int edited;
};

class RicNamelessLengthTest : public RicEditorTest, public ::testing::WithParamInterface<NamelessLengthCase> {};

TEST_P(RicNamelessLengthTest, IsNormalisedAndCountsAsAnEditOnlyWhenTheUserEdited) {
  const NamelessLengthCase& c = GetParam();
  SetServiceRow(2, 0, 200);
  SetServiceRow(3, 1, 16);
  SetServiceRow(4, 3, 255);
  RunRic(c.steps);
  EXPECT_EQ(S().PagerImage[996 + 0], 3);
  EXPECT_EQ(S().PagerImage[996 + 5], 3);
  EXPECT_EQ(S().PagerImage[996 + 11], 3);
  EXPECT_EQ(S().DataEditedFlag, c.edited);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RicNamelessLengthTest,
    ::testing::Values(NamelessLengthCase{"OpenedAndClosed", {{kit::kEsc}}, 0},
                      NamelessLengthCase{"LeftByAFunctionKey", {{kit::kF4}}, 0},
                      NamelessLengthCase{"OneBeepUp", {{kit::kTab}, {kit::kSpace}, {kit::kEsc}}, 1}),
    [](const ::testing::TestParamInfo<NamelessLengthCase>& tpi) { return std::string(tpi.param.name); });

}  // namespace
}  // namespace editors_test
