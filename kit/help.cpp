#include "kit/help.h"

#include <array>
#include <cstdio>

#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/kit_state.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace kit {

std::uint16_t HelpCategory = 0;

namespace {

std::array<std::uint16_t, kHelpStackCapacity> g_stack{};
int g_depth = 0;
HelpHandler g_handler;
Key g_helpKey = kF1;
bool g_showing = false;

// Until the help viewer is installed: name the category in a small window until a key is pressed.
void DefaultHelp(std::uint16_t category) {
  bool cursorWas = CursorVisible();
  if (!OpenWindow(10, 24, 14, 55, kBoxSingle, 0x70, 0x70)) return;
  SetCursorVisible(false);
  char text[40];
  std::snprintf(text, sizeof text, "Help category %u", static_cast<unsigned>(category));
  WindowPrintAt(1, 2, 0x70, text);
  GetKey();
  CloseWindow();
  SetCursorVisible(cursorWas);
}

}  // namespace

namespace detail {
void ResetHelpState() {
  HelpCategory = 0;
  g_stack.fill(0);
  g_depth = 0;
  g_handler = nullptr;
  g_helpKey = kF1;
  g_showing = false;
}
}  // namespace detail

int PushHelpCategory(std::uint16_t category) {
  if (g_depth >= kHelpStackCapacity) {
    SetError(ErrorCode::kHelpStackOverflow);
    return 0;
  }
  g_stack[static_cast<std::size_t>(g_depth++)] = HelpCategory;
  HelpCategory = category;
  if (ActiveWindow() != 0) SetWindowHelpCategory(ActiveWindow(), category);
  return 1;
}

int PopHelpCategory() {
  if (g_depth == 0) {
    SetError(ErrorCode::kHelpStackUnderflow);
    return 0;
  }
  HelpCategory = g_stack[static_cast<std::size_t>(--g_depth)];
  return 1;
}

void SetHelpCategory(std::uint16_t category) { HelpCategory = category; }

int HelpStackDepth() { return g_depth; }

std::uint16_t HelpStackEntry(int index) {
  if (index < 0 || index >= g_depth) return 0;
  return g_stack[static_cast<std::size_t>(index)];
}

void SetHelpHandler(HelpHandler handler) { g_handler = std::move(handler); }
void SetHelpKey(Key key) { g_helpKey = key; }
Key HelpKey() { return g_helpKey; }
bool HelpShowing() { return g_showing; }

void ShowHelp() {
  if (g_showing) return;
  struct Guard {
    Guard() { g_showing = true; }
    ~Guard() { g_showing = false; }
  } guard;
  if (g_handler) {
    HelpHandler handler = g_handler;  // the handler may replace itself
    handler(HelpCategory);
  } else {
    DefaultHelp(HelpCategory);
  }
}

}  // namespace kit
