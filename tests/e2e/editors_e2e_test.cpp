// The real program in a tmux pane edits through both editor screens (a title, an address, the
// language), survives the terminal being resized while a form runs, asks about the changes at
// Quit, and saves a file whose bytes hold the edits; a service row chosen and programmed from
// inside the editor at once reaches the pager with the length the editor shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"

namespace {

constexpr int kImage = 13;  // where the image starts in a .830 file

std::string Command(const std::string& args) { return e2e::ProgramCommand("/dev/null", args); }

TEST(EditorsE2E, EditsTitleAddressAndLanguageThenSavesThem) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), Command("-n")));
  ASSERT_TRUE(tmux.WaitFor("Welcome to the Quorvanta")) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();

  tmux.Send("e");
  ASSERT_TRUE(tmux.WaitFor("RIC Func editor")) << tmux.Screen();
  tmux.Send("r");
  ASSERT_TRUE(tmux.WaitFor("RIC 1 Function Code 0")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Spacebar to Toggle")) << tmux.Screen();
  tmux.Send("Tab");
  tmux.Send("Tab");
  tmux.Type("Fire Crew");
  ASSERT_TRUE(tmux.WaitFor("Fire Crew")) << tmux.Screen();
  tmux.Send("Escape");  // accepts the form
  ASSERT_TRUE(tmux.WaitGone("RIC 1 Function Code 0")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("ZEL options")) << tmux.Screen();

  tmux.Send("z");
  ASSERT_TRUE(tmux.WaitFor("Switch on Message")) << tmux.Screen();
  for (int i = 0; i < 3; ++i) tmux.Send("Tab");
  tmux.Type("0123456");
  ASSERT_TRUE(tmux.WaitFor("1st Address         0123456")) << tmux.Screen();

  // A resize while the form runs: the screen is drawn again and the form goes on.
  tmux.Tmux("resize-window -t " + tmux.Name() + " -x 100 -y 30 2>&1");
  ASSERT_TRUE(tmux.WaitFor("1st Address         0123456")) << tmux.Screen();
  tmux.Tmux("resize-window -t " + tmux.Name() + " -x 80 -y 25 2>&1");
  ASSERT_TRUE(tmux.WaitFor("Serial No-Mask")) << tmux.Screen();

  for (int i = 0; i < 11; ++i) tmux.Send("Tab");  // on to "Language Status"
  ASSERT_TRUE(tmux.WaitFor("Spacebar to Toggle")) << tmux.Screen();
  tmux.Send("Space");
  tmux.Send("Space");
  ASSERT_TRUE(tmux.WaitFor("Language Status     German")) << tmux.Screen();
  tmux.Send("Tab");  // both messages are the German defaults too: nothing asked
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("Switch on Message")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Re-Set"), std::string::npos);
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("ZEL options")) << tmux.Screen();

  tmux.Send("q");
  ASSERT_TRUE(tmux.WaitFor("Lose Changes ?")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Data has been edited")) << tmux.Screen();
  tmux.Send("n");
  ASSERT_TRUE(tmux.WaitGone("Lose Changes ?")) << tmux.Screen();

  tmux.Send("F4");
  ASSERT_TRUE(tmux.WaitFor("Save file")) << tmux.Screen();
  tmux.Type("out");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("Save file")) << tmux.Screen();
  tmux.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux.WaitExit(&status, 20000)) << tmux.Screen();
  EXPECT_EQ(status, 0);

  const std::vector<unsigned char> file = e2e::ReadBytes(dir.File("OUT.830"));
  ASSERT_EQ(file.size(), 8684u);
  const unsigned char* img = file.data() + kImage;
  const std::vector<unsigned char> title(img + 0x600, img + 0x60B);
  EXPECT_EQ(title, (std::vector<unsigned char>{0x60, 'F', 'i', 'r', 'e', ' ', 'C', 'r', 'e', 'w', 0x0D}));
  EXPECT_EQ(img[0x60B], 0);
  EXPECT_EQ(img[0], 0x56);  // 0123456, least significant digit first
  EXPECT_EQ(img[1], 0x34);
  EXPECT_EQ(img[2], 0x12);
  EXPECT_EQ(img[3] & 0x07, 0x04);
  EXPECT_EQ(img[221], 4);  // German
  EXPECT_EQ(img[768 + 9], 0x03);  // "Quorvanta" ended as a message
}

