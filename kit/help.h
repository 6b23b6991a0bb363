// Context help: the current HelpCategory, the help stack, and the handler the help key runs.
// Pushing records the new category in the window active at that moment; when that window becomes
// active again (the window above it closed, or it was brought to the top), its recorded category,
// if not 0, becomes current again.
#pragma once
#include <cstdint>
#include <functional>

#include "kit/keys.h"

namespace kit {

// The category in force; 0 = none.
extern std::uint16_t HelpCategory;

inline constexpr int kHelpStackCapacity = 20;

// Saves the current category on the stack, makes category current and records it in the active
// window. Returns 1, or 0 with kHelpStackOverflow when the stack is full (nothing changes).
int PushHelpCategory(std::uint16_t category);
// Makes the top entry current and drops it. Returns 1, or 0 with kHelpStackUnderflow when the
// stack is empty (nothing changes).
int PopHelpCategory();
// Makes category current; the stack and the windows are not touched.
void SetHelpCategory(std::uint16_t category);
// Entries on the stack; entry 0 is the bottom one (0 for an index outside the stack).
int HelpStackDepth();
std::uint16_t HelpStackEntry(int index);

// The routine the help key runs, with the current category. An empty handler installs the default:
// a small window showing "Help category N", closed by any key.
using HelpHandler = std::function<void(std::uint16_t category)>;
void SetHelpHandler(HelpHandler handler);
// The key that asks for help (F1 unless changed); kNoKey turns the help key off.
void SetHelpKey(Key key);
Key HelpKey();
// Runs the help handler now, as the help key does. While it runs the help key is delivered as an
// ordinary key (help inside help does nothing).
void ShowHelp();
bool HelpShowing();

}  // namespace kit
