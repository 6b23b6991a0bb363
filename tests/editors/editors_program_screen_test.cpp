// The editors inside the whole program on the headless terminal: the Edit menu opens them, a
// function key ends an editor, runs its command and opens the editor again on the new image, the
// bytes a save writes after editing through both screens, and the question Quit asks.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "host/printer.h"
#include "image/data_file_record.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "shell/program_state.h"
#include "tests/editors/editors_fixture.h"

namespace editors_test {
namespace {

using shell_test::Bytes;

constexpr int kRecordImage = 13;  // where the image starts in a .830 file

// The record as a .830 file holds it, with its checksum.
Bytes RecordBytes() {
  image::DataFileRecord& record = S().Record;
  std::memcpy(record.signature, "ZEL830", 7);
  record.version = 1;
  record.length[0] = image::kRecordSize & 0xFF;
  record.length[1] = image::kRecordSize >> 8;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  const std::uint16_t sum = files::FileChecksum(bytes, 8682);
  record.checksum[0] = static_cast<std::uint8_t>(sum & 0xFF);
  record.checksum[1] = static_cast<std::uint8_t>(sum >> 8);
  return Bytes(bytes, bytes + image::kRecordSize);
}

class EditorsInProgramTest : public shell_test::ShellTest {
 protected:
  void TearDown() override {
    shell::ResetProgramState();
    ShellTest::TearDown();
  }
};

TEST_F(EditorsInProgramTest, TheEditMenuOpensBothEditorsAndEscComesBackToIt) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("e"), Typed("r"), {kit::kEsc}, Typed("z"), {kit::kEsc}, {kit::kEsc},
                         Typed("q")}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 8u);
  EXPECT_TRUE(Wait(3).Shows("RIC 1 Function Code 0")) << Wait(3).Dump();
  EXPECT_TRUE(Wait(4).Shows("ZEL options")) << Wait(4).Dump();  // back in the Edit menu
  EXPECT_FALSE(Wait(4).Shows("RIC 1 Function Code 0"));
  EXPECT_TRUE(Wait(5).Shows("Switch on Message")) << Wait(5).Dump();
  EXPECT_TRUE(Wait(6).Shows("ZEL options"));
  EXPECT_EQ(S().DataEditedFlag, 0);
}

TEST_F(EditorsInProgramTest, F3InsideAnEditorLoadsAFileAndTheEditorShowsIt) {
  image::InitialiseImage(S());
  image::FinaliseImage(S());
  S().PagerImage[16] = static_cast<std::uint8_t>((S().PagerImage[16] & ~0x0C) | 0x0C);  // RIC 1 FC 1 "A"
  const int slot = image::ReceiverTitleSlot(1, 0);
  S().PagerImage[slot] = 0x60;
  std::memcpy(S().PagerImage + slot + 1, "HELLO\r", 6);
  test_common::WriteBytes("JOB.830", RecordBytes());
  shell::ResetProgramState();

  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("e"), Typed("r"), {kit::kF3}, Then(Typed("job"), {kit::kEnter}),
                         {kit::kEsc}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 8u);
  EXPECT_EQ(At(Wait(3), 3, 24, 2), "T ") << Wait(3).Dump();
  EXPECT_TRUE(Wait(4).Shows("Load file")) << Wait(4).Dump();
  const Snapshot& reopened = Wait(5);
  EXPECT_EQ(At(reopened, 3, 24, 2), "A ") << reopened.Dump();
  EXPECT_EQ(At(reopened, 2, 43, 6), "HELLO ");
  EXPECT_EQ(S().CurrentFileName, "job");
}

TEST_F(EditorsInProgramTest, F3InsideTheOptionsEditorShowsTheLoadedFileAndItsName) {
  image::InitialiseImage(S());
  S().PagerImage[0] = 0x21;  // RIC 1 = 0011521
  image::FinaliseImage(S());
  test_common::WriteBytes("JOB.830", RecordBytes());
  shell::ResetProgramState();

  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("e"), Typed("z"), {kit::kF3}, Then(Typed("job"), {kit::kEnter}),
                         {kit::kEsc}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 8u);
  EXPECT_EQ(At(Wait(3), 6, 21, 7), "0011501") << Wait(3).Dump();
  const Snapshot& reopened = Wait(5);
  EXPECT_EQ(At(reopened, 6, 21, 7), "0011521") << reopened.Dump();
  EXPECT_EQ(At(reopened, 18, 21, 4), "job ");
}

