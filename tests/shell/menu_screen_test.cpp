// The menu tree, the quit question and the DOS shell, run whole on the headless terminal.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "image/pager_image.h"
#include "kit/keys.h"
#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

constexpr std::uint8_t kBar = 0x3F;
constexpr std::uint8_t kHot = 0x1E;
constexpr std::uint8_t kItem = 0x17;

// Rows of the main menu's items on the screen: Read ... Quit.
constexpr int kMainFirstRow = 8;
constexpr int kItemCol = 26;

// The screen row the main menu's bar is on, -1 when none.
int MainBarRow(const Snapshot& s) {
  for (int r = kMainFirstRow; r < kMainFirstRow + 8; ++r)
    if (s.Attr(r, kItemCol) == kBar) return r;
  return -1;
}

using MenuTest = ShellTest;

TEST_F(MenuTest, MainMenuWindowItemsAndHotLetters) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("q")}), ui::kExitNormal);
  const Snapshot& s = Wait(1);
  EXPECT_TRUE(s.BoxAt(7, 24, 16, 50)) << s.Dump();
  EXPECT_EQ(s.Attr(7, 24), 0x1F);
  const char* items[] = {"Read ZEL details     F2", "Load from disk       F3", "Edit ZEL details",
                         "Program ZEL          F6", "Save details to disk F4", "prinT ZEL details",
                         "Utilities",               "Quit"};
  const int hot[] = {0, 0, 0, 0, 0, 4, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const std::string text = items[i];
    EXPECT_EQ(s.Text(kMainFirstRow + i, kItemCol, static_cast<int>(text.size())), text) << i;
    if (i == 0) continue;  // under the bar
    EXPECT_EQ(s.Attr(kMainFirstRow + i, kItemCol + hot[i]), kHot) << i;
    EXPECT_EQ(s.Attr(kMainFirstRow + i, kItemCol + (hot[i] == 0 ? 1 : 0)), kItem) << i;
  }
  // The bar, as wide as the longest item, on the first item.
  EXPECT_EQ(MainBarRow(s), kMainFirstRow);
  EXPECT_EQ(s.Attr(kMainFirstRow, kItemCol + 22), kBar);
  EXPECT_EQ(s.Attr(kMainFirstRow, kItemCol + 23), 0x17);
}

// A key in the main menu that opens a sub-menu: where it opens and where the main bar is.
struct OpenCase {
  const char* name;
  Keys keys;                            // typed in the main menu
  int top, left, bottom, right;         // the sub-menu's window
  std::string firstItem;
  int mainBarRow;                       // while it is open and after Esc closed it
};

class SubMenuTest : public ShellTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(SubMenuTest, OpensInPlaceAndEscReturns) {
  const OpenCase& c = GetParam();
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, c.keys, {kit::kEsc}, {kit::kEsc}, Typed("q")}), ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 5u);
  const Snapshot& open = Wait(2);
  EXPECT_TRUE(open.BoxAt(c.top, c.left, c.bottom, c.right)) << open.Dump();
  EXPECT_EQ(open.Text(c.top + 1, c.left + 2, static_cast<int>(c.firstItem.size())), c.firstItem);
  EXPECT_EQ(open.Attr(c.top + 1, c.left + 2), kBar);  // opens on its first item
  EXPECT_TRUE(open.Shows("Quit"));                     // the main menu stays beside it
  EXPECT_EQ(MainBarRow(open), c.mainBarRow);
  const Snapshot& closed = Wait(3);
  EXPECT_FALSE(closed.Shows(c.firstItem)) << closed.Dump();
  EXPECT_EQ(MainBarRow(closed), c.mainBarRow);
  // Esc in the main menu does nothing.
  EXPECT_EQ(Wait(4).rows, closed.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubMenuTest,
    ::testing::Values(OpenCase{"ReadByLetter", Typed("r"), 7, 44, 13, 68, "read Editable data", 8},
                      OpenCase{"EditByLetter", Typed("E"), 9, 44, 13, 63, "ZEL options", 10},
                      OpenCase{"ProgByLetter", Typed("p"), 10, 44, 17, 73, "Block Program", 11},
                      OpenCase{"UtilByLetter", Typed("u"), 13, 44, 17, 65, "Delete file", 14},
                      OpenCase{"ReadByEnter", {kit::kEnter}, 7, 44, 13, 68, "read Editable data", 8},
                      OpenCase{"EditByDownEnter", {kit::kDown, kit::kDown, kit::kEnter}, 9, 44, 13, 63,
                               "ZEL options", 10},
                      // Hotkeys run the item without moving the bar.
                      OpenCase{"ReadByF2", {kit::kDown, kit::kDown, kit::kF2}, 7, 44, 13, 68,
                               "read Editable data", 10},
                      OpenCase{"ProgByF6", {kit::kEnd, kit::kF6}, 10, 44, 17, 73, "Block Program", 15}),
    [](const ::testing::TestParamInfo<OpenCase>& tpi) { return std::string(tpi.param.name); });

