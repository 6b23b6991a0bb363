// The help viewer: the help window, the category's pages with their indicator in the bottom
// border, and the page's cross-references as a menu on the window itself.
#include <cstdio>
#include <string>

#include "kit/help.h"
#include "kit/help_file.h"
#include "kit/help_file_cache.h"
#include "kit/key_reader.h"
#include "kit/menu.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace kit {

namespace {

// Rows 3-21, columns 8-71: 17 rows of 62 columns inside a single-line border. The open routine may
// move it.
constexpr int kWindowTop = 3, kWindowLeft = 8, kWindowBottom = 21, kWindowRight = 71;
constexpr int kIndicatorColumn = 52;
constexpr int kIndicatorLength = 9;
constexpr char kBorderLine = '\xC4';  // the single-line border's horizontal line
constexpr int kFirstReferenceTag = 12345;
constexpr const char* kPressAKey = "\nPress a key to continue.";

enum Attr { kH1, kH2, kH3, kH4 };
int A(Attr a) { return HelpAttribute(a); }

// A message of the viewer's own in H2, then a key.
void Message(const std::string& text) {
  SetWindowAttr(A(kH1));
  WindowClear();
  SetWindowAttr(A(kH2));
  WindowWrite(text + kPressAKey);
  SetWindowAttr(A(kH1));
  GetKey();
}

void Indicator(int page, bool more) {
  std::string text(kIndicatorLength, kBorderLine);
  if (page == 0 && more) text.replace(5, 4, "PgDn");
  if (page > 0) text = more ? "PgUp/PgDn" : std::string(5, kBorderLine) + "PgUp";
  WindowBorderText(BorderSide::kBottom, kIndicatorColumn, text, A(kH1));
}

void Draw(const HelpScreen& screen) {
  SetWindowAttr(A(kH1));
  WindowClear();
  for (std::size_t r = 0; r < screen.rows.size(); ++r)
    WindowPrintAt(static_cast<int>(r), 0, A(kH2), screen.rows[r]);
}

// The page's cross-references as a menu on the help window. The tag of the one chosen, or 0 with
// the key that left the menu.
int RunReferences(const HelpScreen& screen, int page, bool more, Key& key) {
  MenuDef menu;
  menu.inActiveWindow = true;
  menu.itemAttr = A(kH3);
  menu.hotAttr = A(kH3);
  menu.barAttr = A(kH4);
  menu.initialTag = kFirstReferenceTag;
  bool oneColumn = true;
  for (std::size_t i = 0; i < screen.items.size(); ++i) {
    const HelpScreenItem& item = screen.items[i];
    MenuItem entry;
    entry.row = item.row;
    entry.col = item.column;
    entry.text = item.text;
    entry.tag = kFirstReferenceTag + static_cast<int>(i);
    menu.items.push_back(std::move(entry));
    oneColumn = oneColumn && item.column == screen.items[0].column;
  }
  menu.allArrows = !oneColumn;
  menu.endKeys.push_back(kEsc);
  if (page > 0) menu.endKeys.push_back(kPgUp);
  if (more) menu.endKeys.push_back(kPgDn);
  MenuEnding ending;
  const int tag = RunMenu(menu, &ending);
  key = ending.key;
  if (tag < 0) key = GetKey();  // the menu could not run: the page still answers its keys
  return tag > 0 ? tag : 0;
}

void ShowCategory(const HelpFile& file, std::int32_t offset) {
  int page = 0;
  for (;;) {
    const HelpShownPage& text = CachedHelpPage(offset, page);
    page = text.number;
    const HelpScreen& screen = text.screen;
    Draw(screen);
    Indicator(page, text.morePages);
    Key key = kNoKey;
    if (!screen.items.empty()) {
      const int tag = RunReferences(screen, page, text.morePages, key);
      if (tag != 0) {
        const std::string& name = screen.items[static_cast<std::size_t>(tag - kFirstReferenceTag)].name;
        const HelpIndexRecord* target = FindHelpName(file, name);
        if (target && CachedHelpPage(target->offset, 0).valid) {
          offset = target->offset;
        } else {
          Message("Help category not found:   " + name);
        }
        page = 0;
        continue;
      }
    } else {
      key = GetKey();
    }
    for (;; key = GetKey()) {
      if (key == kEsc) return;
      if (key == kPgDn && text.morePages) {
        ++page;
        break;
      }
      if (key == kPgUp && page > 0) {
        --page;
        break;
      }
    }
  }
}

void ShowHelpText() {
  const std::uint16_t category = HelpCategoryToShow();
  if (category == 0) {
    Message("No help category defined.");
    return;
  }
  const HelpFile* file = CachedHelpFile(HelpFiles());
  if (!file) {
    Message("Help file not found:    " + (HelpFiles().empty() ? std::string() : HelpFiles().front()));
    return;
  }
  const HelpIndexRecord* record = file->headerValid ? FindHelpCategory(*file, category) : nullptr;
  if (!record || !CachedHelpPage(record->offset, 0).valid) {
    Message("Help category not found:   " + std::to_string(category));
    return;
  }
  ShowCategory(*file, record->offset);
}

}  // namespace

void ViewHelp() {
  const bool cursorWas = CursorVisible();
  const WindowHandle window = OpenWindow(kWindowTop, kWindowLeft, kWindowBottom, kWindowRight, kBoxSingle, A(kH1), A(kH1));
  if (!window) return;
  WindowTitle("[ Help ]", TitlePos::kCentre, A(kH1));
  RunHelpOpenRoutine();
  SetCursorVisible(false);
  ShowHelpText();
  if (WindowIsOpen(window)) {
    if (ActiveWindow() != window) ActivateWindow(window);
    CloseWindow();
  }
  SetCursorVisible(cursorWas);
}

}  // namespace kit