// F10 inside an editor: the shell runs once, and the editor is back with what was typed before.
struct ShellCase {
  const char* name;
  const char* item;  // of the Edit menu
  Keys before;       // typed in the editor first
  const char* shown; // the editor shows it again afterwards
};

class EditorShellTest : public EditorsInProgramTest, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(EditorShellTest, F10RunsTheShellOnceAndTheEditorComesBack) {
  const ShellCase& c = GetParam();
  const std::string script = scratch_.Path() + "/shell";
  std::ofstream(script) << "#!/bin/sh\necho ran >> shell-ran\n";
  chmod(script.c_str(), 0755);
  setenv("COMSPEC", script.c_str(), 1);
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("e"), Typed(c.item), Then(c.before, {kit::kF10}), {kit::kEsc},
                         {kit::kEsc}, Typed("q"), Typed("y")}),
            ui::kExitNormal);
  unsetenv("COMSPEC");
  EXPECT_EQ(test_common::ReadBytes("shell-ran"), (Bytes{'r', 'a', 'n', '\n'}));
  EXPECT_TRUE(Wait(4).Shows(c.shown)) << Wait(4).Dump();
  EXPECT_EQ(term_.SuspendCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorShellTest,
    ::testing::Values(ShellCase{"FromARicToggle", "r", {kit::kSpace}, "RIC 1 Function Code 0   A"},
                      ShellCase{"FromAnOptionsText", "z", Typed("Hello"), "Switch on Message   Helloanta"}),
    [](const ::testing::TestParamInfo<ShellCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(EditorsInProgramTest, QuitAfterAnEditAsksAboutTheChanges) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("e"), Typed("z"), Then(Typed("Hello"), {kit::kEsc}), {kit::kEsc},
                         Typed("q"), Typed("y")}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 7u);
  EXPECT_TRUE(Wait(6).Shows("Data has been edited")) << Wait(6).Dump();
  EXPECT_TRUE(Wait(6).Shows("Lose Changes ? "));
}

