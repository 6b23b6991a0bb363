/*
 * Turns the static record tables into kit menus and runs them. A chosen item's handler starts a
 * command, opens a sub-menu or steps the port, while an item without a handler ends its menu.
 * Sub-menus are built anew on each run, from the main menu or from an editor's function key. They
 * share two things: the kit's EscSwitch, on only while a sub-menu runs, and the ComPortText
 * buffer, which the Util menu's item points at and which is rewritten in place.
 */
#include "shell/menus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/menu.h"
#include "link/serial_driver.h"
#include "shell/menu_handlers.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace shell {
namespace {

// Where "COM1" ... "COM4" goes in the Comms port text.
constexpr int kComPortTextColumn = 14;

// The Comms port item's text: "Comms port", eight blanks, and room for its NUL.
char ComPortText[19] = "Comms port        ";

// Wrappers that drop the int result: a MenuHandler returns void, so the runners themselves cannot
// stand in the tables.
void ReadSubMenu() { RunReadMenu(); }
void EditSubMenu() { RunEditMenu(); }
void ProgSubMenu() { RunProgMenu(); }
void UtilSubMenu() { RunUtilMenu(); }
void NextComPortItem() { NextComPort(); }

// A nonzero result is not by itself an error: the program ends only when the kit's last error is
// also above 1. A result of 0 skips that check.
int RunSubMenu(const MenuRecord* records) {
  kit::MenuDef menu = BuildMenu(records);
  kit::EscSwitch = true;
  const int result = kit::RunMenu(menu);
  if (result != 0 && static_cast<int>(kit::LastError()) > 1) ui::FatalWindowError();
  // Set to false, not to its earlier value: the main menu underneath runs with it off, as MainLoop
  // set it, and must find it so again.
  kit::EscSwitch = false;
  return result;
}

}  // namespace

namespace {
constexpr kit::Key kNoHotkey = 0;
constexpr std::uint16_t kPopUp = kit::kMenuVertical;

// An item of the Read or Prog menu: its text and its handler are the link's operation's; its hot
// letter the first upper-case one, no hotkey.
template <const zlink::LinkOperation& op>
constexpr MenuRecord Item(std::uint8_t row, std::uint16_t tag, std::uint16_t help) {
  // The operation is a template argument, so each one gets its own handler function without
  // parameters, as the table needs.
  return {row, 1, op.menuText, '?', tag, 0, handlers::RunOperation<op>, kNoHotkey, help};
}
}  // namespace

// Header: anchor row and column, the menu's name, menu type, open routine. Items: row and column
// in the window, text, hot letter ('?': the first upper-case letter), tag, flags, handler (null:
// the item ends the menu), hotkey, help category. A null text ends the list. The Read and Prog
// menus' items are the link's operations: Item<operation>(row, tag, help).
//
//  row col  text                        hot  tag  flags   handler                              hotkey      help
const MenuRecord MainMenu[] = {
    {5, 25, "Main",                      0,   0,   kPopUp, nullptr,                             kNoHotkey,  0},
    {0, 1,  "Read ZEL details     F2",   '?', 0,   0,      ReadSubMenu,                         kit::kF2,   16},
    {1, 1,  "Load from disk       F3",   '?', 1,   0,      handlers::LoadFileCommand,           kit::kF3,   9},
    {2, 1,  "Edit ZEL details",          '?', 2,   0,      EditSubMenu,                         kNoHotkey,  10},
    {3, 1,  "Program ZEL          F6",   '?', 3,   0,      ProgSubMenu,                         kit::kF6,   11},
    {4, 1,  "Save details to disk F4",   '?', 4,   0,      handlers::SaveFileCommand,           kit::kF4,   12},
    {5, 1,  "prinT ZEL details",         '?', 5,   0,      handlers::PrintSheet,                kNoHotkey,  13},
    {6, 1,  "Utilities",                 '?', 6,   0,      UtilSubMenu,                         kNoHotkey,  14},
    {7, 1,  "Quit",                      '?', 7,   0,      nullptr,                             kNoHotkey,  15},
    {0, 0,  nullptr,                     0,   0,   0,      nullptr,                             kNoHotkey,  0},
};

