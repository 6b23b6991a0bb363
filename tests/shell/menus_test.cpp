// The menu builder, the Comms port steps and the function keys editors hand back.
#include <fstream>
#include <string>
#include <vector>

#include "kit/key_reader.h"
#include "kit/terminal.h"
#include "kit/window.h"
#include "link/serial_driver.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

// Gives a record a handler that is not null, for contrast with the item whose handler is nullptr;
// the test never calls it.
void Nothing() {}

TEST(BuildMenuTest, WindowFromTheAnchorAndTheItems) {
  // The first record is the header and the one with null text ends the list. '?' leaves the hot
  // letter to be found in the item's text, while 'z' is taken as given although the text has no z.
  const shell::MenuRecord records[] = {
      {5, 0, "Anchored left", 0, 0, 2, Nothing, 0, 0},
      {0, 1, "short", '?', 4, 0, Nothing, kit::kF3, 31},
      {2, 1, "a Longer item", 'z', 9, 0, nullptr, 0, 32},
      {0, 0, nullptr, 0, 0, 0, nullptr, 0, 0},
  };
  const kit::MenuDef menu = shell::BuildMenu(records);
  EXPECT_EQ(menu.top, 7);
  EXPECT_EQ(menu.left, 0);  // the column before 0 is 0
  // The height follows the last item's row, not the item count: rows 0 and 2 need three inner
  // lines, 8 to 10, so the border lands on 11.
  EXPECT_EQ(menu.bottom, 5 + 3 + 3);
  EXPECT_EQ(menu.right, 0 + 2 + 13);
  EXPECT_EQ(menu.barWidth, 13);
  EXPECT_EQ(menu.initialTag, 4);
  EXPECT_EQ(menu.type, 2);
  EXPECT_TRUE(static_cast<bool>(menu.onOpen));
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.items[0].hotLetter, 0);  // "short" has no upper-case letter
  EXPECT_EQ(menu.items[1].hotLetter, 'z');
  EXPECT_EQ(menu.items[0].hotkey, kit::kF3);
  EXPECT_EQ(menu.items[1].helpCategory, 32);
  EXPECT_FALSE(static_cast<bool>(menu.items[1].handler));  // ends the menu with its tag
  EXPECT_EQ(menu.items[1].tag, 9);
  EXPECT_EQ(menu.borderAttr, 0x1F);  // the colour set's menu border
  EXPECT_EQ(menu.barAttr, 0x3F);     // and its selection bar
}

using ComPortTest = ShellTest;

// The fixture names a missing device for each port, so every open fails, yet the step still
// counts: from index 3 it wraps to 0 and the item reads COM1.
TEST_F(ComPortTest, NextComPortWrapsAndMarksTheChange) {
  const int next[] = {1, 2, 3, 0};
  const char* const shown[] = {"Comms port    COM2", "Comms port    COM3", "Comms port    COM4",
                               "Comms port    COM1"};
  for (int from = 0; from < 4; ++from) {
    shell::Settings.ComPortIndex = static_cast<std::uint8_t>(from);
    shell::Settings.SettingsChanged = 0;
    // Set before each step so that the 0 checked below can only come from the step itself.
    S().LinkLive = 1;
    EXPECT_EQ(shell::NextComPort(), 0) << "no device: the open fails";
    EXPECT_EQ(shell::Settings.ComPortIndex, next[from]);
    EXPECT_EQ(shell::Settings.SettingsChanged, 1);
    EXPECT_EQ(S().LinkLive, 0);
    // Record 0 is the header, so index 3 is the third item.
    EXPECT_STREQ(shell::UtilMenu[3].text, shown[from]);  // the item's text, with no menu running
  }
}

TEST_F(ComPortTest, NextComPortOpensTheNewPort) {
  const std::string device = scratch_.Path() + "/com3";
  std::ofstream(device) << "";
  // Replaces the missing device the fixture gave COM3 with an ordinary file. The first step goes
  // from index 1 to 2 and finds something that is not a serial port; the second reaches COM4,
  // still missing.
  setenv("ZEL830_COM3", device.c_str(), 1);
  shell::Settings.ComPortIndex = 1;
  shell::NextComPort();
  EXPECT_EQ(zlink::LastOpenStatus(S()), host::OpenStatus::kNotSerial);
  shell::NextComPort();
  EXPECT_EQ(zlink::LastOpenStatus(S()), host::OpenStatus::kMissing);
  zlink::SerialClose(S());
}

// These tests call the shell's functions directly instead of through Run, so the kit has to be
// started on the headless terminal here and shut down before the base class tears down.
class EditorKeysTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    kit::Init(term_);
  }
  void TearDown() override {
    kit::Shutdown();
    ShellTest::TearDown();
  }
};

