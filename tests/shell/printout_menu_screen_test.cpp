// The printout, hex display and e-mail items reached through the program's menus: the comments
// typed in the form go into the next saved file, the hex display opens from the Edit menu, and the
// e-mail item tells when there is no e-mail program.
#include <string>

#include "kit/keys.h"
#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

using PrintoutMenuTest = ShellTest;

Keys Join(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(PrintoutMenuTest, CommentsTypedInTheFormAreSavedWithTheFile) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10},
                         Typed("t"),
                         Join({Typed("Sam"), {kit::kTab, kit::kTab, kit::kTab}, Typed("for the north site"), {kit::kEsc}}),
                         {kit::kF4},
                         Join({Typed("JOB"), {kit::kEnter}}),
                         Typed("q")}),
            ui::kExitNormal);
  EXPECT_GE(WaitShowing("Enter comments for printout or press F5"), 0);
  const Bytes file = ReadBytes("JOB.830");
  ASSERT_EQ(file.size(), 8684u);
  EXPECT_EQ(std::string(file.begin() + 8431, file.begin() + 8435), std::string("Sam\0", 4));
  EXPECT_EQ(std::string(file.begin() + 8474, file.begin() + 8493), std::string("for the north site\0", 19));
}

TEST_F(PrintoutMenuTest, HexDisplayOpensFromTheEditMenu) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("e"), Typed("h"), {kit::kPgUp}, {kit::kEsc}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  const int shown = WaitShowing("ASCII");
  ASSERT_GE(shown, 0);
  EXPECT_EQ(Wait(shown).Text(4, 4, 4), "0000");
  EXPECT_EQ(Wait(shown + 1).Text(4, 4, 4), "1F00");  // the default pager has the large memory
}

TEST_F(PrintoutMenuTest, EMailWithoutAnEMailProgramIsTold) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("u"), Typed("e"), {kit::kEsc}, {kit::kEsc}, Typed("q")}), ui::kExitNormal);
  const int told = WaitShowing("Error running EMAIL program:");
  ASSERT_GE(told, 0);
  EXPECT_TRUE(Wait(told).Shows("MAILPOST.EXE: No such file or directory")) << Wait(told).Dump();
  EXPECT_FALSE(fs::exists("MAILPOST.830"));
}

}  // namespace
}  // namespace shell_test