// RIC 2 FC 1 made a service and F6 pressed at once, before the form is rebuilt: the Prog menu
// stands over the editor, and "Program options & RIC func" writes the " 90" (code 3) the rebuilt
// form would show, not the nameless code 0 of the start-up image.
TEST(EditorsE2E, AServiceRowProgrammedFromInsideTheEditorCarriesTheShortestLength) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  e2e::Simulator sim;
  ASSERT_TRUE(sim.Start({"--save", dir.File("sim.830")}));
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), e2e::ProgramCommand(sim.SlavePath())));
  ASSERT_TRUE(tmux.WaitFor("press F10 to continue", 20000)) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details")) << tmux.Screen();
  tmux.Send("e");
  ASSERT_TRUE(tmux.WaitFor("RIC Func editor")) << tmux.Screen();
  tmux.Send("r");
  ASSERT_TRUE(tmux.WaitFor("Spacebar to Toggle")) << tmux.Screen();
  for (int i = 0; i < 5; ++i) tmux.Send("Down");
  for (int i = 0; i < 3; ++i) tmux.Send("Space");
  ASSERT_TRUE(tmux.WaitFor("Function Code 1   S")) << tmux.Screen();
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("Program options & RIC func")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("RIC 4 Function Code 0"), std::string::npos) << tmux.Screen();
  tmux.Send("Down");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("Is this an Intrinsically Safe ZEL", 30000)) << tmux.Screen();
  tmux.Send("n");
  // The pager's messages area is laid out anew for the service: its wipe question, then the end.
  bool wipeAsked = false;
  for (int i = 0; i < 120 && !tmux.WaitFor("Programming complete", 1000); ++i) {
    if (!wipeAsked && tmux.Screen().find("Wipe ZEL Message Memory") != std::string::npos) {
      wipeAsked = true;
      tmux.Send("y");
    }
  }
  ASSERT_TRUE(tmux.WaitFor("Programming complete", 1000)) << tmux.Screen();
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("Programming complete", 30000)) << tmux.Screen();
  ASSERT_TRUE(sim.SaveNow(dir.File("sim.830")));

  const std::vector<unsigned char> file = e2e::ReadBytes(dir.File("sim.830"));
  ASSERT_EQ(file.size(), 8684u);
  const unsigned char* img = file.data() + kImage;
  EXPECT_EQ(img[994] & 0x21, 0x21);  // services present; service 1 (RIC 2 FC 1) on
  EXPECT_EQ(img[997], 3);            // its maximum length " 90"
}

// The pickers inside the editors of the real program: their characters arrive as Unicode in a
// UTF-8 pane, and the language chosen in the options editor decides which the RIC editor offers.
TEST(EditorsE2E, PickersShowTheNationalGlyphsOfTheLanguageChosen) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), Command("-n -iy")));
  ASSERT_TRUE(tmux.WaitFor("Welcome to the Quorvanta")) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();
  tmux.Send("e");
  ASSERT_TRUE(tmux.WaitFor("ZEL options")) << tmux.Screen();
  tmux.Send("z");
  ASSERT_TRUE(tmux.WaitFor("Shift+F1: Language Characters (âß)")) << tmux.Screen();
  tmux.Send("S-F1");  // the Latin glyphs of code page 437
  ASSERT_TRUE(tmux.WaitFor("█►áºâçíΣóöúƒìÿÜü")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("█►áºâçíΣóöúƒìÿÜü")) << tmux.Screen();

  for (int i = 0; i < 14; ++i) tmux.Send("Tab");
  for (int i = 0; i < 9; ++i) tmux.Send("Space");
  ASSERT_TRUE(tmux.WaitFor("Language Status     CYRILLIC")) << tmux.Screen();
  tmux.Send("Tab");
  ASSERT_TRUE(tmux.WaitFor("Re-Set Switch On and Serial Port Messages (Y/N)?")) << tmux.Screen();
  tmux.Send("y");
  ASSERT_TRUE(tmux.WaitFor("Switch on Message   QUORVANTA")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("Switch on Message")) << tmux.Screen();

  tmux.Send("r");
  ASSERT_TRUE(tmux.WaitFor("RIC 1 Function Code 0")) << tmux.Screen();
  tmux.Send("Tab");
  tmux.Send("Tab");
  ASSERT_TRUE(tmux.WaitFor("Shift+F2: Cyrillic Characters")) << tmux.Screen();
  tmux.Send("S-F2");
  ASSERT_TRUE(tmux.WaitFor("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")) << tmux.Screen();
  tmux.Send("Right Right Right Right Enter");
  ASSERT_TRUE(tmux.WaitFor("RIC 1 Function Code 0   N      1           Д")) << tmux.Screen();
  tmux.Send("Escape");  // ends the run of letters
  ASSERT_TRUE(tmux.WaitGone("Esc to End")) << tmux.Screen();
  tmux.Send("Escape");  // accepts the form
  ASSERT_TRUE(tmux.WaitGone("RIC 1 Function Code 0")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitGone("ZEL options")) << tmux.Screen();
  tmux.Send("F4");
  ASSERT_TRUE(tmux.WaitFor("Save file")) << tmux.Screen();
  tmux.Type("cyr");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("Save file")) << tmux.Screen();
  tmux.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux.WaitExit(&status, 20000)) << tmux.Screen();
  EXPECT_EQ(status, 0);

  const std::vector<unsigned char> file = e2e::ReadBytes(dir.File("CYR.830"));
  ASSERT_EQ(file.size(), 8684u);
  const unsigned char* img = file.data() + kImage;
  EXPECT_EQ(img[221], 18);
  EXPECT_EQ(img[0x601], 0x64);  // the 5th Cyrillic letter in the pager's code
  EXPECT_EQ(img[0x602], 0x0D);
}