// Nothing is live on the link at the main menu: a minute without a key is one wait on the
// terminal, not a wake-up every slice.
TEST_F(MenuTest, TheMainMenuWaitsForAKeyWithoutWakingUp) {
  std::vector<int> readsAtWait;
  atWait_ = [&](int) { readsAtWait.push_back(term_.ReadCount()); };
  EXPECT_EQ(Run({"-n"}, {{Pause(60000)}, {kit::kF10}, Typed("q")}), ui::kExitNormal);
  ASSERT_GE(readsAtWait.size(), 2u);
  EXPECT_EQ(Wait(1).timeMs - Wait(0).timeMs, 60000);
  EXPECT_LE(readsAtWait[1] - readsAtWait[0], 3);
}

TEST_F(MenuTest, BarWrapsAndHomeEnd) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kUp}, {kit::kDown}, {kit::kEnd}, {kit::kHome}, {kit::kLeft},
                         Typed("q")}),
            ui::kExitNormal);
  EXPECT_EQ(MainBarRow(Wait(2)), kMainFirstRow + 7);  // Up on Read: Quit
  EXPECT_EQ(MainBarRow(Wait(3)), kMainFirstRow);      // Down on Quit: Read
  EXPECT_EQ(MainBarRow(Wait(4)), kMainFirstRow + 7);
  EXPECT_EQ(MainBarRow(Wait(5)), kMainFirstRow);
  EXPECT_EQ(Wait(6).rows, Wait(5).rows);               // Left does nothing
}

TEST_F(MenuTest, MainHotkeysAreDeadInsideASubMenu) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("u"), {kit::kF2}, {kit::kF6}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  EXPECT_EQ(Wait(3).rows, Wait(2).rows) << Wait(3).Dump();
  EXPECT_EQ(Wait(4).rows, Wait(2).rows);
  EXPECT_FALSE(Wait(3).Shows("read Editable data"));
}

TEST_F(MenuTest, CommsPortStepsThroughTheFourPorts) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, Typed("u"), Typed("c"), Typed("C"), {kit::kEnter}, Typed("c"),
                         {kit::kEsc}, Typed("u"), {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  const int expected[] = {1, 2, 3, 4, 1};
  for (int i = 0; i < 5; ++i) {
    const Snapshot& s = Wait(2 + i);
    EXPECT_EQ(s.Text(16, 46, 18), "Comms port    COM" + std::to_string(expected[i])) << s.Dump();
    EXPECT_EQ(s.Attr(16, 46), i == 0 ? kHot : kBar);  // the bar went to the item and stays
  }
  // Reopened: the text follows the port, the bar is back on the first item.
  EXPECT_EQ(Wait(8).Text(16, 46, 18), "Comms port    COM1");
  EXPECT_EQ(Wait(8).Attr(14, 46), kBar);
  // Back at COM1, but a setting was changed: the file is written.
  EXPECT_EQ(ReadBytes("ZEL830.CFG"), SettingsBytes(0, 0, 0, 0, 255));
}

TEST_F(MenuTest, HelpFollowsTheBar) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kF1}, {kit::kEsc, kit::kDown, kit::kF1}, {kit::kEsc},
                         Typed("u"), {kit::kUp, kit::kF1}, {kit::kEsc}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  // The shipped texts of categories 16, 9 and 20.
  EXPECT_EQ(Wait(2).Text(3, 9, 21), "READ ZEL DETAILS (F2)") << Wait(2).Dump();
  EXPECT_EQ(Wait(3).Text(3, 9, 19), "LOAD FROM DISK (F3)") << Wait(3).Dump();
  EXPECT_EQ(Wait(6).Text(3, 9, 11), "COMMS PORT ") << Wait(6).Dump();
}