// Both screens edited, then saved from the main menu: the file holds what the store routines make
// of the texts.
TEST_F(EditorsInProgramTest, SavedFileHoldsTheEditedFieldsAsThePagerStoresThem) {
  const std::vector<Keys> steps = {
      {kit::kF10}, Typed("e"), Typed("r"),
      Then({kit::kTab, kit::kTab}, Typed("Fire Crew")),  // RIC 1 FC 0's title
      {kit::kPgUp},                                      // back to the first decode field
      Repeat(kit::kDown, 5), Repeat(kit::kSpace, 3),     // RIC 2 FC 1: "S"
      {kit::kTab},                                       // the row is rebuilt; its beep field
      {kit::kTab, kit::kSpace},                          // maximum length "180"
      Then({kit::kTab}, Typed("NEWS")),                  // the information title
      {kit::kEsc},                                       // back in the Edit menu
      Typed("z"),
      Then(Typed("Hello"), {kit::kCtrlU}),               // the switch-on message
      Then(Repeat(kit::kTab, 3), Typed("0123456")),      // past the override: the 1st address
      Repeat(kit::kTab, 11),                             // to "Language Status"
      Repeat(kit::kSpace, 2),                            // German
      {kit::kTab}, Typed("n"),                           // keep "Hello"
      {kit::kEsc}, {kit::kEsc},                          // to the main menu
      {kit::kF4}, Then(Typed("out"), {kit::kEnter}),
      Typed("q")};
  EXPECT_EQ(Run({"-n"}, steps), ui::kExitNormal);
  ASSERT_EQ(waits_.size(), steps.size());
  EXPECT_TRUE(Wait(17).Shows("Re-Set Switch On Message to Default (Y/N)?")) << Wait(17).Dump();
  const Bytes file = test_common::ReadBytes("OUT.830");
  ASSERT_EQ(file.size(), static_cast<std::size_t>(image::kRecordSize));
  const std::uint8_t* img = file.data() + kRecordImage;

  const std::uint8_t receiver[16] = {0x60, 'F', 'i', 'r', 'e', ' ', 'C', 'r', 'e', 'w', 0x0D, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(img + 0x600, img + 0x610), Bytes(receiver, receiver + 16));
  for (int i = 16; i < 32; ++i) EXPECT_EQ(img[0x600 + i], 0) << i;
  const std::uint8_t service[16] = {'N', 'E', 'W', 'S', 0x0D, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  EXPECT_EQ(Bytes(img + image::ServiceTitleSlot(2, 1), img + image::ServiceTitleSlot(2, 1) + 16),
            Bytes(service, service + 16));
  EXPECT_EQ((img[17] >> 2) & 3, 3);  // "S" is stored as "A" with its service flag
  EXPECT_EQ(img[994], 0x21);         // InfoServicesPresent and the flag of service 1
  EXPECT_EQ(img[995], 0);
  EXPECT_EQ(img[997], 6);            // "180"
  EXPECT_EQ(img[992] & 0x20, 0x20);  // its enable bit, "Yes" as before

  const std::uint8_t message[24] = {'H', 'e', 'l', 'l', 'o', 0x03, ' ', ' ', ' ', ' ', ' ', ' ',
                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  EXPECT_EQ(Bytes(img + image::SwitchOnMessage, img + image::SwitchOnMessage + 24), Bytes(message, message + 24));
  const std::uint8_t port[24] = {'P', 'r', 'o', 'g', 'r', 'a', 'm', ' ', 'M', 'o', 'd', 'e', 0x03,
                                 ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  EXPECT_EQ(Bytes(img + image::SerialPortMessage, img + image::SerialPortMessage + 24), Bytes(port, port + 24));

  EXPECT_EQ(img[0], 0x56);  // 0123456, least significant digit first
  EXPECT_EQ(img[1], 0x34);
  EXPECT_EQ(img[2], 0x12);
  EXPECT_EQ(img[3] & 0x07, 0x04);  // 7th digit 0, RIC 1 enabled

  EXPECT_EQ(img[image::LanguageCode], 4);
  const image::LanguageBlock& german = image::GermanBlock;
  EXPECT_EQ(Bytes(img + image::LanguageTableBytes, img + image::LanguageTableBytes + 14),
            Bytes(german.languageTableBytes.begin(), german.languageTableBytes.end()));
  const image::DisplayTextRecord& text = (*german.mainList)[image::SingleByteCount];
  EXPECT_EQ(Bytes(img + text.offset, img + text.offset + text.length), Bytes(text.text.begin(), text.text.begin() + text.length));
  EXPECT_EQ(S().DataEditedFlag, 0);  // saved
}

// F5 inside either editor reaches the printout: the comments form opens over the editor, F5 in
// the form sends the sheet with what was typed to the printer, and the editor comes back as it was.
struct PrintCase {
  const char* name;
  const char* item;   // its hot letter in the Edit menu
  const char* shown;  // a text of the editor's screen
};

class EditorPrintTest : public EditorsInProgramTest, public ::testing::WithParamInterface<PrintCase> {
 protected:
  void SetUp() override {
    EditorsInProgramTest::SetUp();
    printer_ = scratch_.Path() + "/printer.out";
    setenv(host::kPrinterVariable, printer_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(host::kPrinterVariable);
    EditorsInProgramTest::TearDown();
  }
  std::string printer_;
};

TEST_P(EditorPrintTest, F5OpensTheCommentsFormAndItsF5PrintsTheSheet) {
  const PrintCase& c = GetParam();
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("e"), Typed(c.item), {kit::kF5}, Then(Typed("Sam"), {kit::kF5}),
                         {kit::kEsc}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 8u);
  EXPECT_TRUE(Wait(3).Shows(c.shown)) << Wait(3).Dump();
  EXPECT_FALSE(Wait(3).Shows("Enter comments for printout or press F5"));
  EXPECT_TRUE(Wait(4).Shows("Enter comments for printout or press F5")) << Wait(4).Dump();
  const Snapshot& back = Wait(5);
  EXPECT_FALSE(back.Shows("Enter comments for printout or press F5")) << back.Dump();
  EXPECT_EQ(back.rows, Wait(3).rows);  // the editor as it was before F5
  EXPECT_TRUE(Wait(6).Shows("ZEL options")) << Wait(6).Dump();  // Esc: back in the Edit menu

  const Bytes printed = test_common::ReadBytes(printer_);
  const std::string text(printed.begin(), printed.end());
  EXPECT_NE(text.find("\r\nOperator Name:       Sam\r\n"), std::string::npos) << text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\f');
  EXPECT_STREQ(S().Record.printComments.operatorName, "Sam");
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorPrintTest,
                         ::testing::Values(PrintCase{"RicFunctionEditor", "r", "RIC 1 Function Code 0"},
                                           PrintCase{"OptionsEditor", "z", "Switch on Message"}),
                         [](const ::testing::TestParamInfo<PrintCase>& tpi) { return std::string(tpi.param.name); });

}  // namespace
}  // namespace editors_test

namespace editors_test {
namespace {

// F4 pressed inside an editor: the Save dialog opens over the editor's last screen, which stays
// standing until the dialog is done; the saved file holds what closing the editor stored, " 90"
// for the length of a row made a service just before (RIC 2 FC 1 here).
struct SaveFromEditorCase {
  const char* name;
  const char* item;    // its hot letter in the Edit menu
  Keys typed;          // in the editor before F4
  const char* shown;   // a text of the editor's screen that the dialog leaves uncovered
  int lengthByte;      // the file's byte 997: service 1's maximum length
};

class SaveFromEditorTest : public EditorsInProgramTest, public ::testing::WithParamInterface<SaveFromEditorCase> {};

TEST_P(SaveFromEditorTest, TheDialogStandsOverTheEditorAndTheFileHoldsItsClosing) {
  const SaveFromEditorCase& c = GetParam();
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("e"), Typed(c.item), Then(c.typed, {kit::kF4}),
                         Then(Typed("out"), {kit::kEnter}), {kit::kEsc}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 8u);
  const Snapshot& editor = Wait(3);
  const Snapshot& dialog = Wait(4);
  EXPECT_TRUE(editor.Shows(c.shown)) << editor.Dump();
  EXPECT_TRUE(dialog.Shows("Enter name of file")) << dialog.Dump();
  EXPECT_TRUE(dialog.Shows(c.shown)) << dialog.Dump();
  EXPECT_FALSE(dialog.Shows("Read ZEL details")) << dialog.Dump();  // not the main menu
  // Outside the dialog's box every row is the editor's as it was when F4 closed it.
  int same = 0;
  for (int r = 2; r < 24; ++r) same += dialog.rows[r] == editor.rows[r];
  EXPECT_GE(same, 14) << dialog.Dump();

  const Bytes file = test_common::ReadBytes("OUT.830");
  ASSERT_EQ(file.size(), static_cast<std::size_t>(image::kRecordSize));
  EXPECT_EQ(file[kRecordImage + 997], c.lengthByte);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, SaveFromEditorTest,
    ::testing::Values(SaveFromEditorCase{"RicFunctionEditor", "r", {}, "RIC 4 Function Code 0", 0},
                      SaveFromEditorCase{"RicFunctionEditorRowMadeAService", "r",
                                         Then(Repeat(kit::kDown, 5), Repeat(kit::kSpace, 3)), "RIC 4 Function Code 0", 3},
                      SaveFromEditorCase{"OptionsEditor", "z", {}, "Serial No-Mask", 0}),
    [](const ::testing::TestParamInfo<SaveFromEditorCase>& tpi) { return std::string(tpi.param.name); });

}  // namespace
}  // namespace editors_test
