// The menu tree: static MenuRecord lists turned into kit menus by BuildMenu, the sub-menu runners,
// the Comms port item, the DOS shell, the function keys editors hand back, and key-help lines.
#pragma once
#include <cstdint>

#include "kit/keys.h"
#include "kit/menu.h"
#include "ui/key_line.h"

namespace shell {

using MenuHandler = void (*)();

// A menu is a header record, its items, and a record whose text is null.
struct MenuRecord {
  std::uint8_t row;        // header: anchor row on the screen; item: row inside the menu window
  std::uint8_t column;     // header: anchor column; item: column inside the window
  const char* text;        // header: the menu's name (not shown); item: its text; null ends the list
  char hotLetter;          // '?': the first upper-case letter of the text
  std::uint16_t tag;       // returned by the engine when the item ends the menu
  std::uint16_t flags;     // header: menu type (2 vertical pop-up); item: 0
  MenuHandler handler;     // header: run each time the menu opens; item: run when chosen
  kit::Key hotkey;         // runs the handler directly (0: none)
  std::uint16_t helpCategory;
};

// The menu tables, each a header, its items and the null-text record; MenuTree lists them all,
// the main menu first.
extern const MenuRecord MainMenu[];
extern const MenuRecord ReadMenu[];
extern const MenuRecord EditMenu[];
extern const MenuRecord ProgMenu[];
extern const MenuRecord UtilMenu[];
inline constexpr int kMenuCount = 5;
extern const MenuRecord* const MenuTree[kMenuCount];

// An item's hot letter: its own, or for '?' the first upper-case letter of its text (0: none).
char HotLetterOf(const MenuRecord& item);

// The kit menu for a record list: window from (row + 2, column - 1) to (row + 3 + R, column + 2 + W)
// with R the item rows and W the widest text; attributes from the ui::kMenu... roles.
kit::MenuDef BuildMenu(const MenuRecord* records);

// The main menu's run: the tag of Quit when it is chosen (other items stay in the menu).
int RunMainMenu();
// The four sub-menus: rebuilt each time, Esc closes them. The engine's result.
int RunReadMenu();
int RunEditMenu();
int RunProgMenu();
int RunUtilMenu();

// Tag of the Comms port item, whose 18-character text ends in "COM1" ... "COM4".
inline constexpr int kComPortTag = 1234;
// Writes "COM%d" of the port in force into the Comms port item's text.
void ComPortItemText();
// Steps the port (COM4 wraps to COM1), marks the settings changed and reopens the port. The result
// of opening it.
int NextComPort();

// The interactive shell (COMSPEC, else SHELL) on the plain terminal, the screen restored after.
void DosShell();
// Makes F10 the global key that runs DosShell (the key is then delivered to the reader).
void InstallShellKey();
// Forgets that the global F10 has just run the shell.
void ResetShellKeyState();

// Runs the command of a function key that ended an editor's form: 1 when it was F2-F6, F10 or
// Alt+F10 (the editor shows itself again), else 0.
int EditorFunctionKeys(kit::Key key);

// An editor screen: shows itself, runs until a key ends it, closes its windows and returns that key.
// It never runs a command of the shell itself; the shell runs it through RunEditorScreen.
using EditorScreen = kit::Key (*)();
// Runs the screen; while the key that ended it is one of EditorFunctionKeys, that command runs and
// the screen opens again. Returns the key that ended it for good (Esc, usually).
kit::Key RunEditorScreen(EditorScreen screen);

// Key-help lines live below the shell, so the editors write theirs too.
using ui::ShowKeyLine;

// Start-up values: the Comms port text without a port, no shell run from the global F10.
void ResetMenuState();

}  // namespace shell