TEST_F(MenuTest, QuitWithEditedDataAsksAndNoReturnsToAFreshMenu) {
  atWait_ = [](int wait) {
    if (wait == 1) S().DataEditedFlag = 1;
  };
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kEnd, kit::kEnter}, {kit::KeyForChar('x'), kit::kEsc, kit::kTab},
                         Typed("n"), Typed("q"), {kit::kEnter}}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 6u);
  const Snapshot& ask = Wait(2);
  // "Data has been edited\nLose Changes ? ": 1 line feed, width 20.
  EXPECT_TRUE(ask.BoxAt(10, 28, 13, 50)) << ask.Dump();
  EXPECT_EQ(ask.Text(11, 29, 20), "Data has been edited");
  EXPECT_EQ(ask.Text(12, 29, 15), "Lose Changes ? ");
  EXPECT_EQ(ask.Attr(10, 28), 0x5F);
  EXPECT_EQ(ask.Attr(11, 29), 0x5E);
  EXPECT_TRUE(ask.cursorShown);
  EXPECT_EQ(ask.cursor.row, 12);
  EXPECT_EQ(ask.cursor.col, 44);
  // x, Esc (the main menu runs with Esc off) and Tab are ignored: the question is still there.
  EXPECT_TRUE(Wait(3).BoxAt(10, 28, 13, 50));
  // No: a freshly built main menu, on its first item.
  EXPECT_FALSE(Wait(4).Shows("Lose Changes"));
  EXPECT_EQ(MainBarRow(Wait(4)), kMainFirstRow);
  EXPECT_FALSE(Wait(4).cursorShown);
  // Enter takes the default Yes.
  EXPECT_TRUE(Wait(5).Shows("Lose Changes ? "));
  EXPECT_EQ(S().DataEditedFlag, 0);
}

// The DOS shell: the program named by COMSPEC, else SHELL, on the terminal handed back.
class DosShellTest : public ShellTest {
 protected:
  std::string Script(const std::string& name) {
    const std::string path = scratch_.Path() + "/" + name;
    std::ofstream(path) << "#!/bin/sh\necho " << name << " >> shell-ran\n";
    chmod(path.c_str(), 0755);
    return path;
  }
  void RunShellFromMenu() {
    EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kDown}, {kit::kF10}, Typed("q")}), ui::kExitNormal);
    ASSERT_EQ(waits_.size(), 4u);
    // The same screen, with the bar where it was, after the shell.
    EXPECT_EQ(Wait(3).rows, Wait(2).rows);
    EXPECT_EQ(Wait(3).attrs, Wait(2).attrs);
    EXPECT_EQ(MainBarRow(Wait(3)), kMainFirstRow + 1);
    EXPECT_FALSE(Wait(3).cursorShown);
    EXPECT_EQ(term_.SuspendCount(), 1);
    EXPECT_FALSE(term_.Suspended());
    EXPECT_NE(stdout_.find("Type EXIT to return....\n"), std::string::npos);
  }
  void TearDown() override {
    unsetenv("COMSPEC");
    if (hadShell_) setenv("SHELL", shell_.c_str(), 1);
    ShellTest::TearDown();
  }
  void SetUp() override {
    ShellTest::SetUp();
    if (const char* s = getenv("SHELL")) {
      hadShell_ = true;
      shell_ = s;
    }
  }
  bool hadShell_ = false;
  std::string shell_;
};

TEST_F(DosShellTest, ComspecComesFirst) {
  setenv("COMSPEC", Script("comspec").c_str(), 1);
  setenv("SHELL", Script("login").c_str(), 1);
  RunShellFromMenu();
  EXPECT_EQ(ReadBytes("shell-ran"), (Bytes{'c', 'o', 'm', 's', 'p', 'e', 'c', '\n'}));
}

TEST_F(DosShellTest, ShellWithoutComspec) {
  setenv("SHELL", Script("login").c_str(), 1);
  RunShellFromMenu();
  EXPECT_EQ(ReadBytes("shell-ran"), (Bytes{'l', 'o', 'g', 'i', 'n', '\n'}));
}

TEST_F(DosShellTest, F10InTheFileNameWindowRunsTheShellOnceOnACleanScreenAndTheWindowStays) {
  setenv("COMSPEC", Script("window").c_str(), 1);
  EXPECT_EQ(Run({"-n"}, {{kit::kF10}, {kit::kF3}, Typed("ab"), {kit::kF10}, {kit::kEsc}, Typed("q")}),
            ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 6u);
  EXPECT_EQ(ReadBytes("shell-ran"), (Bytes{'w', 'i', 'n', 'd', 'o', 'w', '\n'}));
  EXPECT_EQ(term_.SuspendCount(), 1);
  EXPECT_EQ(term_.SuspendedClearCount(), 1);
  EXPECT_EQ(term_.SuspendedClearAttr(), 0x07);  // the colour set's screen clear
  EXPECT_EQ(Wait(4).rows, Wait(3).rows);        // the name window as it was, "ab" in its field
  EXPECT_EQ(Wait(4).Text(13, 13, 2), "ab") << Wait(4).Dump();
  EXPECT_NE(stdout_.find("Type EXIT to return....\n"), std::string::npos);
}

TEST_F(DosShellTest, NeitherSetRunsNothing) {
  unsetenv("SHELL");
  RunShellFromMenu();
  EXPECT_FALSE(fs::exists("shell-ran"));
}

}  // namespace
}  // namespace shell_test