const MenuRecord ReadMenu[] = {
    {5, 45, "Read",                      0,   0,   kPopUp, nullptr,                             kNoHotkey,  0},
    Item<zlink::kReadEditableOp>(0, 0, 61),
    Item<zlink::kReadOptionsOp>(1, 1, 62),
    Item<zlink::kReadRicFuncOp>(2, 2, 63),
    Item<zlink::kReadAllButMessagesOp>(3, 3, 64),
    Item<zlink::kReadFullOp>(4, 4, 65),
    {0, 0,  nullptr,                     0,   0,   0,      nullptr,                             kNoHotkey,  0},
};

// Tags need not follow the rows: Hex Display stands on row 2 with tag 3.
const MenuRecord EditMenu[] = {
    {7, 45, "Edit",                      0,   0,   kPopUp, nullptr,                             kNoHotkey,  0},
    {0, 1,  "ZEL options",               '?', 0,   0,      handlers::OptionsEditor,             kNoHotkey,  22},
    {1, 1,  "RIC Func editor ",          '?', 1,   0,      handlers::RicFunctionEditor,         kNoHotkey,  23},
    {2, 1,  "Hex Display",               '?', 3,   0,      handlers::HexDisplay,                kNoHotkey,  25},
    {0, 0,  nullptr,                     0,   0,   0,      nullptr,                             kNoHotkey,  0},
};

const MenuRecord ProgMenu[] = {
    {8, 45, "Prog",                      0,   0,   kPopUp, nullptr,                             kNoHotkey,  0},
    Item<zlink::kBlockProgramOp>(0, 0, 80),
    Item<zlink::kProgramOptionsOp>(1, 1, 81),
    Item<zlink::kProgramFullOp>(2, 2, 82),
    Item<zlink::kWipeOp>(3, 3, 83),
    Item<zlink::kTestModeOp>(4, 4, 84),
    Item<zlink::kRestoreOp>(5, 5, 85),
    {0, 0,  nullptr,                     0,   0,   0,      nullptr,                             kNoHotkey,  0},
};

// The header's handler runs at each opening and writes the port in force into ComPortText, which
// holds blanks there after ResetMenuState.
const MenuRecord UtilMenu[] = {
    {11, 45, "Util",                     0,   0,   kPopUp, ComPortItemText,                     kNoHotkey,  0},
    {0, 1,  "Delete file",               '?', 1,   0,      handlers::DeleteFileCommand,         kNoHotkey,  17},
    {1, 1,  "E-Mail",                    '?', 2,   0,      handlers::MailHandOff,               kNoHotkey,  18},
    {2, 1,  ComPortText,                 '?', kComPortTag, 0, NextComPortItem,                  kNoHotkey,  20},
    {0, 0,  nullptr,                     0,   0,   0,      nullptr,                             kNoHotkey,  0},
};

const MenuRecord* const MenuTree[kMenuCount] = {MainMenu, ReadMenu, EditMenu, ProgMenu, UtilMenu};

// "prinT ZEL details" gives T, not p, so the capital in a menu text chooses its letter; rewording
// a text can change the key.
char HotLetterOf(const MenuRecord& item) {
  if (item.hotLetter != '?') return item.hotLetter;
  // The cast matters for characters above 127: as negative values they would be undefined input to
  // isupper.
  for (const char* p = item.text; *p; ++p)
    if (std::isupper(static_cast<unsigned char>(*p))) return *p;
  return 0;
}

void ResetMenuState() {
  // Copies all 19 bytes, the closing NUL included; the literal must stay as long as the buffer.
  std::memcpy(ComPortText, "Comms port        ", sizeof ComPortText);
  ResetShellKeyState();
}

