// The self-check of the menu tables: every record of every menu walked, its text, hot letter, tag,
// hotkey, help category and handler checked against the rules the menu engine and the key lines
// rely on, so a record added or changed later cannot break them unnoticed.
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kit/keys.h"
#include "kit/menu.h"
#include "link/link_operations.h"
#include "shell/menu_handlers.h"
#include "shell/menus.h"

namespace {

int ItemCount(const shell::MenuRecord* menu) {
  int n = 0;
  while (menu[1 + n].text != nullptr) ++n;
  return n;
}

TEST(MenuTables, TheTreeHoldsTheFiveMenusWithTheirItemCounts) {
  const struct {
    const shell::MenuRecord* menu;
    const char* name;
    int items;
  } menus[] = {{shell::MainMenu, "Main", 8}, {shell::ReadMenu, "Read", 5}, {shell::EditMenu, "Edit", 3},
               {shell::ProgMenu, "Prog", 6}, {shell::UtilMenu, "Util", 3}};
  ASSERT_EQ(std::size(menus), static_cast<std::size_t>(shell::kMenuCount));
  for (int m = 0; m < shell::kMenuCount; ++m) {
    EXPECT_EQ(shell::MenuTree[m], menus[m].menu) << m;
    EXPECT_STREQ(menus[m].menu[0].text, menus[m].name);
    EXPECT_EQ(ItemCount(menus[m].menu), menus[m].items) << menus[m].name;
  }
}

TEST(MenuTables, EveryRecordIsOneTheEngineAndTheScreenCanTake) {
  std::set<kit::Key> hotkeys;
  std::set<int> helpCategories;
  for (const shell::MenuRecord* menu : shell::MenuTree) {
    const shell::MenuRecord& header = menu[0];
    SCOPED_TRACE(header.text);
    EXPECT_EQ(header.flags, kit::kMenuVertical);
    EXPECT_EQ(header.hotkey, 0);
    EXPECT_EQ(header.helpCategory, 0);
    std::set<char> letters;
    std::set<int> tags;
    const int items = ItemCount(menu);
    for (int i = 0; i < items; ++i) {
      const shell::MenuRecord& item = menu[1 + i];
      SCOPED_TRACE(item.text);
      ASSERT_NE(item.text, nullptr);
      const std::size_t width = std::strlen(item.text);
      EXPECT_GT(width, 0u);
      // One item a row, in order, and the window inside the 80x25 screen.
      EXPECT_EQ(item.row, i);
      EXPECT_EQ(item.column, 1);
      EXPECT_LE(header.column + 2 + static_cast<int>(width), 79);
      EXPECT_LE(header.row + 3 + items, 24);
      // A hot letter that is in the text and no other item's.
      const char hot = shell::HotLetterOf(item);
      ASSERT_NE(hot, 0);
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(hot)));
      EXPECT_NE(std::strchr(item.text, hot), nullptr);
      EXPECT_TRUE(letters.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(hot)))).second);
      EXPECT_TRUE(tags.insert(item.tag).second) << item.tag;
      EXPECT_EQ(item.flags, 0);
      // Every item but Quit runs a handler; Quit ends the main menu with its tag.
      EXPECT_EQ(item.handler == nullptr, std::strcmp(item.text, "Quit") == 0);
      // Help of its own, shared with no other item anywhere.
      EXPECT_NE(item.helpCategory, 0);
      EXPECT_TRUE(helpCategories.insert(item.helpCategory).second) << item.helpCategory;
      if (item.hotkey != 0) {
        EXPECT_TRUE(hotkeys.insert(item.hotkey).second) << item.hotkey;
      }
    }
  }
}

TEST(MenuTables, HotkeysAreTheFunctionKeysTheMainMenuShows) {
  const std::map<kit::Key, std::string> shown = {
      {kit::kF2, "F2"}, {kit::kF3, "F3"}, {kit::kF4, "F4"}, {kit::kF6, "F6"}};
  std::set<kit::Key> found;
  for (const shell::MenuRecord* menu : shell::MenuTree) {
    for (const shell::MenuRecord* item = menu + 1; item->text != nullptr; ++item) {
      if (item->hotkey == 0) continue;
      SCOPED_TRACE(item->text);
      EXPECT_EQ(menu, shell::MainMenu);
      ASSERT_EQ(shown.count(item->hotkey), 1u);
      const std::string text = item->text;
      const std::string& name = shown.at(item->hotkey);
      EXPECT_EQ(text.substr(text.size() - name.size()), name);
      found.insert(item->hotkey);
    }
  }
  EXPECT_EQ(found.size(), shown.size());
}

}  // namespace

namespace {

// The handlers of a catalogue's rows, in its order: each row's own RunOperation.
template <const auto& rows, std::size_t... i>
std::vector<void (*)()> RowHandlers(std::index_sequence<i...>) {
  return {&shell::handlers::RunOperation<*rows[i]>...};
}
template <const auto& rows>
std::vector<void (*)()> RowHandlers() {
  return RowHandlers<rows>(std::make_index_sequence<std::size(rows)>());
}

// The Read and Prog menus are the link's catalogue, row for row: the same texts (those the trace, the
// journal and zel830-tool name), in the same order, each item running its own row.
TEST(MenuTables, TheReadAndProgMenusAreTheLinksCatalogue) {
  const struct {
    const shell::MenuRecord* menu;
    const zlink::LinkOperation* const* rows;
    std::size_t count;
    std::vector<void (*)()> handlers;
  } menus[] = {{shell::ReadMenu, zlink::kReadOperations, std::size(zlink::kReadOperations),
                RowHandlers<zlink::kReadOperations>()},
               {shell::ProgMenu, zlink::kProgOperations, std::size(zlink::kProgOperations),
                RowHandlers<zlink::kProgOperations>()}};
  for (const auto& m : menus) {
    SCOPED_TRACE(m.menu[0].text);
    ASSERT_EQ(static_cast<std::size_t>(ItemCount(m.menu)), m.count);
    for (std::size_t i = 0; i < m.count; ++i) {
      EXPECT_STREQ(m.menu[1 + i].text, m.rows[i]->menuText);
      EXPECT_EQ(m.menu[1 + i].handler, m.handlers[i]) << m.rows[i]->menuText;
    }
  }
}

}  // namespace
