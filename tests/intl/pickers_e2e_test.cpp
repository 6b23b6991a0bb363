// The pickers on the real terminal in a UTF-8 tmux pane: the national glyphs arrive as Unicode
// when national characters are on, as the code page 437 glyphs when they are off, and the
// terminal is as it was found once the program has ended.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/tmux_session.h"

namespace {

class PickersE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  }
  void Start(const std::string& words) {
    ASSERT_TRUE(tmux_.Start(dir_.Path(), std::string(NATIONAL_PROBE_PATH) + " " + words));
    ASSERT_TRUE(tmux_.WaitFor("READY")) << tmux_.Screen();
  }
  // Ends the form and the program: the field's bytes, then the terminal given back.
  void Finish(const std::string& fieldHex) {
    tmux_.Send("F10");
    EXPECT_TRUE(tmux_.WaitFor("FIELD " + fieldHex)) << tmux_.Screen();
    tmux_.Send("q");
    int status = -1;
    EXPECT_TRUE(tmux_.WaitExit(&status)) << tmux_.Screen();
    EXPECT_EQ(status, 0);
    const std::string after = tmux_.Screen();
    EXPECT_NE(after.find("PROBE DONE"), std::string::npos) << after;
    EXPECT_EQ(after.find("Title:"), std::string::npos) << "the program's screen stayed:\n" << after;
  }

  e2e::ScratchDir dir_;
  e2e::TmuxSession tmux_;
};

const std::string kCyrillicCapitals = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const std::string kBlanks15(15, ' ');

TEST_F(PickersE2E, CyrillicLettersShowAsUnicodeAndTheFifthIsWritten) {
  Start("18 y");
  EXPECT_TRUE(tmux_.WaitFor("Shift+F1: Language Characters (Гс) --- Shift+F2: Cyrillic Characters")) << tmux_.Screen();
  tmux_.Send("S-F2");
  ASSERT_TRUE(tmux_.WaitFor(kCyrillicCapitals)) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitFor("Cyrillic Characters")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitFor("Esc to End")) << tmux_.Screen();
  tmux_.Send("Right Right Right Right Enter");
  EXPECT_TRUE(tmux_.WaitFor("Title:  Д")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitFor(kCyrillicCapitals)) << "the picker did not open again:\n" << tmux_.Screen();
  tmux_.Send("Enter");  // the 5th letter again, at the next position
  EXPECT_TRUE(tmux_.WaitFor("Title:  ДД")) << tmux_.Screen();
  tmux_.Send("Escape");
  EXPECT_TRUE(tmux_.WaitGone("Esc to End")) << tmux_.Screen();
  Finish("84 84 20");
}

TEST_F(PickersE2E, LanguageCharactersOfGermanShowAfterTheLatinGlyphs) {
  Start("4 y");
  EXPECT_TRUE(tmux_.WaitFor("Shift+F1: Language Characters (âß) ")) << tmux_.Screen();
  tmux_.Send("S-F1");
  ASSERT_TRUE(tmux_.WaitFor("█►áºâçíΣóöúƒìÿÜü #$§ÄÖÜ^_`äöüß")) << tmux_.Screen();
  std::string keys;
  for (int i = 0; i < 16 + 11; ++i) keys += "Right ";
  tmux_.Send(keys + "Enter");  // past the 16 glyphs to the 12th German character (ü)
  EXPECT_TRUE(tmux_.WaitFor("Title:  ü")) << tmux_.Screen();
  Finish("81 20");
}

TEST_F(PickersE2E, WithNationalCharactersOffTheLettersKeepTheLatinGlyphs) {
  Start("18 n");
  tmux_.Send("S-F2");
  ASSERT_TRUE(tmux_.WaitFor("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ")) << tmux_.Screen();
  EXPECT_EQ(tmux_.Screen().find("А"), std::string::npos) << tmux_.Screen();
  tmux_.Send("Escape");
  EXPECT_TRUE(tmux_.WaitGone("Esc to End")) << tmux_.Screen();
  Finish("20 20");
}

TEST_F(PickersE2E, HebrewTextIsRightAlignedOnLeaving) {
  Start("22 y");
  tmux_.Send("S-F2");
  ASSERT_TRUE(tmux_.WaitFor("אבגדהוזחטיךכלםמןנסעףפץצקרשת")) << tmux_.Screen();
  tmux_.Send("Enter");
  EXPECT_TRUE(tmux_.WaitFor("Title:  א")) << tmux_.Screen();
  tmux_.Send("Escape");
  EXPECT_TRUE(tmux_.WaitGone("Esc to End")) << tmux_.Screen();
  tmux_.Send("F10");
  EXPECT_TRUE(tmux_.WaitFor("FIELD 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 80")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitFor("Title: " + kBlanks15 + " א")) << tmux_.Screen();
  tmux_.Send("q");
  int status = -1;
  EXPECT_TRUE(tmux_.WaitExit(&status));
  EXPECT_EQ(status, 0);
}

}  // namespace
