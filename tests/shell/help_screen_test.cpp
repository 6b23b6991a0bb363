// F1 in the whole program with the shipped help file beside it: the category follows the welcome
// screen, the menu bar, the prompts and the form fields; help inside help does nothing.
#include <gtest/gtest.h>

#include <string>

#include "image/pager_image.h"
#include "kit/keys.h"
#include "shell/program_exit.h"
#include "tests/shell/shell_fixture.h"
#include "ui/program_end.h"

namespace {

using namespace shell_test;

// The help window's first text row and column once it has moved to row 2.
constexpr int kHelpRow = 3, kHelpCol = 9;

class HelpScreenTest : public ShellTest {
 protected:
  static bool ShowsHeading(const Snapshot& s, const std::string& heading) {
    return s.Text(kHelpRow, kHelpCol, static_cast<int>(heading.size())) == heading;
  }
};

TEST_F(HelpScreenTest, TheBarOnQuitShowsItsHelpAndEscReturnsToTheMenu) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kEnd, kit::kF1}, {kit::kEsc}, Typed("q")}), ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 4u);
  EXPECT_TRUE(ShowsHeading(Wait(2), "QUIT")) << Wait(2).Dump();
  EXPECT_TRUE(Wait(2).BoxAt(2, 8, 20, 71)) << Wait(2).Dump();
  EXPECT_FALSE(Wait(3).Shows("ESC=Exit"));
  EXPECT_TRUE(Wait(3).Shows("Quit"));
}

TEST_F(HelpScreenTest, ThePromptShowsItsOwnHelpAndTheMenuItsItemsAfterwards) {
  atWait_ = [](int wait) {
    if (wait == 1) S().DataEditedFlag = 1;
  };
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kEnd, kit::kEnter}, {kit::kF1}, {kit::kEsc}, Typed("n"),
                         {kit::kF1}, {kit::kEsc}, {kit::kEnd, kit::kEnter}, {kit::kEnter}}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 9u);
  EXPECT_TRUE(Wait(2).Shows("Lose Changes ? "));
  EXPECT_TRUE(ShowsHeading(Wait(3), "DATA HAS BEEN EDITED - LOSE CHANGES ?")) << Wait(3).Dump();
  EXPECT_TRUE(Wait(4).Shows("Lose Changes ? "));  // Esc closed only the help
  EXPECT_FALSE(Wait(4).Shows("ESC=Exit"));
  // No: a fresh main menu, its bar on Read ZEL details.
  EXPECT_TRUE(ShowsHeading(Wait(6), "READ ZEL DETAILS (F2)")) << Wait(6).Dump();
}

TEST_F(HelpScreenTest, F1InsideHelpDoesNothing) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kF1}, {kit::kF1}, {kit::kEsc}, Typed("q")}), ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 5u);
  EXPECT_TRUE(ShowsHeading(Wait(2), "READ ZEL DETAILS (F2)"));
  EXPECT_EQ(Wait(3).rows, Wait(2).rows);
  EXPECT_FALSE(Wait(4).Shows("ESC=Exit"));
}

TEST_F(HelpScreenTest, TheFileNameFieldShowsItsHelp) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kF3}, {kit::kF1}, {kit::kEsc}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 6u);
  EXPECT_TRUE(Wait(2).Shows("Enter name of file or press F9 for directory")) << Wait(2).Dump();
  EXPECT_TRUE(ShowsHeading(Wait(3), "FILE NAME")) << Wait(3).Dump();
  EXPECT_TRUE(Wait(4).Shows("Enter name of file"));
  EXPECT_FALSE(Wait(4).Shows("ESC=Exit"));
}

TEST_F(HelpScreenTest, ACrossReferenceOfTheShippedTextLeadsToItsCategory) {
  // The welcome help's first cross-reference is Linux set-up; Enter follows it.
  EXPECT_EQ(Run({"-n"}, {{kit::kF1}, {kit::kEnter}, {kit::kEsc}, {kit::kEsc}}), ui::kExitWelcomeEscape);
  ASSERT_EQ(waits_.size(), 4u);
  EXPECT_TRUE(ShowsHeading(Wait(1), "WELCOME SCREEN"));
  EXPECT_TRUE(ShowsHeading(Wait(2), "LINUX SET-UP")) << Wait(2).Dump();
  EXPECT_FALSE(Wait(3).Shows("ESC=Exit"));
  EXPECT_TRUE(Wait(3).Shows("press F10 to continue"));
}

}  // namespace
