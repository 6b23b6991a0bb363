// The options and messages editor on the headless terminal: its layout, the address check and the
// frame warning, the language change with its reset questions and "Illegal" marks, and when
// leaving it counts as an edit.
#include <cstring>
#include <string>
#include <vector>

#include "editors/language_hook.h"
#include "image/editor_texts.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "kit/help.h"
#include "tests/editors/editors_fixture.h"
#include "ui/colour_table.h"

namespace editors_test {
namespace {


constexpr int kLeftField = 21, kRightField = 58;
constexpr int kToFirstAddress = 3;   // Tabs from the switch-on message
constexpr int kToLanguage = 14;
constexpr int kSpacesToFrench = 1, kSpacesToGerman = 2, kSpacesToCyrillic = 9, kLanguagesInTheList = 15;

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Padded(const std::string& text, int width) { return text + Blanks(width - static_cast<int>(text.size())); }

std::string Ric(int ric) {
  char digits[8];
  image::DecodeRic(S(), ric, digits);
  return digits;
}

using OptionsEditorTest = EditorTest;

TEST_F(OptionsEditorTest, LayoutShowsEveryFieldAndTheStatusRows) {
  S().SoftwareId = 0x7B;
  std::memcpy(S().PagerImage + image::SerialNumber, "12345678A9", 10);
  EXPECT_EQ(RunOptions({{kit::kEsc}}, "JOB.830"), kit::kCtrlEnter);
  const Snapshot& s = Wait(0);
  EXPECT_EQ(At(s, 0, 1, 27), Padded("VIBRATE", 20) + "Yes    ") << s.Dump();
  EXPECT_EQ(At(s, 0, 38, 24), Padded("BAUD", 20) + "512 ");
  EXPECT_EQ(At(s, 1, 1, 22), Padded("MEMORY", 20) + "7k");
  EXPECT_EQ(At(s, 1, 38, 26), Padded("DATA POLARITY", 20) + "Normal");
  EXPECT_EQ(At(s, 3, 1, 44), Padded("Switch on Message", 20) + Padded("Quorvanta", 24));
  EXPECT_EQ(At(s, 4, 1, 44), Padded("Serial Port Message", 20) + Padded("Program Mode", 24));
  EXPECT_EQ(At(s, 5, 1, 32), "2nd Address Silent Override     ");
  EXPECT_EQ(At(s, 6, 1, 27), Padded("1st Address", 20) + "0011501");
  EXPECT_EQ(At(s, 6, 38, 27), Padded("2nd Address", 20) + "0000000");
  EXPECT_EQ(At(s, 7, 38, 27), Padded("4th Address", 20) + "0000000");
  EXPECT_EQ(At(s, 8, 10, 40), Blanks(40));
  EXPECT_EQ(At(s, 9, 1, 24), Padded("Out of Range", 20) + "None");
  EXPECT_EQ(At(s, 9, 38, 23), Padded("Extended Alert", 20) + "Yes");
  EXPECT_EQ(At(s, 12, 38, 27), Padded("Language Status", 20) + "English");
  EXPECT_EQ(At(s, 16, 38, 22), Padded("Test Mode", 20) + "No");
  EXPECT_EQ(At(s, 17, 1, 33), Padded("Serial No-Mask", 20) + "12345678X9-7B");
  EXPECT_EQ(AttrAt(s, 17, 21), ui::Attr(ui::kEditorStatus));
  EXPECT_EQ(At(s, 18, 1, 27), Padded("Filename", 20) + "JOB.830");
  EXPECT_EQ(AttrAt(s, 6, 1), ui::Attr(ui::kPanelText));
  EXPECT_EQ(AttrAt(s, 6, 21), ui::Attr(ui::kFormField));
  EXPECT_EQ(AttrAt(s, 3, 21), ui::Attr(ui::kFieldEdited));  // the cursor starts in the switch-on message
  EXPECT_TRUE(CursorAt(s, 3, kLeftField));
  EXPECT_EQ(At(s, 20, 0, 10), " Esc:Exit ");
}

TEST_F(OptionsEditorTest, TheOverrideFieldShowsTheCheckMark) {
  RunOptions({Repeat(kit::kTab, 2), {kit::kSpace}, {kit::kSpace}, {kit::kSpace}, {kit::kEsc}});
  EXPECT_EQ(At(Wait(1), 5, 31, 2), "  ");
  EXPECT_EQ(static_cast<std::uint8_t>(At(Wait(2), 5, 31, 1)[0]), 0xFB);
  EXPECT_EQ(At(Wait(3), 5, 31, 2), "  ");
  EXPECT_EQ(static_cast<std::uint8_t>(At(Wait(4), 5, 31, 1)[0]), 0xFB);
  EXPECT_EQ(S().PagerImage[6] & 0x80, 0x80);
}

struct AddressCase {
  const char* name;
  std::string typed;  // over the 1st address, then Tab
  bool accepted;
  std::string stored;
};

class AddressTest : public EditorTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressTest, RefusedAddressesKeepTheCursorInTheField) {
  const AddressCase& c = GetParam();
  std::vector<Keys> steps{Repeat(kit::kTab, kToFirstAddress), Then(Typed(c.typed), {kit::kTab})};
  if (!c.accepted) {
    steps.push_back({kit::kEnter});
    steps.push_back(Then(Typed("0000000"), {kit::kEsc}));
  } else {
    steps.push_back({kit::kEsc});
  }
  EXPECT_EQ(RunOptions(steps), kit::kCtrlEnter);
  ASSERT_EQ(waits_.size(), steps.size());
  const Snapshot& after = Wait(2);
  EXPECT_EQ(after.Shows("Invalid address used"), !c.accepted) << after.Dump();
  if (c.accepted) {
    EXPECT_TRUE(CursorAt(after, 6, kRightField));
    EXPECT_EQ(At(after, 6, kLeftField, 7), c.stored);
  } else {
    EXPECT_TRUE(after.Shows("Error"));
    const Snapshot& back = Wait(3);
    EXPECT_FALSE(back.Shows("Invalid address used"));
    EXPECT_TRUE(CursorAt(back, 6, kLeftField)) << back.cursor.row << "," << back.cursor.col;
  }
  EXPECT_EQ(Ric(1), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressTest,
    ::testing::Values(AddressCase{"Highest", "2097151", true, "2097151"},
                      AddressCase{"AboveHighest", "2097152", false, "0000000"},
                      AddressCase{"Lowest", "0000008", true, "0000008"},
                      AddressCase{"BelowLowest", "0000007", false, "0000000"},
                      AddressCase{"Zero", "0000000", true, "0000000"},
                      AddressCase{"BelowIdleRange", "2007663", true, "2007663"},
                      AddressCase{"IdleRangeStart", "2007664", false, "0000000"},
                      AddressCase{"IdleRangeEnd", "2007671", false, "0000000"},
                      AddressCase{"AboveIdleRange", "2007672", true, "2007672"},
                      AddressCase{"SyncRangeStart", "2045056", false, "0000000"},
                      AddressCase{"SyncRangeMiddle", "2045059", false, "0000000"},
                      AddressCase{"SyncRangeEnd", "2045063", false, "0000000"},
                      // Short entries are read as numbers and stored as such, not as digits
                      // followed by blanks (which would store 1234000).
                      AddressCase{"ShortThenCtrlU", "1234\x15", true, "0001234"},
                      AddressCase{"Sign", "+000012", false, "0000000"},
                      AddressCase{"Point", "12.3456", false, "0000000"},
                      // The picture takes digits, signs and the point only: the letter is refused.
                      AddressCase{"LetterRefusedByThePicture", "12a4567", true, "1245671"}),
    [](const ::testing::TestParamInfo<AddressCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(OptionsEditorTest, FrameWarningForAddressesTwoAndFourInDifferentFrames) {
  RunOptions({Repeat(kit::kTab, kToFirstAddress + 1), Then(Typed("0001230"), {kit::kTab}), {kit::kTab},
              Then(Typed("0001231"), {kit::kTab}), {kit::kShiftTab}, Then(Typed("0000000"), {kit::kTab}),
              {kit::kEsc}});
  ASSERT_EQ(waits_.size(), 7u);
  EXPECT_EQ(At(Wait(0), 8, 10, 40), Blanks(40));
  EXPECT_EQ(At(Wait(2), 8, 10, 40), Blanks(40));  // the 4th address is not used yet
  EXPECT_EQ(At(Wait(4), 8, 10, 40), "Addresses 2 & 4 should be in same frame!") << Wait(4).Dump();
  EXPECT_EQ(AttrAt(Wait(4), 8, 10), ui::Attr(ui::kEditorStatus));
  EXPECT_EQ(At(Wait(6), 8, 10, 40), Blanks(40));
  EXPECT_EQ(Ric(2), "0001230");  // a warning only: the values are stored
  EXPECT_EQ(Ric(4), "0000000");
}

// A language change and what it asks about the messages.
struct LanguageCase {
  const char* name;
  Keys switchOn;  // typed into the switch-on message first
  Keys serialPort;
  int spaces;     // on the language field
  const char* question;  // nullptr: none
  int language;   // LanguageCode afterwards
};

class LanguageTest : public EditorTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageTest, AsksOnlyAboutMessagesThatDifferFromTheNewDefaults) {
  const LanguageCase& c = GetParam();
  // Home does nothing in a toggle: a step with no space bar still types a key.
  std::vector<Keys> steps{Then(Then(Then(c.switchOn, {kit::kTab}), c.serialPort), Repeat(kit::kTab, kToLanguage - 1)),
                          c.spaces > 0 ? Repeat(kit::kSpace, c.spaces) : Keys{kit::kHome}, {kit::kTab}};
  if (c.question != nullptr) steps.push_back(Typed("y"));
  steps.push_back({kit::kEsc});
  RunOptions(steps);
  ASSERT_EQ(waits_.size(), steps.size());
  EXPECT_EQ(At(Wait(1), 12, kRightField, 7), "English") << Wait(1).Dump();
  for (int i = 0; i < static_cast<int>(waits_.size()); ++i) {
    const bool asked = c.question != nullptr && i == 3;
    EXPECT_EQ(Wait(i).Shows("Re-Set"), asked) << i << "\n" << Wait(i).Dump();
  }
  if (c.question != nullptr) {
    EXPECT_TRUE(Wait(3).Shows(c.question));
  }
  EXPECT_EQ(S().PagerImage[image::LanguageCode], c.language);
  if (c.question != nullptr) {
    // Yes: the differing messages take the new language's defaults.
    EXPECT_EQ(Padded(S().SwitchOnText, 24), editors::SwitchOnDefault(c.language));
    EXPECT_EQ(Padded(S().SerialPortText, 24), editors::SerialPortDefault(c.language));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageTest,
    ::testing::Values(
        LanguageCase{"GermanWithEditedSwitchOn", Then(Typed("Hello"), {kit::kCtrlU}), {}, kSpacesToGerman,
                     "Re-Set Switch On Message to Default (Y/N)?", 4},
        LanguageCase{"GermanWithEditedSerialPort", {}, Then(Typed("Bye"), {kit::kCtrlU}), kSpacesToGerman,
                     "Re-Set Serial Port Message to Default (Y/N)?", 4},
        LanguageCase{"GermanWithBothEdited", Then(Typed("Hello"), {kit::kCtrlU}), Then(Typed("Bye"), {kit::kCtrlU}),
                     kSpacesToGerman, "Re-Set Switch On and Serial Port Messages (Y/N)?", 4},
        LanguageCase{"FrenchWithEnglishDefaults", {}, {}, kSpacesToFrench, nullptr, 2},
        LanguageCase{"SameLanguage", Then(Typed("Hello"), {kit::kCtrlU}), {}, 0, nullptr, 0},
        LanguageCase{"RoundTheListToTheSameLanguage", Then(Typed("Hello"), {kit::kCtrlU}), {}, kLanguagesInTheList,
                     nullptr, 0}),
    [](const ::testing::TestParamInfo<LanguageCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(OptionsEditorTest, CyrillicWithoutResetMarksLatinMessagesIllegalUntilTheFieldIsEntered) {
  int stateAtQuestion = -1;
  atWait_ = [&](int i) {
    if (i == 3) stateAtQuestion = S().CharacterSetState;
  };
  RunOptions({Repeat(kit::kTab, kToLanguage), Repeat(kit::kSpace, kSpacesToCyrillic), {kit::kTab}, Typed("n"),
              {kit::kPgUp}, {kit::kEsc}, {kit::kEnter}, {kit::kHome, kit::kCtrlU, kit::kEsc}});
  ASSERT_EQ(waits_.size(), 8u);
  EXPECT_TRUE(Wait(3).Shows("Re-Set Switch On and Serial Port Messages (Y/N)?")) << Wait(3).Dump();
  EXPECT_EQ(stateAtQuestion, 1);  // the character set follows while the form still runs
  const Snapshot& marked = Wait(4);
  EXPECT_EQ(At(marked, 3, 46, 7), "Illegal") << marked.Dump();
  EXPECT_EQ(At(marked, 4, 46, 7), "Illegal");
  EXPECT_EQ(AttrAt(marked, 3, 46), ui::Attr(ui::kEditorStatus));
  EXPECT_EQ(At(marked, 3, kLeftField, 9), "Quorvanta");  // marked, not changed
  const Snapshot& entered = Wait(5);                     // PgUp: back in the switch-on message
  EXPECT_EQ(At(entered, 3, 46, 7), Blanks(7)) << entered.Dump();
  EXPECT_EQ(At(entered, 4, 46, 7), "Illegal");
  // Leaving it refuses the lower-case letters the Cyrillic set has no code for, with the cursor
  // put on the first of them.
  EXPECT_TRUE(Wait(6).Shows("Invalid character used. Check Language setting.")) << Wait(6).Dump();
  EXPECT_TRUE(CursorAt(Wait(7), 3, kLeftField + 1)) << Wait(7).cursor.row << "," << Wait(7).cursor.col;
  EXPECT_EQ(S().PagerImage[image::LanguageCode], 18);
  EXPECT_STREQ(S().SwitchOnText, "");
}

// Leaving the editor counts as an edit when what is stored differs from what storing the
// unedited texts gives, whatever the store itself fixes up.
struct EditedCase {
  const char* name;
  bool oldImage;  // loaded from an older pager: earlier ProgramYear, byte 65 not yet 0xFF
  std::vector<Keys> steps;
  int edited;
};

class EditedFlagTest : public EditorTest, public ::testing::WithParamInterface<EditedCase> {};

TEST_P(EditedFlagTest, OnlyWhatTheUserChangedCounts) {
  const EditedCase& c = GetParam();
  if (c.oldImage) {
    S().PagerImage[image::ProgramYear] = 0x97;
    S().PagerImage[image::MemoryByte] = 0x7F;
  }
  RunOptions(c.steps);
  EXPECT_EQ(S().DataEditedFlag, c.edited);
  if (c.oldImage) {  // the store did rewrite both: the flag is not blind to the image changing
    EXPECT_EQ(S().PagerImage[image::ProgramYear], 0xC6);
    EXPECT_EQ(S().PagerImage[image::MemoryByte], 0xFF);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditedFlagTest,
    ::testing::Values(
        EditedCase{"NothingChanged", false, {{kit::kEsc}}, 0},
        EditedCase{"NothingChangedOnAnOlderImage", true, {{kit::kEsc}}, 0},
        EditedCase{"AddressChanged", false,
                   {Repeat(kit::kTab, kToFirstAddress), Then(Typed("0000008"), {kit::kEsc})}, 1},
        EditedCase{"AddressChangedOnAnOlderImage", true,
                   {Repeat(kit::kTab, kToFirstAddress), Then(Typed("0000008"), {kit::kEsc})}, 1},
        EditedCase{"MessageChanged", false, {Then(Typed("Hello"), {kit::kEsc})}, 1},
        EditedCase{"MessageRetypedAsItWas", false, {Then(Typed("Quorvanta"), {kit::kEsc})}, 0},
        EditedCase{"OptionToggled", false, {Repeat(kit::kTab, 23), {kit::kSpace}, {kit::kEsc}}, 1},
        EditedCase{"OptionToggledAndBack", false, {Repeat(kit::kTab, 23), {kit::kSpace}, {kit::kSpace}, {kit::kEsc}}, 0},
        EditedCase{"LanguageChanged", false, {Repeat(kit::kTab, kToLanguage), {kit::kSpace}, {kit::kEsc}}, 1}),
    [](const ::testing::TestParamInfo<EditedCase>& tpi) { return std::string(tpi.param.name); });

// F1 in a field shows that field's text from the shipped help file (beside this test, as beside
// zel830), and Esc leaves the help with the editor still open.
struct HelpCase {
  const char* name;
  bool ricEditor;
  Keys to;  // from the first field
  const char* heading;  // the category's first line in the shipped text
};

const Keys kToServiceRow = Then(Repeat(kit::kDown, 5), Repeat(kit::kSpace, 3));

class EditorHelpPickerTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    savedFiles_ = kit::HelpFiles();
    kit::SetHelpFiles({ZEL_TEST_HELP_FILE});
  }
  void TearDown() override {
    kit::SetHelpFiles(savedFiles_);
    EditorTest::TearDown();
  }

 private:
  std::vector<std::string> savedFiles_;
};

class EditorHelpTest : public EditorHelpPickerTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(EditorHelpTest, F1ShowsTheFieldsHelpText) {
  const HelpCase& c = GetParam();
  const std::vector<Keys> steps{c.to, {kit::kF1}, {kit::kEsc}, {kit::kEsc}};
  if (c.ricEditor)
    RunRic(steps);
  else
    RunOptions(steps);
  ASSERT_EQ(waits_.size(), steps.size());
  EXPECT_FALSE(Wait(1).Shows(c.heading)) << Wait(1).Dump();
  EXPECT_TRUE(Wait(2).Shows("[ Help ]")) << Wait(2).Dump();
  EXPECT_TRUE(Wait(2).Shows(c.heading)) << Wait(2).Dump();
  EXPECT_FALSE(Wait(3).Shows("[ Help ]")) << Wait(3).Dump();
  EXPECT_EQ(Wait(3).rows, Wait(1).rows);  // the editor as it was before F1
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorHelpTest,
    ::testing::Values(HelpCase{"RicDecode", true, {kit::kHome}, "DECODE TYPE"},
                      HelpCase{"RicBeep", true, {kit::kTab}, "BEEP TYPE"},
                      HelpCase{"RicReceiverTitle", true, Repeat(kit::kTab, 2), "RECEIVER TITLE"},
                      // RIC 2 FC 1 made a service row, then along it.
                      HelpCase{"RicMaxLength", true, Then(kToServiceRow, Repeat(kit::kTab, 2)),
                               "MAX LEN (INFORMATION SERVICE)"},
                      HelpCase{"RicInformationTitle", true, Then(kToServiceRow, Repeat(kit::kTab, 3)),
                               "INFORMATION TITLE"},
                      HelpCase{"RicEnable", true, Then(kToServiceRow, Repeat(kit::kTab, 4)), "SERVICE ENABLE"},
                      HelpCase{"SwitchOnMessage", false, {kit::kHome}, "SWITCH ON MESSAGE"},
                      HelpCase{"SerialPortMessage", false, {kit::kTab}, "SERIAL PORT MESSAGE"},
                      HelpCase{"SilentOverride", false, Repeat(kit::kTab, 2),
                               "QUESTIONS BEFORE PROGRAMMING, AND SILENT OVERRIDE"},
                      HelpCase{"Address", false, Repeat(kit::kTab, 3), "1ST TO 4TH ADDRESS (RIC)"},
                      HelpCase{"OutOfRange", false, Repeat(kit::kTab, 7), "OUT OF RANGE"},
                      HelpCase{"LanguageStatus", false, Repeat(kit::kTab, kToLanguage), "LANGUAGE STATUS"},
                      HelpCase{"Vibrate", false, Repeat(kit::kTab, 23), "VIBRATE (hardware option)"}),
    [](const ::testing::TestParamInfo<HelpCase>& tpi) { return std::string(tpi.param.name); });

// F1 in the language-characters picker opened from an editor's title shows the language's own
// characters text; Esc then leaves the help, the picker and the editor in turn.
TEST_F(EditorHelpPickerTest, F1InThePickerShowsTheLanguagesCharacters) {
  S().PagerImage[image::LanguageCode] = 4;  // German
  image::FinaliseImage(S());
  image::SelectCharacterSet(S(), 4);
  RunRic({Then(Repeat(kit::kTab, 2), {kit::kShiftF1}), {kit::kF1}, {kit::kEsc}, {kit::kEsc}, {kit::kEsc}});
  ASSERT_EQ(waits_.size(), 5u);
  EXPECT_TRUE(Wait(2).Shows("GERMAN - NATIONAL CHARACTERS")) << Wait(2).Dump();
  EXPECT_FALSE(Wait(3).Shows("[ Help ]")) << Wait(3).Dump();
  EXPECT_EQ(Wait(3).rows, Wait(1).rows);  // the picker again
}

}  // namespace
}  // namespace editors_test