// The code points of a screen row as tmux gives it (UTF-8), one a cell.
std::u32string Cells(const std::string& row) {
  std::u32string out;
  for (std::size_t i = 0; i < row.size();) {
    const unsigned char b = static_cast<unsigned char>(row[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t u = length == 1 ? b : b & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < row.size(); ++k) u = u << 6 | (static_cast<unsigned char>(row[i + k]) & 0x3F);
    out += u;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Outside a UTF-8 locale the alphabet pickers of both national languages show each letter as a
// stand-in of its own, and the hint shows its characters as that language's font has them.
TEST(EditorsE2E, PickersOutsideAUtf8LocaleTellEveryLetterApart) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  const struct {
    const char* language;
    int spaces;       // presses of Space on "Language Status" from English
    const char* picker;
    int first, count;  // the picker's letter cells on its middle row
  } cases[] = {
      {"CYRILLIC", 9, "Cyrillic Characters", 25, 32},
      {"HEBREW", 11, "Hebrew Characters", 27, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    e2e::ScratchDir dir;
    e2e::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(dir.Path(), "env LANG=C LC_ALL=C " + Command("-n")));
    ASSERT_TRUE(tmux.WaitFor("Welcome to the Quorvanta")) << tmux.Screen();
    tmux.Send("F10");
    ASSERT_TRUE(tmux.WaitFor("Read ZEL details     F2")) << tmux.Screen();
    tmux.Send("e");
    ASSERT_TRUE(tmux.WaitFor("ZEL options")) << tmux.Screen();
    tmux.Send("z");
    ASSERT_TRUE(tmux.WaitFor("Switch on Message")) << tmux.Screen();
    for (int i = 0; i < 14; ++i) tmux.Send("Tab");
    for (int i = 0; i < c.spaces; ++i) tmux.Send("Space");
    ASSERT_TRUE(tmux.WaitFor(std::string("Language Status     ") + c.language)) << tmux.Screen();
    tmux.Send("Tab");
    ASSERT_TRUE(tmux.WaitFor("(Y/N)?")) << tmux.Screen();
    tmux.Send("y");
    ASSERT_TRUE(tmux.WaitGone("(Y/N)?")) << tmux.Screen();
    tmux.Send("Escape");
    ASSERT_TRUE(tmux.WaitGone("Switch on Message")) << tmux.Screen();
    tmux.Send("r");
    ASSERT_TRUE(tmux.WaitFor("RIC 1 Function Code 0")) << tmux.Screen();
    tmux.Send("Tab");
    tmux.Send("Tab");
    ASSERT_TRUE(tmux.WaitFor(std::string("Shift+F2: ") + c.picker)) << tmux.Screen();
    std::string hint;
    for (const std::string& row : tmux.Rows()) {
      const std::size_t at = row.find("Language Characters (");
      if (at != std::string::npos) hint = row.substr(at + 21, 2);
    }
    tmux.Send("S-F2");
    ASSERT_TRUE(tmux.WaitFor("Esc to End")) << tmux.Screen();
    const std::vector<std::string> rows = tmux.Rows();
    std::u32string letters;
    for (std::size_t r = 1; r < rows.size(); ++r)
      if (rows[r].find("Esc to End") != std::string::npos) letters = Cells(rows[r - 1]).substr(c.first, c.count);
    ASSERT_EQ(letters.size(), static_cast<std::size_t>(c.count)) << tmux.Screen();
    for (int i = 0; i < c.count; ++i) {
      EXPECT_TRUE(letters[i] > 0x20 && letters[i] < 0x7F) << "letter " << i << " is not plain ASCII:\n" << tmux.Screen();
      for (int j = 0; j < i; ++j)
        EXPECT_NE(letters[i], letters[j]) << "letters " << j << " and " << i << " look alike:\n" << tmux.Screen();
    }
    // The hint's first character (PC 0x83) is the 4th letter of both alphabets, its second (0xE1)
    // a Cyrillic small letter or the Latin sharp s.
    ASSERT_EQ(hint.size(), 2u) << tmux.Screen();
    EXPECT_EQ(static_cast<char32_t>(hint[0]), letters[3]) << tmux.Screen();
    EXPECT_EQ(hint[1], 's') << tmux.Screen();
    tmux.Send("Escape");
    ASSERT_TRUE(tmux.WaitGone("Esc to End")) << tmux.Screen();
  }
}

}  // namespace
