#include "kit/menu.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/screen.h"
#include "kit/terminal.h"
#include "kit/window.h"

namespace kit {
namespace {

struct RunningMenu {
  MenuDef* def = nullptr;
  WindowHandle window = 0;
  int current = 0;               // index of the item under the bar
  std::vector<bool> redraw;      // items marked for redrawing
};

// Menus running now, innermost last. A handler that runs another menu starts a tree of its own:
// only the innermost menu answers hotkeys and FindMenuItem.
std::vector<RunningMenu*> running;

class RunningGuard {
 public:
  explicit RunningGuard(RunningMenu* menu) { running.push_back(menu); }
  ~RunningGuard() { running.pop_back(); }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;
};

// Closes the menu's window and puts the cursor and help category back, on every way out.
class WindowGuard {
 public:
  WindowGuard() : cursorShown_(CursorVisible()), help_(HelpCategory) {}
  ~WindowGuard() {
    CloseWindowIfOpen(window_);
    if (kept_ != 0 && WindowIsOpen(kept_)) SetWindowHelpCategory(kept_, keptHelp_);
    SetCursorVisible(cursorShown_);
    SetHelpCategory(help_);
  }
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;
  void Hold(WindowHandle window) { window_ = window; }
  // A window the menu borrows: it stays, with the help category it had recorded.
  void Borrow(WindowHandle window) {
    kept_ = window;
    keptHelp_ = WindowHelpCategory(window);
  }