TEST_F(EditorKeysTest, KeysOtherThanTheCommandsAreNotHandled) {
  for (kit::Key key : {kit::kF1, kit::kF7, kit::kF8, kit::kF9, kit::kEsc, kit::kEnter, kit::kCtrlEnter})
    EXPECT_EQ(shell::EditorFunctionKeys(key), 0) << key;
  EXPECT_EQ(shell::EditorFunctionKeys(kit::kAltF10), 1);
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

TEST_F(EditorKeysTest, F2AndF6RunTheirSubMenus) {
  // One Esc for each sub-menu, so wait 0 shows the Read menu and wait 1 the Prog menu.
  SetSteps({{kit::kEsc}, {kit::kEsc}});
  EXPECT_EQ(shell::EditorFunctionKeys(kit::kF2), 1);
  EXPECT_EQ(shell::EditorFunctionKeys(kit::kF6), 1);
  ASSERT_EQ(waits_.size(), 2u);
  EXPECT_TRUE(Wait(0).BoxAt(7, 44, 13, 68)) << Wait(0).Dump();
  EXPECT_TRUE(Wait(1).BoxAt(10, 44, 17, 73)) << Wait(1).Dump();
  EXPECT_EQ(kit::ActiveWindow(), 0);
  EXPECT_FALSE(kit::EscSwitch);  // off again after a sub-menu
}

TEST_F(EditorKeysTest, F10RunsTheShellOnce) {
  // The fixture has already unset COMSPEC, so no program runs, but the terminal is still suspended
  // and the count shows each pass through the shell.
  unsetenv("SHELL");
  testing::internal::CaptureStdout();
  EXPECT_EQ(shell::EditorFunctionKeys(kit::kF10), 1);
  EXPECT_EQ(term_.SuspendCount(), 1);
  // The global F10 ran the shell and then ended the form: the editor's call does not run another.
  shell::InstallShellKey();
  // Read through GetKey, the key triggers the global handler, raising the count to 2. The next
  // editor call only uses up that pass; the one after it suspends again, making 3.
  term_.PushKey(kit::kF10);
  EXPECT_EQ(kit::GetKey(), kit::kF10);
  EXPECT_EQ(term_.SuspendCount(), 2);
  EXPECT_EQ(shell::EditorFunctionKeys(kit::kF10), 1);
  EXPECT_EQ(term_.SuspendCount(), 2);
  EXPECT_EQ(shell::EditorFunctionKeys(kit::kF10), 1);
  EXPECT_EQ(term_.SuspendCount(), 3);
  testing::internal::GetCapturedStdout();
}

// A screen that ends on the next of a list of keys each time it opens.
std::vector<kit::Key> g_closingKeys;
int g_screenOpened = 0;
kit::Key ScriptedScreen() {
  // The at() call throws if the screen is opened more often than the case has keys.
  return g_closingKeys.at(static_cast<std::size_t>(g_screenOpened++));
}

// A key that EditorFunctionKeys handles reopens the screen; the first one it does not handle is
// returned. Alt-F10, Alt-F10, Enter thus opens it three times and gives Enter.
TEST_F(EditorKeysTest, AnEditorScreenReopensAfterEachFunctionKeyUntilAnotherKeyEndsIt) {
  struct Case {
    std::vector<kit::Key> keys;
    int opened;
  };
  const Case cases[] = {
      {{kit::kEsc}, 1},
      {{kit::kAltF10, kit::kEsc}, 2},
      {{kit::kAltF10, kit::kAltF10, kit::kEnter}, 3},
  };
  for (const Case& c : cases) {
    g_closingKeys = c.keys;
    g_screenOpened = 0;
    EXPECT_EQ(shell::RunEditorScreen(ScriptedScreen), c.keys.back());
    EXPECT_EQ(g_screenOpened, c.opened);
  }
}

TEST_F(EditorKeysTest, AnEditorScreenClosedByF2ReopensAfterTheReadMenu) {
  // This Esc closes the Read menu; the scripted screen never waits on the terminal, so there is
  // only one wait.
  SetSteps({{kit::kEsc}});
  g_closingKeys = {kit::kF2, kit::kEsc};
  g_screenOpened = 0;
  EXPECT_EQ(shell::RunEditorScreen(ScriptedScreen), kit::kEsc);
  EXPECT_EQ(g_screenOpened, 2);
  ASSERT_EQ(waits_.size(), 1u);
  EXPECT_TRUE(Wait(0).BoxAt(7, 44, 13, 68)) << Wait(0).Dump();  // the Read sub-menu between the two
}

TEST_F(EditorKeysTest, KeyLineKeepsTheWindowsCursorAndAttribute) {
  ASSERT_NE(kit::OpenWindow(0, 0, 24, 79, kit::kBoxSingle, 0x74, 0x70), 0);
  // Differs from the key line's 0x70, so an attribute left behind would show.
  kit::SetWindowAttr(0x1E);
  kit::WindowGoto(3, 5);
  shell::ShowKeyLine(20, "ab\ncd");
  int row = -1, col = -1;
  kit::WindowWhere(row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 5);
  EXPECT_EQ(kit::WindowAttr(), 0x1E);
  kit::Refresh();
  // Window row 20 is screen row 21 because of the border, and the line feed puts the second part
  // at the start of the next row.
  EXPECT_EQ(term_.TextAt(21, 1, 2), "ab");
  EXPECT_EQ(term_.TextAt(22, 1, 2), "cd");
  EXPECT_EQ(term_.AttrAt(22, 1), 0x70);
}

}  // namespace
}  // namespace shell_test