// Measures the items first, then sizes the window around them. For UtilMenu, anchored at 11, 45,
// there are 3 rows and the widest text is the 18-character port item: top 13, left 44, bottom 17,
// right 65. Inside the border that leaves 3 rows and 20 columns, so texts in column 1 have a blank
// on either side.
kit::MenuDef BuildMenu(const MenuRecord* records) {
  const MenuRecord& header = records[0];
  int rows = 0, width = 0;
  for (const MenuRecord* item = records + 1; item->text != nullptr; ++item) {
    // Rows come from the highest row number, not from the number of items, so gaps between items
    // are allowed for.
    rows = std::max(rows, item->row + 1);
    width = std::max(width, static_cast<int>(std::strlen(item->text)));
  }
  kit::MenuDef menu;
  menu.top = header.row + 2;
  menu.left = header.column > 0 ? header.column - 1 : 0;
  menu.bottom = header.row + 3 + rows;
  menu.right = header.column + 2 + width;
  menu.boxType = kit::kBoxSingle;
  menu.borderAttr = ui::Attr(ui::kMenuBorder);
  menu.textAttr = ui::Attr(ui::kMenuText);
  if (header.handler) menu.onOpen = header.handler;
  for (const MenuRecord* item = records + 1; item->text != nullptr; ++item) {
    kit::MenuItem entry;
    entry.row = item->row;
    entry.col = item->column;
    entry.text = item->text;
    entry.hotLetter = HotLetterOf(*item);
    entry.tag = item->tag;
    entry.flags = item->flags;
    // Left unset for a null handler, which is what lets an item such as Quit end the menu.
    if (item->handler) entry.handler = item->handler;
    entry.hotkey = item->hotkey;
    entry.helpCategory = item->helpCategory;
    menu.items.push_back(std::move(entry));
  }
  // The bar starts on the first item; a table with no items gives 0.
  menu.initialTag = records[1].text ? records[1].tag : 0;
  menu.type = header.flags;
  menu.barWidth = width;
  menu.itemAttr = ui::Attr(ui::kMenuText);
  menu.hotAttr = ui::Attr(ui::kMenuHotLetter);
  menu.disabledAttr = ui::Attr(ui::kMenuUnselectable);
  menu.barAttr = ui::Attr(ui::kMenuBar);
  return menu;
}

int RunMainMenu() {
  kit::MenuDef menu = BuildMenu(MainMenu);
  return kit::RunMenu(menu);
}

int RunReadMenu() { return RunSubMenu(ReadMenu); }
int RunEditMenu() { return RunSubMenu(EditMenu); }
int RunProgMenu() { return RunSubMenu(ProgMenu); }
int RunUtilMenu() { return RunSubMenu(UtilMenu); }

// Index 0 gives "COM1". Exactly four characters go to columns 14 to 17, leaving the NUL at 18
// alone, so the index must stay a single digit after the 1 is added.
void ComPortItemText() {
  char port[8];
  std::snprintf(port, sizeof port, "COM%d", Settings.ComPortIndex + 1);
  std::memcpy(ComPortText + kComPortTextColumn, port, 4);
  // The item is found only while a menu holding it is there; otherwise the buffer alone is
  // updated.
  if (kit::MenuItem* item = kit::FindMenuItem(kComPortTag)) {
    item->text = ComPortText;
    kit::MarkMenuItemRedraw(kComPortTag);
  }
}

int NextComPort() {
  // The remainder keeps the index within 0 to 3: from 3 (COM4) it goes to 0 (COM1). The index must
  // change before the text is rewritten and the port opened, since both read it.
  Settings.ComPortIndex = static_cast<std::uint8_t>((Settings.ComPortIndex + 1) % 4);
  // Makes the exit handler write the settings, so the chosen port is kept for the next run.
  Settings.SettingsChanged = 1;
  kit::MarkMenuItemRedraw(kComPortTag);
  ComPortItemText();
  // SerialOpen ends LinkLive: the chatter of the old port is not waited for.
  return zlink::SerialOpen(ProgramSession(), Settings.ComPortIndex, zlink::kLinkBaud, zlink::kLcr8N2Break);
}

}  // namespace shell