 private:
  WindowHandle window_ = 0;
  WindowHandle kept_ = 0;
  std::uint16_t keptHelp_ = 0;
  bool cursorShown_;
  std::uint16_t help_;
};

bool Selectable(const MenuItem& item) { return (item.flags & kMenuItemUnselectable) == 0; }

char Fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Where the item's hot letter is drawn: its first exact occurrence, else the first in either case.
int HotLetterIndex(const MenuItem& item) {
  if (item.hotLetter == 0) return -1;
  for (size_t i = 0; i < item.text.size(); ++i)
    if (item.text[i] == item.hotLetter) return static_cast<int>(i);
  for (size_t i = 0; i < item.text.size(); ++i)
    if (Fold(item.text[i]) == Fold(item.hotLetter)) return static_cast<int>(i);
  return -1;
}

int BarWidth(const MenuDef& def, const MenuItem& item) {
  int width = def.barWidth > 0 ? def.barWidth : static_cast<int>(item.text.size());
  return width > 0 ? width : 1;
}

void DrawItem(const RunningMenu& menu, int index) {
  const MenuDef& def = *menu.def;
  const MenuItem& item = def.items[static_cast<size_t>(index)];
  const int width = BarWidth(def, item);
  if (index == menu.current) {
    WindowFillAt(item.row, item.col, def.barAttr, ' ', width);
    WindowPrintAt(item.row, item.col, def.barAttr, item.text);
    return;
  }
  WindowFillAt(item.row, item.col, def.textAttr, ' ', width);
  if (!Selectable(item)) {
    WindowPrintAt(item.row, item.col, def.disabledAttr, item.text);
    return;
  }
  WindowPrintAt(item.row, item.col, def.itemAttr, item.text);
  int hot = HotLetterIndex(item);
  if (hot >= 0)
    WindowPrintAt(item.row, item.col + hot, def.hotAttr,
                  std::string_view(item.text).substr(static_cast<size_t>(hot), 1));
}

void DrawAll(RunningMenu& menu) {
  for (int i = 0; i < static_cast<int>(menu.def->items.size()); ++i) DrawItem(menu, i);
  menu.redraw.assign(menu.def->items.size(), false);
}

// The help category of the item under the bar is in force, and recorded in the menu's window so
// that it comes back whenever the window is active again.
void FollowBar(const RunningMenu& menu) {
  const auto category = static_cast<std::uint16_t>(menu.def->items[static_cast<size_t>(menu.current)].helpCategory);
  SetWindowHelpCategory(menu.window, category);
  SetHelpCategory(category);
}

// The nearest selectable item from index in direction step (+1 or -1), wrapping round the list.
int Step(const MenuDef& def, int index, int step) {
  const int count = static_cast<int>(def.items.size());
  for (int n = 1; n <= count; ++n) {
    int i = ((index + step * n) % count + count) % count;
    if (Selectable(def.items[static_cast<size_t>(i)])) return i;
  }
  return index;
}

int Fail(ErrorCode code) {
  SetError(code);
  return -1;
}

// Runs an item's handler with the menu saved around it: afterwards the menu window is active again,
// the cursor hidden, the item's help in force and every item redrawn (texts may have changed).
int RunHandler(RunningMenu& menu, const MenuItem& item) {
  item.handler();
  if (!WindowIsOpen(menu.window)) return Fail(ErrorCode::kNoActiveWindow);
  if (ActiveWindow() != menu.window) ActivateWindow(menu.window);
  SetCursorVisible(false);
  FollowBar(menu);
  DrawAll(menu);
  return 1;
}

int CheckDefinition(const MenuDef& def) {
  if (def.items.empty()) return Fail(ErrorCode::kNoMenuItems);
  if (def.inActiveWindow && ActiveWindow() == 0) return Fail(ErrorCode::kNoActiveWindow);
  if (!def.inActiveWindow && (def.top < 0 || def.left < 0 || def.bottom >= kScreenRows ||
                              def.right >= kScreenCols || def.top > def.bottom || def.left > def.right))
    return Fail(ErrorCode::kInvalidCoordinates);
  bool anySelectable = false;
  for (const MenuItem& item : def.items) anySelectable = anySelectable || Selectable(item);
  if (!anySelectable) return Fail(ErrorCode::kNoSelectableItems);
  return 1;
}

}  // namespace

namespace {

// The item the menu opens on: the selectable one with the initial tag, -1 when there is none.
int StartItem(const MenuDef& def) {
  for (size_t i = 0; i < def.items.size(); ++i)
    if (def.items[i].tag == def.initialTag && Selectable(def.items[i])) return static_cast<int>(i);
  return -1;
}

// The menu's window: a new one (closed by the guard on every way out) or the active one borrowed.
// 0 when the kit refused it.
WindowHandle MenuWindow(const MenuDef& def, WindowGuard& guard) {
  if (def.inActiveWindow) {
    const WindowHandle window = ActiveWindow();
    if (window != 0) guard.Borrow(window);
    return window;
  }
  const WindowHandle window =
      OpenWindow(def.top, def.left, def.bottom, def.right, def.boxType, def.borderAttr, def.textAttr);
  if (window != 0) guard.Hold(window);
  return window;
}

bool ItemsFit(const MenuDef& def, WindowHandle window) {
  WindowGeometry geometry;
  GetWindowGeometry(window, geometry);
  for (const MenuItem& item : def.items)
    if (item.row < 0 || item.col < 0 || item.row >= geometry.rows || item.col >= geometry.cols) return false;
  return true;
}

// Which item a key chooses: its hotkey (the bar stays: *moveBar false), Enter the current one, or
// its hot letter. -1 for none.
int ChosenItem(const MenuDef& def, int current, Key key, bool* moveBar) {
  *moveBar = true;
  for (size_t i = 0; i < def.items.size(); ++i) {
    const MenuItem& item = def.items[i];
    if (item.hotkey != 0 && item.hotkey == key && Selectable(item)) {
      *moveBar = false;
      return static_cast<int>(i);
    }
  }
  if (key == kEnter) return current;
  const char typed = static_cast<char>(KeyChar(key));
  if (typed == 0 || typed == ' ') return -1;
  for (size_t i = 0; i < def.items.size(); ++i) {
    const MenuItem& item = def.items[i];
    if (item.hotLetter != 0 && Selectable(item) && Fold(item.hotLetter) == Fold(typed)) return static_cast<int>(i);
  }
  return -1;
}

// The bar from the item before to the current one.
void MoveBar(RunningMenu& menu, int before) {
  if (menu.current == before) return;
  DrawItem(menu, before);
  DrawItem(menu, menu.current);
  FollowBar(menu);
}

void DrawMarkedItems(RunningMenu& menu) {
  for (size_t i = 0; i < menu.redraw.size(); ++i)
    if (menu.redraw[i]) DrawItem(menu, static_cast<int>(i));
  menu.redraw.assign(menu.def->items.size(), false);
}

// An arrow, Home or End: the item the bar goes to, or -1 when the key moves nothing.
int BarTarget(const MenuDef& def, int current, Key key) {
  const bool vertical = def.type != kMenuHorizontal;
  const bool upDown = vertical || def.allArrows, leftRight = !vertical || def.allArrows;
  if ((upDown && key == kUp) || (leftRight && key == kLeft)) return Step(def, current, -1);
  if ((upDown && key == kDown) || (leftRight && key == kRight)) return Step(def, current, +1);
  if (key == kHome) return Step(def, static_cast<int>(def.items.size()) - 1, +1);
  if (key == kEnd) return Step(def, 0, -1);
  return -1;
}

}  // namespace

int RunMenu(MenuDef& def, MenuEnding* ending) {
  SetError(ErrorCode::kNoError);
  if (CheckDefinition(def) < 0) return -1;
  const int start = StartItem(def);
  if (start < 0) return Fail(ErrorCode::kInvalidTag);

  WindowGuard guard;
  const WindowHandle window = MenuWindow(def, guard);
  if (window == 0) return -1;
  if (!ItemsFit(def, window)) return Fail(ErrorCode::kInvalidCoordinates);

  RunningMenu menu;
  menu.def = &def;
  menu.window = window;
  menu.current = start;
  menu.redraw.assign(def.items.size(), false);
  RunningGuard registered(&menu);
  SetCursorVisible(false);
  if (def.onOpen) {
    def.onOpen();
    if (!WindowIsOpen(window)) return Fail(ErrorCode::kNoActiveWindow);
    if (ActiveWindow() != window) ActivateWindow(window);
  }
  FollowBar(menu);
  DrawAll(menu);

  auto finish = [&](int result, Key key, int index) {
    if (ending != nullptr) {
      ending->key = key;
      ending->tag = def.items[static_cast<size_t>(index)].tag;
    }
    return result;
  };
  for (;;) {
    DrawMarkedItems(menu);
    const Key key = GetKey();
    const int before = menu.current;
    if (std::find(def.endKeys.begin(), def.endKeys.end(), key) != def.endKeys.end())
      return finish(0, key, menu.current);
    if (key == kEsc) {
      if (!EscSwitch) continue;
      SetError(ErrorCode::kEscapePressed);
      return finish(0, key, menu.current);
    }
    if (const int target = BarTarget(def, menu.current, key); target >= 0) {
      menu.current = target;
      MoveBar(menu, before);
      continue;
    }
    bool moveBar = true;
    const int chosen = ChosenItem(def, menu.current, key, &moveBar);
    if (chosen < 0) continue;
    if (moveBar) {
      menu.current = chosen;
      MoveBar(menu, before);
    }
    const MenuItem& item = def.items[static_cast<size_t>(chosen)];
    if (!item.handler) return finish(item.tag, key, chosen);
    if (RunHandler(menu, item) < 0) return -1;
  }
}

MenuItem* FindMenuItem(int tag) {
  if (running.empty()) return nullptr;
  for (MenuItem& item : running.back()->def->items)
    if (item.tag == tag) return &item;
  return nullptr;
}

namespace {

int IndexOfTag(const RunningMenu& menu, int tag) {
  for (size_t i = 0; i < menu.def->items.size(); ++i)
    if (menu.def->items[i].tag == tag) return static_cast<int>(i);
  return -1;
}

// Draws an item in the menu's window, wherever that window stands in the stack.
void DrawNow(RunningMenu& menu, int index) {
  const WindowHandle active = ActiveWindow();
  if (active != menu.window) {
    // A handler's window is on top: the item is drawn when the menu is active again.
    menu.redraw[static_cast<size_t>(index)] = true;
    return;
  }
  DrawItem(menu, index);
  Refresh();
}

}  // namespace

int SetMenuItemText(int tag, const std::string& text) {
  if (running.empty()) return 0;
  RunningMenu& menu = *running.back();
  const int index = IndexOfTag(menu, tag);
  if (index < 0) return 0;
  menu.def->items[static_cast<size_t>(index)].text = text;
  DrawNow(menu, index);
  return 1;
}

int MarkMenuItemRedraw(int tag) {
  if (running.empty()) return 0;
  RunningMenu& menu = *running.back();
  const int index = IndexOfTag(menu, tag);
  if (index < 0) return 0;
  menu.redraw[static_cast<size_t>(index)] = true;
  return 1;
}

int CurrentMenuTag() {
  if (running.empty()) return -1;
  const RunningMenu& menu = *running.back();
  return menu.def->items[static_cast<size_t>(menu.current)].tag;
}

}  // namespace kit
