// Context help: the current HelpCategory, the help stack, and the handler the help key runs.
// Pushing records the new category in the window active at that moment; when that window becomes
// active again (the window above it closed, or it was brought to the top), its recorded category,
// if not 0, becomes current again.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
// the help viewer (help_viewer.cpp), which shows the category HelpCategoryToShow gives from the
// help file.
using HelpHandler = std::function<void(std::uint16_t category)>;
void SetHelpHandler(HelpHandler handler);
// The category help shows: the current one when not 0, else the topmost non-zero entry of the
// stack, else 0 (none).
std::uint16_t HelpCategoryToShow();
// The help window's attributes: border and background, text, cross-reference, selected
// cross-reference (0x70, 0x70, 0x70, 0x07 until set).
void SetHelpAttributes(int windowAttr, int textAttr, int referenceAttr, int selectedAttr);
int HelpAttribute(int index);  // 0-3 in the order above
// Run right after the help window has opened, with it active (it may move it, add a title, a
// shadow, border texts); an empty routine removes it.
void SetHelpOpenRoutine(std::function<void()> routine);
void RunHelpOpenRoutine();
// The help file the viewer reads: the paths are tried in order, and "Help file not found:    "
// names the first one.
void SetHelpFiles(std::vector<std::string> paths);
const std::vector<std::string>& HelpFiles();
// The viewer itself: the help window on the category HelpCategoryToShow gives, its pages and
// cross-references, until Esc.
void ViewHelp();

// The key that asks for help (F1 unless changed); kNoKey turns the help key off.
void SetHelpKey(Key key);
Key HelpKey();
// Runs the help handler now, as the help key does. While it runs the help key is delivered as an
// ordinary key (help inside help does nothing), the global keys are put aside and EscSwitch is on;
// afterwards both, and the current category, are as they were.
void ShowHelp();
bool HelpShowing();

}  // namespace kit
