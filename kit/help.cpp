/*
 * Keeps the current help category with a stack of earlier ones, holds the help settings, and opens
 * help on request. ShowHelp calls the installed handler or, without one, the built-in viewer, and
 * shields the program's switches while help is up. The state is global to the process, and
 * ResetHelpState puts it back to its defaults.
 */
#include "kit/help.h"

#include <array>

#include "kit/help_file_cache.h"
#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/kit_state.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace kit {

std::uint16_t HelpCategory = 0;

namespace {

// Holds the categories that were replaced, not the current one; entries from g_depth upwards are
// stale and must not be read.
std::array<std::uint16_t, kHelpStackCapacity> g_stack{};
int g_depth = 0;
HelpHandler g_handler;
Key g_helpKey = kF1;
bool g_showing = false;
constexpr std::array<int, 4> kDefaultAttrs = {0x70, 0x70, 0x70, 0x07};
std::array<int, 4> g_attrs = kDefaultAttrs;
std::function<void()> g_opened;
std::vector<std::string> g_files;

}  // namespace

namespace detail {
void ResetHelpState() {
  HelpCategory = 0;
  g_stack.fill(0);
  g_depth = 0;
  g_handler = nullptr;
  g_helpKey = kF1;
  g_showing = false;
  g_attrs = kDefaultAttrs;
  g_opened = nullptr;
  g_files.clear();
  DropHelpFileCache();
}
}  // namespace detail

int PushHelpCategory(std::uint16_t category) {
  // A full stack is refused before anything changes, so a failed push must not be matched by a
  // pop.
  if (g_depth >= kHelpStackCapacity) {
    SetError(ErrorCode::kHelpStackOverflow);
    return 0;
  }
  // Saves the old category before replacing it: pushing 7 while 3 is current stores 3, and the
  // matching pop brings 3 back.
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

std::uint16_t HelpCategoryToShow() {
  // Category 0 counts as none, so the search goes down the stack for the latest real one: with 5
  // and 0 stacked and 0 current, the result is 5.
  if (HelpCategory != 0) return HelpCategory;
  for (int i = g_depth - 1; i >= 0; --i)
    if (g_stack[static_cast<std::size_t>(i)] != 0) return g_stack[static_cast<std::size_t>(i)];
  return 0;
}

void SetHelpAttributes(int windowAttr, int textAttr, int referenceAttr, int selectedAttr) {
  // Only the low byte of each attribute is kept, so 0x170 is stored as 0x70.
  g_attrs = {windowAttr & 0xFF, textAttr & 0xFF, referenceAttr & 0xFF, selectedAttr & 0xFF};
}

int HelpAttribute(int index) { return index >= 0 && index < 4 ? g_attrs[static_cast<std::size_t>(index)] : 0; }

void SetHelpOpenRoutine(std::function<void()> routine) { g_opened = std::move(routine); }

void RunHelpOpenRoutine() {
  if (g_opened) {
    std::function<void()> opened = g_opened;  // the routine may replace itself
    opened();
  }
}
void SetHelpFiles(std::vector<std::string> paths) { g_files = std::move(paths); }
const std::vector<std::string>& HelpFiles() { return g_files; }
void SetHelpKey(Key key) { g_helpKey = key; }
Key HelpKey() { return g_helpKey; }
bool HelpShowing() { return g_showing; }

void ShowHelp() {
  // A request made while help is already showing is ignored, which keeps help from nesting and the
  // saved settings from being overwritten.
  if (g_showing) return;
  // The program's global keys do not act inside help, and Esc always leaves it.
  struct Guard {
    // These initialisers run before the constructor body, so they capture the program's values
    // before the body changes the switches.
    std::uint16_t category = HelpCategory;
    bool escSwitch = EscSwitch;
    bool globals = GlobalKeysEnabled();
    Guard() {
      g_showing = true;
      EscSwitch = true;
      SetGlobalKeysEnabled(false);
    }
    // Runs on an exception as well. The category is restored too, since a handler or the viewer
    // may have changed it.
    ~Guard() {
      g_showing = false;
      EscSwitch = escSwitch;
      SetGlobalKeysEnabled(globals);
      HelpCategory = category;
    }
  } guard;
  if (g_handler) {
    HelpHandler handler = g_handler;  // the handler may replace itself
    // The handler gets the current category as it is, possibly 0; it can call HelpCategoryToShow
    // if it wants the fallback from the stack.
    handler(HelpCategory);
  } else {
    ViewHelp();
  }
}

}  // namespace kit
