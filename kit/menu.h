// Pop-up menus: a window of items with a selection bar, hot letters, item hotkeys, per-item help
// categories and handlers. The program's menu records are turned into a MenuDef and run with
// RunMenu; the engine owns the window for as long as the menu runs.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kit/keys.h"

namespace kit {

// Menu types. A vertical menu moves its bar with Up/Down (Left/Right do nothing); a horizontal
// one, such as a row of single characters, with Left/Right (Up/Down do nothing).
inline constexpr int kMenuHorizontal = 1;
inline constexpr int kMenuVertical = 2;

// Item flags.
inline constexpr int kMenuItemUnselectable = 0x0001;  // drawn in the unselectable attribute, skipped by the bar

using MenuRoutine = std::function<void()>;

struct MenuItem {
  int row = 0;             // inside the menu window, 0 = first interior row
  int col = 0;             // inside the menu window
  std::string text{};      // may be rewritten while the menu runs (FindMenuItem / SetMenuItemText)
  char hotLetter = 0;      // matched in either case; 0 = none
  int tag = 0;             // returned by RunMenu when an item without a handler is chosen
  int flags = 0;
  MenuRoutine handler{};   // run when the item is chosen or its hotkey pressed; empty = ends the menu
  Key hotkey = 0;          // runs the handler without moving the bar, while this menu runs; 0 = none
  int helpCategory = 0;    // HelpCategory while the bar is on the item
};

struct MenuDef {
  // Window in screen coordinates, border included.
  int top = 0, left = 0, bottom = 0, right = 0;
  int boxType = 0;          // 0 single line
  int borderAttr = 0x07;
  int textAttr = 0x07;
  MenuRoutine onOpen{};     // run each time the menu opens, after its window is up and before items are drawn
  std::vector<MenuItem> items{};
  int initialTag = 0;       // the item the bar starts on
  int type = kMenuVertical;
  int barWidth = 0;         // 0 = as wide as the item's text
  int itemAttr = 0x07;      // item text
  int hotAttr = 0x0F;       // hot letter
  int disabledAttr = 0x08;  // unselectable item
  int barAttr = 0x70;       // selection bar
  // A menu on the window active when it starts (the rectangle and box above are not used): it is
  // neither opened nor closed by the menu, as for items laid out on a page of text.
  bool inActiveWindow = false;
  // Up/Down and Left/Right both move the bar, whatever the menu type.
  bool allArrows = false;
  // Keys that end the menu at once, whatever EscSwitch says; RunMenu returns 0 and the key is in
  // the MenuEnding.
  std::vector<Key> endKeys{};
};

// How a menu ended: the key (Enter, a hot letter, a hotkey, Esc or an end key) and the tag of the
// item under the bar then (or of the item chosen).
struct MenuEnding {
  Key key = kNoKey;
  int tag = -1;
};

// Runs the menu until an item without a handler is chosen (its tag is returned), or Esc is pressed
// while EscSwitch is on (0 is returned, error code 1; with EscSwitch off Esc is ignored). The error
// code is cleared when the menu starts. An item with a handler runs it and the menu goes on with
// the bar on that item; the menu window is made active and redrawn afterwards, so a handler may
// open and close windows over it freely.
// A failure returns -1 with the kit error code set: 14 no items, 13 none selectable, 5 window or an
// item outside the screen/window, 25 initialTag names no selectable item, 2/4 window refused.
// The definition is not copied: a handler may change item texts through FindMenuItem.
// ending, when given, tells how the menu ended.
int RunMenu(MenuDef& menu, MenuEnding* ending = nullptr);

// The item with this tag in the innermost running menu (nullptr when none runs or no item has it).
// Changing its text is shown when the menu is next redrawn (at the latest before its next key).
MenuItem* FindMenuItem(int tag);

// Replaces the text of the item with this tag in the innermost running menu and redraws the item at
// once. Returns 1, or 0 when no such item runs.
int SetMenuItemText(int tag, const std::string& text);

// Marks the item with this tag in the innermost running menu for redrawing; it is redrawn before
// the menu reads its next key. Returns 1, or 0 when no such item runs.
int MarkMenuItemRedraw(int tag);

// The tag of the item under the bar of the innermost running menu, or -1 when no menu runs.
int CurrentMenuTag();

}  // namespace kit
