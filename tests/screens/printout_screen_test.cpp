// The comments form of the printout on the headless terminal: its window, labels and fields bound
// to the record's comments, Esc keeping what was typed without printing, F5 sending the sheet to
// ZEL830_PRN with CR LF line ends, and what the user is told when the printer fails.
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/hex_dump.h"
#include "files/printout_sheet.h"
#include "files_fixture.h"
#include "host/printer.h"
#include "image/data_file_record.h"
#include "intl/intl_state.h"
#include "kit/window.h"
#include "screens/printout.h"

namespace files_test {
namespace {

using kit::kEsc;
using kit::kF5;
using kit::kTab;

// A text as the printer receives it.
std::string CrLf(const std::string& text) {
  // "a\nb" becomes "a\r\nb". The text must come with bare newlines, since a CR already there would
  // be doubled.
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string FileText(const std::string& path) {
  const Bytes b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

// Sends the printer's output to a file in the scratch directory that does not exist at first, so
// its presence tells whether anything was printed.
class PrintoutScreenTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    intl::ResetIntlState();
    image::InitialiseImage(s);
    image::FinaliseImage(s);
    prn_ = scratch_.Path() + "/printer.out";
    setenv(host::kPrinterVariable, prn_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(host::kPrinterVariable);
    FilesTest::TearDown();
  }
  // A reference into the session's record: what a test writes here before opening the form is what
  // the fields show, and what is typed can be read back here.
  image::PrintComments& Comments() { return s.Record.printComments; }
  std::string prn_;
};

TEST_F(PrintoutScreenTest, TheFormShowsItsLabelsAndFieldsAndEscKeepsTheTextWithoutPrinting) {
  std::strcpy(Comments().comments[1], "kept from the file");
  // All the keys go in at a single wait. Tab leads from the name to the date, the file reference
  // and the first comment line.
  TypeAtWaits({Join({Typed("Sam"), {kTab}, Typed("24-12-26"), {kTab}, Typed("REF7"), {kTab}, Typed("first"), {kEsc}})});
  const kit::ScreenCopy before = kit::SaveScreen();
  screens::PrintSheet(s);

  ASSERT_FALSE(screens_.empty());
  // The first recorded screen was taken before any key was typed, so it shows the form with just
  // the text already in the record.
  const std::string& form = screens_.front();
  auto row = [&](int r) { return form.substr(static_cast<std::size_t>(r) * 81, 80); };
  EXPECT_EQ(row(2).substr(20, 39), "Enter comments for printout or press F5");
  EXPECT_EQ(row(6).substr(3, 14), "Operator Name:");
  EXPECT_EQ(row(9).substr(3, 5), "Date:");
  EXPECT_EQ(row(12).substr(3, 15), "File Reference:");
  EXPECT_EQ(row(15).substr(3, 9), "Comments:");
  // Labels start at column 3 and fields at column 32. The comment lines begin on row 15, so the
  // second one is on row 16.
  EXPECT_EQ(row(16).substr(32, 18), "kept from the file");
  EXPECT_EQ(row(21).substr(2, 76), std::string(76, '\xC4'));
  EXPECT_EQ(row(22).substr(2, 69), screens::kPrintKeyLine);

  EXPECT_STREQ(Comments().operatorName, "Sam");
  EXPECT_STREQ(Comments().date, "24-12-26");
  EXPECT_STREQ(Comments().fileReference, "REF7");
  EXPECT_STREQ(Comments().comments[0], "first");
  EXPECT_STREQ(Comments().comments[1], "kept from the file");
  EXPECT_FALSE(Exists(prn_));
  EXPECT_EQ(kit::ActiveWindow(), 0);
  // Closing the form must put back the screen that was under it, cell for cell.
  EXPECT_TRUE(kit::SaveScreen() == before);
}

TEST_F(PrintoutScreenTest, FieldColoursAndLengths) {
  // The probes take a field's last column and the one after it: 32 to 51 is 20 characters for the
  // name, 32 to 41 is 10 for the date and the reference, 32 to 71 is 40 for a comment.
  struct Probe {
    int row, col;
    ui::ColourRole role;
  };
  // The operator name is being edited; each field ends where its length says.
  const Probe probes[] = {{6, 32, ui::kFieldEdited}, {6, 51, ui::kFieldEdited}, {6, 52, ui::kPanelText},
                          {9, 32, ui::kFormField},   {9, 41, ui::kFormField},   {9, 42, ui::kPanelText},
                          {12, 41, ui::kFormField},  {12, 42, ui::kPanelText},  {15, 32, ui::kFormField},
                          {19, 71, ui::kFormField},  {19, 72, ui::kPanelText},  {6, 3, ui::kPanelText}};
  bool probed = false;
  // Colours must be read from the live terminal while the form is up, because the recorded screens
  // hold characters without attributes.
  respond_ = [&](kit::HeadlessTerminal& t, const std::string&) {
    if (probed) return;
    probed = true;
    for (const Probe& p : probes) EXPECT_EQ(t.AttrAt(p.row, p.col), ui::Attr(p.role)) << p.row << "," << p.col;
    t.PushKey(kEsc);
  };
  screens::PrintSheet(s);
  // Without this check the test would pass unnoticed if the form never waited for a key and no
  // probe ran.
  EXPECT_TRUE(probed);
}

TEST_F(PrintoutScreenTest, AFortyCharacterCommentWithNationalCharactersKeepsFortyOfWhatIsTyped) {
  // 52 bytes, one per character, so the field must stop after "Nord 123" and drop the last 12. The
  // literal is split because the f of "fung" would be read as part of the hex escape.
  const std::string typed = "\x8E\x99\x9A\xE1 Pr\x81" "fung der Anlage im Werk Nord 1234567890ABCDE";
  ASSERT_GT(typed.size(), 40u);
  TypeAtWaits({Join({{kTab, kTab, kTab}, Typed(typed), {kEsc}})});
  screens::PrintSheet(s);
  // The conversion stops at the terminating zero, so equality also shows that the text is ended
  // right after its fortieth character.
  EXPECT_EQ(std::string(Comments().comments[0]), typed.substr(0, 40));
}

TEST_F(PrintoutScreenTest, F5PrintsTheSheetByteForByteAndEachPrintoutIsAppended) {
  std::strcpy(Comments().operatorName, "Sam");
  for (int run = 0; run < 2; ++run) {
    TypeAtWaits({{kF5}});
    screens::PrintSheet(s);
  }
  const std::string sheet = CrLf(files::SheetText(s));
  // The opening is spelt out because the comparison below takes its text from SheetText itself and
  // would accept a wrong heading.
  EXPECT_EQ(sheet.substr(0, 86),
            "Quorvanta K930S ZEL830 Programmer V01.13 20-03-97\r\n\r\nOperator Name:       Sam\r\n\r\n=====");
  // Two copies in a row show that the second run added to the file instead of replacing it.
  EXPECT_EQ(FileText(prn_), sheet + sheet);
  EXPECT_EQ(kit::ActiveWindow(), 0);
  EXPECT_EQ(ui::NoticeWindow(), 0);
}

TEST_F(PrintoutScreenTest, KeysOtherThanF5EndTheFormWithoutPrinting) {
  // Eight Enters for eight fields: name, date, file reference and five comment lines.
  const Keys enterThroughEveryField(8, kit::kEnter);  // Enter on the last field accepts
  for (const Keys& keys : {Keys{kEsc}, Keys{kit::kF2}, Keys{kit::kF6}, Keys{kit::kF10}, Keys{kit::kCtrlEnter},
                           enterThroughEveryField}) {
    TypeAtWaits({keys});
    screens::PrintSheet(s);
    EXPECT_FALSE(Exists(prn_)) << keys.size();
    EXPECT_EQ(kit::ActiveWindow(), 0);
  }
}

TEST_F(PrintoutScreenTest, APrinterThatCannotBeOpenedPrintsNothingAndSaysWhy) {
  fs::create_directory("spool");
  // A missing parent directory fails with ENOENT and a directory used as the file with EISDIR. The
  // message has to carry the system's own text for each.
  const struct {
    std::string printer;
    int error;
  } cases[] = {
      {scratch_.Path() + "/no/such/dir/lp", ENOENT},
      {scratch_.Path() + "/spool", EISDIR},
  };
  for (const auto& c : cases) {
    for (const bool dump : {false, true}) {
      setenv(host::kPrinterVariable, c.printer.c_str(), 1);
      screens_.clear();
      // The dump has no form, so its first wait is already the error message. The sheet needs F5
      // first to get there.
      if (dump) {
        TypeAtWaits({{kEsc}});
        screens::PrintHexDump(s);
      } else {
        TypeAtWaits({{kF5}, {kEsc}});
        screens::PrintSheet(s);
      }
      EXPECT_TRUE(Shown({"Printer not available:", c.printer + ": " + std::strerror(c.error)}))
          << c.printer << AllShown();
      EXPECT_FALSE(Shown({"Printing"})) << AllShown();
      EXPECT_EQ(ui::NoticeWindow(), 0);
      EXPECT_EQ(kit::ActiveWindow(), 0);
    }
  }
  // A failed open must leave no trace: no missing directories created and nothing put into the
  // existing one.
  EXPECT_FALSE(Exists(scratch_.Path() + "/no"));
  EXPECT_TRUE(fs::is_empty("spool"));
}

TEST_F(PrintoutScreenTest, AbortAtTheFaultPromptEndsThePrintoutQuietly) {
  host::InjectFault({host::FileOp::kWrite, prn_, EIO, 1});
  // F5 starts the printout, and the answer to the prompt comes at the next wait.
  TypeAtWaits({{kF5}, {kit::KeyForChar('a')}});
  screens::PrintSheet(s);
  EXPECT_TRUE(Shown({"Write Fault error on " + prn_, "Abort or Retry ? "})) << AllShown();
  EXPECT_EQ(FileText(prn_), "");
  // The search is case-sensitive, so "printer.out" in the prompt does not count as a "Printer"
  // message.
  EXPECT_FALSE(Shown({"Printer"})) << AllShown();
  EXPECT_NE(s.CriticalErrorFlag, 0);
  EXPECT_EQ(ui::NoticeWindow(), 0);
}

TEST_F(PrintoutScreenTest, ARetriedFaultSendsTheBlockAgainAndThenNothingMore) {
  s.PagerImage[image::MemoryByte] = 0xFF;  // the 8 KB dump: many blocks
  host::InjectFault({host::FileOp::kWrite, prn_, EIO, 1});
  // The dump opens no form, so the first wait is the fault prompt itself.
  TypeAtWaits({{kit::KeyForChar('r')}});
  screens::PrintHexDump(s);
  EXPECT_TRUE(Shown({"Write Fault error on " + prn_, "Abort or Retry ? "})) << AllShown();
  const std::string dump = CrLf(files::HexDumpText(s));
  const std::string printed = FileText(prn_);
  // More than 4096 bytes arrive but less than half of the dump, so printing went on after the
  // retry and then stopped early.
  EXPECT_GT(printed.size(), 4096u);
  EXPECT_LT(printed.size(), dump.size() / 2);
  // Being an exact prefix of the dump rules out a gap or a doubled block where the fault occurred.
  EXPECT_EQ(printed, dump.substr(0, printed.size()));
  EXPECT_FALSE(Shown({"Printer"})) << AllShown();
}

TEST_F(PrintoutScreenTest, ACommandThatFailsIsToldWithItsStatus) {
  // The leading bar makes the rest a command to print through, and the message names it without
  // the bar. cat reads all the input first, so the failure comes from the exit status and not from
  // a broken pipe.
  setenv(host::kPrinterVariable, "|cat > /dev/null; exit 3", 1);
  TypeAtWaits({{kF5}, {kEsc}});
  screens::PrintSheet(s);
  EXPECT_TRUE(Shown({"Printer command failed:", "cat > /dev/null; exit 3", "exit status 3"})) << AllShown();
  EXPECT_EQ(ui::NoticeWindow(), 0);
}

}  // namespace
}  // namespace files_test
