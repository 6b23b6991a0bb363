// The dialog routines on the headless terminal: sizes, places, colours, time-outs and keys.
#include <string>

#include "kit/form.h"
#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/screen.h"
#include "kit/terminal.h"
#include "kit/text.h"
#include "kit/window.h"
#include "tests/common/screen_steps.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"
#include "ui/program_end.h"

namespace ui_test {

using test_common::Keys;
using test_common::Pause;
using test_common::Snapshot;
using test_common::Typed;

namespace {

// Drives the dialog routines on a headless terminal with scripted keys and a test clock, and
// checks boxes, text and attributes on the screen. A test gives SetSteps the keys for each wait,
// calls a routine, then looks at the screen kept for a wait through Wait, or at the present one
// through Now. SetUp resets kit and ui state before kit::Init, as it is global and would carry
// over between tests. ErrorBoxTest and AskYesNoTest run one body over a table of cases, and
// ToggleTest adds a small form.
class DialogTest : public test_common::ScreenStepsTest {
 protected:
  void SetUp() override {
    ScreenStepsTest::SetUp();
    kit::ResetKitState();
    ui::ResetColourTable();
    ui::ResetDialogState();
    ui::ClearExitMessages();
    ui::NoteTerminationSignal(0);
    kit::Init(term_);
  }
  void TearDown() override {
    // The kit shuts down while the base class still has the terminal set up; the order is the
    // reverse of SetUp.
    kit::Shutdown();
    kit::ResetKitState();
    ScreenStepsTest::TearDown();
  }
  // What the screen shows now.
  Snapshot Now() {
    kit::Refresh();
    Snapshot s;
    for (int r = 0; r < kit::kScreenRows; ++r) {
      s.rows[static_cast<std::size_t>(r)] = term_.RowBytes(r);
      for (int c = 0; c < kit::kScreenCols; ++c) s.attrs[static_cast<std::size_t>(r)].push_back(term_.AttrAt(r, c));
    }
    s.cursor = term_.Cursor();
    s.cursorShown = term_.CursorShown();
    return s;
  }
  // A routine that ends the program throws ui::ProgramExit, which lets the test go on; -1 means
  // that the routine returned instead.
  static int ExitCodeOf(void (*routine)()) {
    try {
      routine();
    } catch (const ui::ProgramExit& end) {
      return end.Code();
    }
    return -1;
  }
};

// Ninety ticks in milliseconds at the PC timer's 18.2 ticks a second: 90 / 18.2 = 4.945 s.
constexpr int kTicks90 = 4945;

TEST_F(DialogTest, MessageWithOneLineFeedTimesOutAfterNinetyTicks) {
  term_.PushKey(kit::kEnter);  // typed before: thrown away
  // The pause outlasts the time-out, so the box has to close by itself, with the clock at 4945 and
  // not 10000.
  SetSteps({{Pause(10000)}});
  ui::ShowMessage("Line %s\n%s", "one", "Second");
  ASSERT_EQ(waits_.size(), 1u);
  const Snapshot& s = Wait(0);
  // Width 8, so the interior is the 14-column minimum; 4 interior rows.
  EXPECT_TRUE(s.BoxAt(9, 32, 14, 47)) << s.Dump();
  EXPECT_EQ(s.Text(10, 33, 14), "Line one      ");
  EXPECT_EQ(s.Text(11, 33, 14), "Second        ");
  EXPECT_EQ(s.Text(12, 33, 14), std::string(14, ' '));
  EXPECT_EQ(s.Text(13, 39, 2), "OK");
  EXPECT_EQ(s.Attr(13, 39), 0x4E);
  EXPECT_EQ(s.Attr(9, 32), 0x4F);
  EXPECT_EQ(s.Attr(10, 33), 0x47);
  EXPECT_EQ(s.Attr(15, 34), 0x08);  // shadow: a row below, two columns right
  EXPECT_FALSE(s.cursorShown);
  EXPECT_EQ(clock_.NowMs(), kTicks90);
  EXPECT_FALSE(Now().Shows("Second"));
  EXPECT_TRUE(Now().cursorShown);  // as it was before
}

TEST_F(DialogTest, MessageClosesOnAKey) {
  SetSteps({{kit::KeyForChar('z')}});
  ui::ShowMessage("Done");
  EXPECT_EQ(waits_.size(), 1u);
  EXPECT_EQ(clock_.NowMs(), 0);
  EXPECT_FALSE(Now().Shows("Done"));
}

TEST_F(DialogTest, LaterWidestLineMakesTheWindowOneWider) {
  // Twenty characters give a box of 23 columns, from (80 - 23) / 2 = 28 to 50. The next notice has
  // its widest line second and takes 24 columns, from 28 to 51.
  ui::ShowNotice("abcdefghijklmnopqrst");
  EXPECT_TRUE(Now().BoxAt(11, 28, 13, 50)) << Now().Dump();
  ui::ShowNotice("x\nabcdefghijklmnopqrst");
  const Snapshot s = Now();
  EXPECT_TRUE(s.BoxAt(10, 28, 13, 51)) << s.Dump();
  EXPECT_EQ(s.Text(12, 29, 20), "abcdefghijklmnopqrst");
  ui::CloseNotice();
  EXPECT_EQ(ui::NoticeWindow(), 0);
  EXPECT_EQ(kit::ActiveWindow(), 0);  // the first notice went when the second came
  EXPECT_FALSE(Now().Shows("abcdefghijklmnopqrst"));
}

TEST_F(DialogTest, NoticeIsClosedByTheNextMessage) {
  ui::ShowNotice("Reading");
  EXPECT_NE(ui::NoticeWindow(), 0);
  SetSteps({{kit::kEnter}});
  ui::ShowMessage("Read complete");
  EXPECT_FALSE(Wait(0).Shows("Reading"));
  EXPECT_EQ(ui::NoticeWindow(), 0);
  ui::ShowNotice(nullptr);
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

struct ErrorBoxCase {
  int cursorRow;
  int top;
};
class ErrorBoxTest : public DialogTest, public ::testing::WithParamInterface<ErrorBoxCase> {};

TEST_P(ErrorBoxTest, BelowOrAboveTheCursor) {
  const ErrorBoxCase c = GetParam();
  kit::SetCursorPos(c.cursorRow, 10);
  term_.PushKey(kit::kEnter);  // typed before: thrown away
  SetSteps({{kit::KeyForChar('q')}});
  EXPECT_EQ(ui::ErrorBox("Bad value"), 0);
  ASSERT_EQ(waits_.size(), 1u);
  const Snapshot& s = Wait(0);
  // Nine characters: twelve columns from (80 - 12) / 2.
  EXPECT_TRUE(s.BoxAt(c.top, 34, c.top + 2, 46)) << s.Dump();
  // The title is centred in the 11 interior columns from 35: 35 + (11 - 5) / 2 = 38.
  EXPECT_EQ(s.Text(c.top, 38, 5), "Error");
  EXPECT_EQ(s.Attr(c.top, 38), 0x4F);
  EXPECT_EQ(s.Text(c.top + 1, 35, 11), " Bad value ");
  EXPECT_EQ(s.Attr(c.top + 1, 36), 0x4E);
  EXPECT_EQ(term_.BellCount(), 1);
  const Snapshot after = Now();
  EXPECT_FALSE(after.Shows("Bad value"));
  EXPECT_EQ(after.cursor.row, c.cursorRow);
  EXPECT_EQ(after.cursor.col, 10);
}

// Up to row 20 the box starts two rows below the cursor: 20 gives rows 22 to 24, the bottom of a
// 25-row screen. From 21 on it would run off the screen, so it starts four rows above: 21 gives
// rows 17 to 19, with row 20 left free.
INSTANTIATE_TEST_SUITE_P(Rows, ErrorBoxTest,
                         ::testing::Values(ErrorBoxCase{22, 18}, ErrorBoxCase{21, 17}, ErrorBoxCase{20, 22},
                                           ErrorBoxCase{3, 5}, ErrorBoxCase{0, 2}));

TEST_F(DialogTest, ErrorTextTooLongIsNotShown) {
  EXPECT_EQ(ui::ErrorBox(std::string(76, 'e').c_str()), -1);
  EXPECT_EQ(kit::LastError(), kit::ErrorCode::kStringTooLong);
  EXPECT_EQ(term_.BellCount(), 0);
  EXPECT_EQ(kit::ActiveWindow(), 0);
  SetSteps({{kit::kEnter}});
  EXPECT_EQ(ui::ErrorBox(std::string(75, 'e').c_str()), 0);  // 78 columns: fits
  EXPECT_TRUE(Wait(0).BoxAt(2, 1, 4, 79)) << Wait(0).Dump();
}

struct AskCase {
  const char* name;
  // With 0 Enter answers yes (1), with 1 it answers no (0).
  int defaultNo;
  // Goes into kit::EscSwitch: when true Esc answers no, when false it is ignored.
  bool escSwitch;
  Keys keys;
  int answer;
  int keysLeft;  // keys of the step not read
};
class AskYesNoTest : public DialogTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskYesNoTest, Answers) {
  const AskCase& c = GetParam();
  kit::EscSwitch = c.escSwitch;
  term_.PushKey(kit::KeyForChar('y'));  // typed before: thrown away
  SetSteps({c.keys});
  EXPECT_EQ(ui::AskYesNo("Overwrite file ? ", c.defaultNo, 12), c.answer);
  EXPECT_EQ(term_.ScriptLength(), c.keysLeft);
  const Snapshot& s = Wait(0);
  // One line of 17: the window of a notice, in the prompt's colours, cursor after the text.
  EXPECT_TRUE(s.BoxAt(11, 30, 13, 49)) << s.Dump();
  EXPECT_EQ(s.Attr(11, 30), 0x5F);
  EXPECT_EQ(s.Attr(12, 31), 0x5E);
  EXPECT_TRUE(s.cursorShown);
  EXPECT_EQ(s.cursor.row, 12);
  // The text starts at column 31 and has 17 characters, its closing blank included: 31 + 17 = 48.
  EXPECT_EQ(s.cursor.col, 48);
  EXPECT_EQ(s.Attr(14, 33), 0x08);
  EXPECT_FALSE(Now().Shows("Overwrite"));
}

const kit::Key kY = kit::KeyForChar('Y');
const kit::Key kn = kit::KeyForChar('n');
const kit::Key kx = kit::KeyForChar('x');

// Keys after the deciding one must stay unread. With Esc then Y, the switch on stops at Esc,
// giving 0 and one key left; with it off, Y is reached, giving 1 and none left.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskYesNoTest,
    ::testing::Values(AskCase{"EnterGivesYes", 0, true, {kit::kEnter, kn}, 1, 1},
                      AskCase{"EnterGivesNo", 1, true, {kit::kEnter, kY}, 0, 1},
                      AskCase{"LetterN", 0, true, {kn, kY}, 0, 1},
                      AskCase{"LetterY", 1, true, {kY}, 1, 0},
                      AskCase{"OtherKeysIgnored", 1, true, {kx, kit::kTab, kit::kF2, kit::KeyForChar('y')}, 1, 0},
                      AskCase{"EscIsNoWhenOn", 0, true, {kit::kEsc, kY}, 0, 1},
                      AskCase{"EscIgnoredWhenOff", 0, false, {kit::kEsc, kY}, 1, 0}),
    [](const ::testing::TestParamInfo<AskCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(DialogTest, AskYesNoHelpShowsTheCategoryAndIsPopped) {
  kit::PushHelpCategory(7);
  // F1 opens the help over the prompt; in the second step Esc closes the help and Y answers the
  // prompt.
  SetSteps({{kit::kF1}, {kit::kEsc, kY}});
  EXPECT_EQ(ui::AskYesNo("Go ? ", 0, 52), 1);
  EXPECT_TRUE(Wait(1).Shows("Help category 52")) << Wait(1).Dump();
  EXPECT_EQ(kit::HelpCategory, 7);
}

TEST_F(DialogTest, StrictPromptTakesOnlyYOrNFromTheKeyboard) {
  // Were the queue read, this y would answer 1. The prompt takes the scripted keys instead, passes
  // over Enter, Esc, F1 and x, and stops at n, so Y is left over.
  kit::TypeAheadQueue.Push(kit::KeyForChar('y'));
  SetSteps({{kit::kEnter, kit::kEsc, kit::kF1, kx, kn, kY}});
  EXPECT_EQ(ui::AskYesNoStrict("Continue ? ", 30), 0);
  EXPECT_EQ(term_.ScriptLength(), 1);
  EXPECT_EQ(kit::TypeAheadQueue.Count(), 1);  // the queue is not read
  EXPECT_FALSE(Wait(0).Shows("Help category"));
  EXPECT_TRUE(Wait(0).BoxAt(11, 33, 13, 46)) << Wait(0).Dump();
  EXPECT_FALSE(Now().Shows("Continue"));
}

TEST_F(DialogTest, FindChoiceIgnoresCaseAndTrailingBlanks) {
  const char* const list[] = {"No", "Yes", nullptr};
  EXPECT_EQ(kit::FindChoice("yes  ", list), 1);
  EXPECT_EQ(kit::FindChoice("NO", list), 0);
  // No match also gives 0, so the result alone does not tell it from the first entry.
  EXPECT_EQ(kit::FindChoice("maybe", list), 0);
}

// A form whose first field takes one of a list through ToggleChoice.
class ToggleTest : public DialogTest {
 protected:
  int RunToggleForm(std::vector<Keys> steps) {
    SetSteps(std::move(steps));
    kit::FormDef form;
    kit::FormField toggled;
    toggled.row = 1;
    toggled.col = 4;
    toggled.picture = "??????";
    toggled.buffer = kit::FieldBuffer(value_);
    // Runs when the form enters the field. The null pointer ends the list, and the empty string is
    // there to be skipped.
    toggled.entry = [] {
      static const char* const kList[] = {"Off", "On", "", "Auto", nullptr};
      ui::ToggleChoice(kList);
    };
    kit::FormField other;
    other.row = 3;
    other.col = 4;
    other.picture = "???";
    other.buffer = kit::FieldBuffer(other_);
    form.fields = {toggled, other};
    return kit::RunForm(form);
  }
  std::string value_ = "bogus";
  std::string other_;
};

TEST_F(ToggleTest, SpaceStepsThroughTheListAndTheFormTypesTheValue) {
  // Fields are placed from 0 inside the border, so row 1, column 4 of this window is screen row 2
  // + 1 + 1 = 4, column 2 + 1 + 4 = 7.
  ASSERT_NE(kit::OpenWindow(2, 2, 10, 40, kit::kBoxSingle, 0x70, 0x70), 0);
  EXPECT_EQ(RunToggleForm({{kit::kSpace, kit::kSpace, kit::kSpace, kit::kSpace, kit::kRight}, {kit::kCtrlEnter}}),
            1);
  // A value not in the list starts from the first entry, shown in the attribute of a field being edited.
  EXPECT_EQ(Wait(0).Text(4, 7, 6), "Off   ") << Wait(0).Dump();
  EXPECT_EQ(Wait(0).Attr(4, 7), 0x0E);
  // On, Auto (the empty entry skipped), Off again after the last, On; Right leaves as Tab.
  EXPECT_EQ(value_, "On");
  EXPECT_EQ(ui::ToggleIndex, 1);
  EXPECT_EQ(ui::LastToggleKey, kit::kTab);
  EXPECT_EQ(ui::EarlierToggleKey, 0);
  EXPECT_TRUE(kit::TypeAheadQueue.Empty());

  // value_ still holds On from the first run, so stepping starts there. Left is reported as
  // Shift-Tab, and the Tab of the first run moves to EarlierToggleKey.
  EXPECT_EQ(RunToggleForm({{kit::KeyForChar('a'), kit::kLeft}, {kit::kCtrlEnter}}), 1);
  EXPECT_EQ(Wait(0).Text(4, 7, 6), "On    ");
  EXPECT_EQ(value_, "Auto");
  EXPECT_EQ(ui::LastToggleKey, kit::kShiftTab);
  EXPECT_EQ(ui::EarlierToggleKey, kit::kTab);
  kit::CloseWindow();
}

TEST_F(DialogTest, AbortKeyPendingTakesOneKeyWithoutWaiting) {
  EXPECT_EQ(ui::AbortKeyPending(), 0);
  // One key goes with each call below: a gives 0, Esc and F10 give 1, F9 gives 0. An empty
  // keyboard, tried above, gives 0 as well.
  term_.PushKeys({kit::KeyForChar('a'), kit::kEsc, kit::kF10, kit::kF9});
  EXPECT_EQ(ui::AbortKeyPending(), 0);
  EXPECT_EQ(ui::AbortKeyPending(), 1);
  EXPECT_EQ(ui::AbortKeyPending(), 1);
  EXPECT_EQ(ui::AbortKeyPending(), 0);
  EXPECT_EQ(term_.ScriptLength(), 0);
  EXPECT_EQ(clock_.NowMs(), 0);
}

TEST_F(DialogTest, FatalWindowErrorShowsTheKitErrorAndEndsWithOne) {
  kit::SetError(kit::ErrorCode::kInvalidCoordinates);
  SetSteps({{kit::kEnter}});
  EXPECT_EQ(ExitCodeOf(ui::FatalWindowError), ui::kExitFatal);
  EXPECT_TRUE(Wait(0).Shows("Window Error:")) << Wait(0).Dump();
  EXPECT_TRUE(Wait(0).Shows("Invalid coordinates"));
}

TEST_F(DialogTest, OutOfMemoryEndsWithThree) {
  EXPECT_EQ(ExitCodeOf(ui::OutOfMemory), ui::kExitOutOfMemory);
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

TEST_F(DialogTest, NoShadowInTheMonochromeSet) {
  ui::ColourTable[ui::kShadow] = 0;
  ui::ShowNotice("Mono");
  const Snapshot s = Now();
  EXPECT_TRUE(s.BoxAt(11, 36, 13, 42)) << s.Dump();
  // One row below the box and two columns right of its left edge, where a coloured notice has its
  // shadow; here the cell keeps 0x07 instead of 0x08.
  EXPECT_EQ(s.Attr(14, 38), 0x07);
}

}  // namespace
}  // namespace ui_test
