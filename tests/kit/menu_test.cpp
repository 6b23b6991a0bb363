// The menu engine as the program's menus use it: bar movement, choosing, hotkeys, handlers, Esc,
// help following the bar, item texts rewritten while the menu runs, and refused definitions.
#include "kit/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/window.h"
#include "widget_fixture.h"

namespace kit_widgets_test {
namespace {

using kit::Key;

// An item at (r, c) is drawn at screen (kTop + 1 + r, kLeft + 1 + c), so Alpha at (0, 1) starts at
// (6, 12). The tests below compute their screen positions this way.
constexpr int kTop = 5, kLeft = 10;           // interior starts at screen (6, 11)
// The four attributes differ from each other and from the border's 0x1F, so the attribute of one
// cell tells which kind of drawing put it there.
constexpr int kItemAttr = 0x1E, kHotAttr = 0x1C, kBarAttr = 0x70, kDisabledAttr = 0x18;

// Alpha, (Beta: not selectable), Gamma, Delta; tags 10-13, no handlers.
kit::MenuDef FourItems() {
  kit::MenuDef m;
  m.top = kTop;
  m.left = kLeft;
  // Rows 5 to 12 with the border leave interior rows 0 to 5. The refusal test relies on this: an
  // item on row 6 is just outside.
  m.bottom = kTop + 7;
  m.right = kLeft + 20;
  m.borderAttr = 0x1F;
  m.textAttr = kItemAttr;
  m.itemAttr = kItemAttr;
  m.hotAttr = kHotAttr;
  m.disabledAttr = kDisabledAttr;
  m.barAttr = kBarAttr;
  // Wider than the longest text, so the bar's blank tail can be checked apart from the letters.
  m.barWidth = 10;
  const char* texts[] = {"Alpha", "Beta", "Gamma", "Delta"};
  for (int i = 0; i < 4; ++i) {
    kit::MenuItem item;
    item.row = i;
    item.col = 1;
    item.text = texts[i];
    item.hotLetter = texts[i][0];
    item.tag = 10 + i;
    item.helpCategory = 100 + i;
    // Beta, tag 11, sits between two selectable items, so moving past it in either direction shows
    // the skip.
    if (i == 1) item.flags = kit::kMenuItemUnselectable;
    m.items.push_back(item);
  }
  m.initialTag = 10;
  return m;
}

// The keys are typed in order with the bar starting on initialTag; expected is the tag RunMenu
// returns, which is that of the item chosen.
struct NavCase {
  const char* name;
  std::vector<Key> keys;
  int initialTag;
  int expected;
};

// No item has a handler here, so choosing one ends the menu. A hot letter chooses at once, without
// Enter. Three Downs from tag 10 go to 12, 13 and round to 10, because 11 is never stopped at.
TEST_F(WidgetTest, MenuKeysMoveTheBarAndChoose) {
  const NavCase cases[] = {
      {"down skips the unselectable item", {kit::kDown, kit::kEnter}, 10, 12},
      {"up from the first wraps to the last", {kit::kUp, kit::kEnter}, 10, 13},
      {"down from the last wraps to the first", {kit::kDown, kit::kDown, kit::kDown, kit::kEnter}, 10, 10},
      {"up skips the unselectable item", {kit::kUp, kit::kEnter}, 12, 10},
      {"end then home", {kit::kEnd, kit::kHome, kit::kEnter}, 12, 10},
      {"end", {kit::kEnd, kit::kEnter}, 10, 13},
      {"left and right do nothing", {kit::kLeft, kit::kRight, kit::kEnter}, 12, 12},
      {"hot letter lower case", {kit::KeyForChar('g')}, 10, 12},
      {"hot letter upper case", {kit::KeyForChar('D')}, 10, 13},
      {"hot letter of an unselectable item", {kit::KeyForChar('b'), kit::kEnter}, 10, 10},
      {"unknown letter and space", {kit::KeyForChar('x'), kit::kSpace, kit::kEnter}, 13, 13},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit::MenuDef m = FourItems();
    m.initialTag = c.initialTag;
    // Keys that a failed case left unread would otherwise be typed into the next one.
    term_.ClearScript();
    for (Key k : c.keys) term_.PushKey(k);
    EXPECT_EQ(kit::RunMenu(m), c.expected);
    EXPECT_EQ(kit::ActiveWindow(), 0) << "the menu window is closed";
  }
}

// F2 belongs to Alpha while the bar starts on Gamma. The handler must see tag 12 under the bar,
// and the Enter that follows must choose Gamma, not the item whose hotkey ran.
TEST_F(WidgetTest, MenuHotkeyRunsHandlerWithoutMovingTheBar) {
  kit::MenuDef m = FourItems();
  int runs = 0;
  int tagUnderBar = -1;
  m.items[0].hotkey = kit::kF2;
  m.items[0].handler = [&] {
    ++runs;
    tagUnderBar = kit::CurrentMenuTag();
  };
  m.initialTag = 12;
  term_.PushKeys({kit::kF2, kit::kEnter});
  EXPECT_EQ(kit::RunMenu(m), 12);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(tagUnderBar, 12);
}

TEST_F(WidgetTest, MenuHandlerRunsAndTheBarStaysOnItsItem) {
  kit::MenuDef m = FourItems();
  int runs = 0;
  // Choosing an item that has a handler runs it and keeps the menu going; only an item without one
  // ends the menu. That is why Gamma can be chosen twice here and Delta gives the result.
  m.items[2].handler = [&] {
    ++runs;
    // A handler may open and close windows over the menu.
    ASSERT_NE(kit::OpenWindow(0, 0, 3, 20, kit::kBoxSingle, 0x07, 0x07), 0);
    kit::CloseWindow();
  };
  // Gamma by letter, Enter on it again (the bar stayed), then Down to Delta, which ends the menu.
  term_.PushKeys({kit::KeyForChar('g'), kit::kEnter, kit::kDown, kit::kEnter});
  EXPECT_EQ(kit::RunMenu(m), 13);
  EXPECT_EQ(runs, 2);
}

// With the switch on, Esc gives 0 and the error code, even though the bar has moved to Gamma. With
// it off, the same key is passed over and the menu goes on to Down and Enter.
TEST_F(WidgetTest, MenuEscEndsOnlyWithTheSwitchOn) {
  kit::MenuDef m = FourItems();
  kit::EscSwitch = true;
  term_.PushKeys({kit::kDown, kit::kEsc});
  EXPECT_EQ(kit::RunMenu(m), 0);
  EXPECT_EQ(kit::LastError(), kit::ErrorCode::kEscapePressed);

  kit::EscSwitch = false;
  term_.PushKeys({kit::kEsc, kit::kDown, kit::kEnter});
  EXPECT_EQ(kit::RunMenu(m), 12);
}

// Each F1 asks for the category of the item under the bar: 100, then 102 because Beta is skipped,
// then 103. The category 7 set beforehand must be back once the menu has ended.
TEST_F(WidgetTest, MenuHelpFollowsTheBarAndIsRestored) {
  std::vector<int> asked;
  kit::SetHelpHandler([&](std::uint16_t category) { asked.push_back(category); });
  kit::SetHelpCategory(7);
  kit::MenuDef m = FourItems();
  term_.PushKeys({kit::kF1, kit::kDown, kit::kF1, kit::kEnd, kit::kF1, kit::kEnter});
  EXPECT_EQ(kit::RunMenu(m), 13);
  EXPECT_EQ(asked, (std::vector<int>{100, 102, 103}));
  EXPECT_EQ(kit::HelpCategory, 7);
}

TEST_F(WidgetTest, MenuDrawsBarHotLettersAndUnselectableItems) {
  kit::MenuDef m = FourItems();
  // The hot letter is still D, now at offset 3 of the text, so the highlight has to be found by
  // searching for the letter.
  m.items[3].text = "my Delta";
  // The screen is examined inside a handler, because the menu window is gone when RunMenu returns.
  // This flag shows that the handler, and so its checks, really ran.
  bool checked = false;
  m.items[2].handler = [&] {
    kit::Refresh();
    const int row = kTop + 1, col = kLeft + 2;  // item (0, 1) on the screen
    EXPECT_EQ(term_.TextAt(row + 2, col, 10), "Gamma     ");
    EXPECT_EQ(term_.AttrAt(row + 2, col + 9), kBarAttr) << "the bar is barWidth wide";
    EXPECT_EQ(term_.AttrAt(row, col), kHotAttr);
    EXPECT_EQ(term_.AttrAt(row, col + 1), kItemAttr);
    // An unselectable item shows no hot letter: even its first cell has the disabled attribute.
    EXPECT_EQ(term_.AttrAt(row + 1, col), kDisabledAttr);
    EXPECT_EQ(term_.AttrAt(row + 3, col + 3), kHotAttr) << "the letter itself, not the first character";
    EXPECT_EQ(term_.AttrAt(row + 3, col), kItemAttr);
    checked = true;
  };
  // Ending by Esc relies on EscSwitch being on when the test starts; the test does not set it
  // itself.
  term_.PushKeys({kit::kDown, kit::kEnter, kit::kEsc});
  EXPECT_EQ(kit::RunMenu(m), 0);
  EXPECT_TRUE(checked);
}

// Both ways of changing a text are tried from Alpha's handler: SetMenuItemText, which returns 1
// for a known tag and 0 for an unknown one, and writing through FindMenuItem followed by a redraw
// mark.
TEST_F(WidgetTest, MenuItemTextsRewrittenWhileRunningShowAtOnce) {
  kit::MenuDef m = FourItems();
  const int row = kTop + 1, col = kLeft + 2;
  std::vector<std::string> seen;
  m.items[0].handler = [&] {
    EXPECT_EQ(kit::SetMenuItemText(12, "Gamma 2"), 1);
    EXPECT_EQ(kit::SetMenuItemText(99, "none"), 0);
    kit::Refresh();
    seen.push_back(term_.TextAt(row + 2, col, 7));
    // Written in place, as the port item's own handler does, then marked.
    kit::FindMenuItem(13)->text = "Delta 3";
    EXPECT_EQ(kit::MarkMenuItemRedraw(13), 1);
  };
  // Delta's row is read from a second handler, after the first has returned to the menu, so the
  // marked item has had its turn to be redrawn.
  m.items[2].handler = [&] {
    kit::Refresh();
    seen.push_back(term_.TextAt(row + 3, col, 7));
  };
  term_.PushKeys({kit::kEnter, kit::KeyForChar('g'), kit::kEsc});
  EXPECT_EQ(kit::RunMenu(m), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Gamma 2", "Delta 3"}));
  EXPECT_EQ(kit::FindMenuItem(13), nullptr) << "no menu runs any more";
}

TEST_F(WidgetTest, MenuOpenRoutineTextIsOnTheFirstScreen) {
  kit::MenuDef m = FourItems();
  m.onOpen = [] { kit::FindMenuItem(13)->text = "COM3 item"; };
  std::string shown;
  // Called when the menu wants a key and none is scripted. It reads the terminal without a
  // Refresh, so the new text must already be there before any key is typed.
  term_.SetOnScriptEmpty([&](kit::HeadlessTerminal& t) {
    shown = t.TextAt(kTop + 4, kLeft + 2, 9);
    t.PushKey(kit::kEsc);
  });
  EXPECT_EQ(kit::RunMenu(m), 0);
  EXPECT_EQ(shown, "COM3 item");
}

// Both menus use the same tags 10 to 13, so a lookup that reached the outer menu would find the
// wrong item. While the inner one runs, tags and hotkeys must mean its own items.
TEST_F(WidgetTest, MenuRunFromAHandlerIsItsOwnTree) {
  kit::MenuDef main = FourItems();
  int mainHotkeyRuns = 0;
  main.items[0].hotkey = kit::kF2;
  main.items[0].handler = [&] { ++mainHotkeyRuns; };
  // A value that neither an Esc nor a chosen tag gives, so a sub-menu that never ran is noticed.
  int subResult = -5;
  bool mainVisible = false;
  main.items[2].handler = [&] {
    kit::MenuDef sub = FourItems();
    sub.top = kTop + 2;
    sub.left = kLeft + 12;
    sub.bottom = sub.top + 7;
    sub.right = sub.left + 20;
    sub.items[2].text = "Sub gamma";
    sub.items[3].handler = [&] {
      kit::Refresh();
      // The main menu's left part is still on the screen beside the sub-menu.
      mainVisible = term_.TextAt(kTop + 1, kLeft + 2, 5) == "Alpha";
      EXPECT_EQ(kit::CurrentMenuTag(), 13);
      EXPECT_EQ(kit::FindMenuItem(12)->text, "Sub gamma");
    };
    // F2 belongs to the main menu's tree and does nothing here.
    term_.PushKeys({kit::kF2, kit::kEnd, kit::kEnter, kit::kHome, kit::kEnter});
    // F2 is ignored, End and Enter run the sub-menu's Delta handler, then Home and Enter choose
    // its Alpha, which has no handler and gives 10.
    subResult = kit::RunMenu(sub);
  };
  // Only the first key is scripted up front. The sub-menu's keys are pushed by Gamma's handler,
  // and the main menu's last ones when those are used up.
  term_.PushKeys({kit::KeyForChar('g')});
  // Back in the main menu: its F2 works again and its bar is still on Gamma.
  term_.SetOnScriptEmpty([](kit::HeadlessTerminal& t) { t.PushKeys({kit::kF2, kit::kDown, kit::kEnter}); });
  EXPECT_EQ(kit::RunMenu(main), 13);
  EXPECT_EQ(subResult, 10);
  EXPECT_TRUE(mainVisible);
  EXPECT_EQ(mainHotkeyRuns, 1);
}

// Each case damages a fresh, valid definition in one way; spoil is a plain function pointer, so
// its lambdas cannot capture.
struct FailCase {
  const char* name;
  void (*spoil)(kit::MenuDef&);
  kit::ErrorCode error;
};

TEST_F(WidgetTest, MenuRefusesBadDefinitions) {
  const FailCase cases[] = {
      {"no items", [](kit::MenuDef& m) { m.items.clear(); }, kit::ErrorCode::kNoMenuItems},
      {"nothing selectable",
       [](kit::MenuDef& m) {
         for (auto& i : m.items) i.flags = kit::kMenuItemUnselectable;
       },
       kit::ErrorCode::kNoSelectableItems},
      {"unknown initial tag", [](kit::MenuDef& m) { m.initialTag = 99; }, kit::ErrorCode::kInvalidTag},
      {"initial tag unselectable", [](kit::MenuDef& m) { m.initialTag = 11; }, kit::ErrorCode::kInvalidTag},
      {"window off the screen", [](kit::MenuDef& m) { m.right = 80; }, kit::ErrorCode::kInvalidCoordinates},
      {"item below the window", [](kit::MenuDef& m) { m.items[3].row = 6; }, kit::ErrorCode::kInvalidCoordinates},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit::MenuDef m = FourItems();
    c.spoil(m);
    // Cleared first, so the code checked below comes from this call and not from the case before.
    kit::SetError(kit::ErrorCode::kNoError);
    // A refusal is negative, which keeps it apart from the 0 that Esc gives.
    EXPECT_LT(kit::RunMenu(m), 0);
    EXPECT_EQ(kit::LastError(), c.error);
    EXPECT_EQ(kit::ActiveWindow(), 0);
  }
}

TEST_F(WidgetTest, HorizontalMenuMovesWithLeftAndRight) {
  kit::MenuDef m = FourItems();
  m.type = kit::kMenuHorizontal;
  // The items stand on neighbouring columns 0 to 3, so a wider bar would cover the next one.
  m.barWidth = 1;
  for (int i = 0; i < 4; ++i) {
    m.items[static_cast<size_t>(i)].row = 0;
    m.items[static_cast<size_t>(i)].col = i;
    m.items[static_cast<size_t>(i)].text = std::string(1, static_cast<char>('a' + i));
    m.items[static_cast<size_t>(i)].hotLetter = 0;
  }
  term_.PushKeys({kit::kDown, kit::kLeft, kit::kLeft, kit::kEnter});
  // Down does nothing; Left wraps from a to d, then goes to c.
  EXPECT_EQ(kit::RunMenu(m), 12);
}

TEST_F(WidgetTest, MenuOnTheActiveWindowWithEndKeysAndBothArrowPairs) {
  // Items laid out on a page that stays: the menu borrows the window and leaves it open.
  const kit::WindowHandle page = kit::OpenWindow(2, 2, 20, 70, kit::kBoxSingle, 0x21, 0x20);
  // Differs from the items' 100 to 103, so the check after each run shows whether the page got its
  // own category back.
  kit::SetWindowHelpCategory(page, 7);
  kit::MenuDef m = FourItems();
  // Item positions now count from the page's interior, which starts at (3, 3), so Alpha appears at
  // (3, 4) and not where the definition's own top and left would put it.
  m.inActiveWindow = true;
  m.allArrows = true;
  m.endKeys = {kit::kPgDn, kit::kEsc};
  for (kit::MenuItem& item : m.items) item.hotLetter = 0;
  // result is what RunMenu returns, and key and tag are what it reports in MenuEnding. They differ
  // for an end key: Down then PgDn returns 0, yet tag is 12, where the bar stood.
  struct Case {
    const char* name;
    bool escSwitch;
    std::vector<Key> keys;
    int result;
    Key key;
    int tag;
  };
  const Case cases[] = {
      {"right and down both move on", false, {kit::kRight, kit::kDown, kit::kEnter}, 13, kit::kEnter, 13},
      {"left moves back, typed letters do not choose", false, {kit::kLeft, kit::KeyForChar('a'), kit::kEnter}, 13, kit::kEnter, 13},
      {"an end key ends with the bar where it is", false, {kit::kDown, kit::kPgDn}, 0, kit::kPgDn, 12},
      {"Esc as an end key works with the switch off", false, {kit::kEsc}, 0, kit::kEsc, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::EscSwitch = c.escSwitch;
    term_.ClearScript();
    for (Key k : c.keys) term_.PushKey(k);
    kit::MenuEnding ending;
    EXPECT_EQ(kit::RunMenu(m, &ending), c.result);
    EXPECT_EQ(ending.key, c.key);
    EXPECT_EQ(ending.tag, c.tag);
    EXPECT_EQ(kit::ActiveWindow(), page);
    EXPECT_EQ(kit::WindowHelpCategory(page), 7);
  }
  kit::Refresh();
  EXPECT_EQ(term_.TextAt(3 + 0, 3 + 1, 5), "Alpha");  // the items stay on the page
  kit::CloseWindow();
  // With the page closed there is no window to borrow, and the menu is refused instead of opening
  // one.
  EXPECT_EQ(kit::RunMenu(m), -1);
  EXPECT_EQ(kit::LastError(), kit::ErrorCode::kNoActiveWindow);
}

}  // namespace
}  // namespace kit_widgets_test
