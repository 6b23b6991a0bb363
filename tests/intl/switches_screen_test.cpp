// The whole program: -i, -iy and -in decide whether the screen follows the language of a loaded
// file, and the table is Latin again once the program has ended.
#include <csignal>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "image/pager_image.h"
#include "kit/code_page.h"
#include "tests/shell/shell_fixture.h"
#include "ui/program_end.h"

namespace intl_test {
namespace {

using shell_test::S;

struct SwitchCase {
  const char* name;
  const char* intlSwitch;
  bool terminalShowsUtf8;
  int language;
  kit::CodePage menuPage;  // the table the main menu is shown through, after the file's load
};

class IntlSwitchTest : public shell_test::ShellTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(IntlSwitchTest, DecideWhetherTheScreenFollowsTheLoadedLanguage) {
  const SwitchCase& c = GetParam();
  image::InitialiseImage(S());
  S().PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(c.language);
  ASSERT_EQ(files::SaveDataFile(S(), "LANG", 0).reason, 0);
  term_.SetCanShowUnicode(c.terminalShowsUtf8);
  std::vector<kit::CodePage> pages;
  atWait_ = [&](int) { pages.push_back(term_.FrameCodePage()); };
  EXPECT_EQ(Run({"-n", c.intlSwitch, "LANG.830"}, {{kit::kF10}, shell_test::Typed("q")}), 0);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], kit::CodePage::kLatin);  // the welcome screen comes before the load
  EXPECT_EQ(pages[1], c.menuPage);
  EXPECT_EQ(S().CharacterSetState, c.language == 18 ? 1 : 2);  // the conversions follow in every case
  // After the end: Latin, and a later change of language no longer reaches the screen.
  EXPECT_EQ(kit::CurrentCodePage(), kit::CodePage::kLatin);
  image::SelectCharacterSet(S(), c.language == 18 ? 22 : 18);
  EXPECT_EQ(kit::CurrentCodePage(), kit::CodePage::kLatin);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, IntlSwitchTest,
    ::testing::Values(SwitchCase{"AlwaysCyrillic", "-iy", true, 18, kit::CodePage::kCyrillic},
                      SwitchCase{"AlwaysEvenWithoutUtf8", "-iy", false, 22, kit::CodePage::kHebrew},
                      SwitchCase{"NeverCyrillic", "-in", true, 18, kit::CodePage::kLatin},
                      SwitchCase{"NeverHebrew", "-in", true, 22, kit::CodePage::kLatin},
                      SwitchCase{"TestedUtf8", "-i", true, 22, kit::CodePage::kHebrew},
                      SwitchCase{"TestedNoUtf8", "-i", false, 18, kit::CodePage::kLatin}),
    [](const ::testing::TestParamInfo<SwitchCase>& tpi) { return std::string(tpi.param.name); });

using IntlEndTest = shell_test::ShellTest;

TEST_F(IntlEndTest, TerminationSignalLeavesTheLatinTableAsWell) {
  image::InitialiseImage(S());
  S().PagerImage[image::LanguageCode] = 18;
  ASSERT_EQ(files::SaveDataFile(S(), "CYR", 0).reason, 0);
  kit::CodePage menuPage = kit::CodePage::kLatin;
  atWait_ = [&](int wait) {
    if (wait != 1) return;
    menuPage = term_.FrameCodePage();
    ui::NoteTerminationSignal(SIGTERM);
  };
  EXPECT_EQ(Run({"-n", "-iy", "CYR.830"}, {{kit::kF10}, {shell_test::Pause(500)}}), 128 + SIGTERM);
  EXPECT_EQ(menuPage, kit::CodePage::kCyrillic);
  EXPECT_EQ(kit::CurrentCodePage(), kit::CodePage::kLatin);
  EXPECT_EQ(kit::CurrentTerminal(), nullptr);  // the terminal was given back
}

}  // namespace
}  // namespace intl_test
