#include "intl/character_popups.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "image/character_code.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "intl/intl_state.h"
#include "kit/form.h"
#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/menu.h"
#include "kit/terminal.h"
#include "kit/window.h"
#include "ui/colour_table.h"

namespace intl {
namespace {

// The Shift+F1 picker: glyphs at columns 0-15, the language's characters at 17-30.
constexpr int kGlyphTag = 120;
constexpr int kLanguageTag = 136;
constexpr int kLanguageColumn = 17;
constexpr int kAlphabetTag = 200;

// One alphabet picker as it is laid out.
struct AlphabetLayout {
  int state;                             // CharacterSetState it serves
  int left, right;                       // window columns (rows 19-21)
  std::span<const std::uint8_t> letters;
  int helpCategory;
  int titleWidth;                        // the width the border texts are centred in
};
const AlphabetLayout kAlphabets[] = {
    {1, 24, 57, image::CyrillicLetterCharacters, 200, 33},
    {2, 26, 54, image::HebrewLetterCharacters, 202, 28},
};

constexpr int kPickerTop = 19;
constexpr int kPickerBottom = 21;
constexpr int kCyrillicLanguage = 18;

// A global key as it was installed (or not), put back when the scope ends.
class SavedGlobalKey {
 public:
  explicit SavedGlobalKey(kit::Key key) : key_(key) {
    kit::GlobalKeyList all = kit::TakeGlobalKeys();
    for (const kit::GlobalKeyEntry& e : all)
      if (e.key == key) entry_ = e;
    kit::PutGlobalKeys(std::move(all));
  }
  ~SavedGlobalKey() {
    if (entry_) kit::SetGlobalKey(key_, entry_->action, entry_->deliver, entry_->deliverAs);
    else kit::RemoveGlobalKey(key_);
  }
  SavedGlobalKey(const SavedGlobalKey&) = delete;
  SavedGlobalKey& operator=(const SavedGlobalKey&) = delete;

 private:
  kit::Key key_;
  std::optional<kit::GlobalKeyEntry> entry_;
};

// What a picker changes while it runs, put back however it ends: Shift+F1 is off (no nesting), Esc
// is its plain self so that it closes the picker and not the form, and the help category is pushed.
// The field's cursor is noted at the start.
class PickerScope {
 public:
  PickerScope() : cursor_(kit::CurrentFieldCursor()) {
    pushed_ = kit::PushHelpCategory(kit::HelpCategory) == 1;  // a full stack is not popped either
    kit::RemoveGlobalKey(kit::kShiftF1);
    kit::RemoveGlobalKey(kit::kEsc);
  }
  ~PickerScope() {
    if (pushed_) kit::PopHelpCategory();
  }
  PickerScope(const PickerScope&) = delete;
  PickerScope& operator=(const PickerScope&) = delete;
  int Cursor() const { return cursor_; }

 private:
  // Declared first: they are put back after the help category.
  SavedGlobalKey shiftF1_{kit::kShiftF1};
  SavedGlobalKey esc_{kit::kEsc};
  int cursor_;
  bool pushed_ = false;
};

kit::MenuDef PickerMenu(int left, int right) {
  kit::MenuDef menu;
  menu.top = kPickerTop;
  menu.bottom = kPickerBottom;
  menu.left = left;
  menu.right = right;
  menu.boxType = kit::kBoxSingle;
  menu.borderAttr = ui::Attr(ui::kMenuBorder);
  menu.textAttr = ui::Attr(ui::kMenuText);
  menu.type = kit::kMenuHorizontal;
  menu.barWidth = 1;
  menu.itemAttr = ui::Attr(ui::kMenuText);
  menu.hotAttr = ui::Attr(ui::kMenuHotLetter);
  menu.disabledAttr = ui::Attr(ui::kMenuUnselectable);
  menu.barAttr = ui::Attr(ui::kMenuBar);
  menu.endKeys = {kit::kEsc};  // closes the picker whatever EscSwitch says
  return menu;
}

void AddItem(kit::MenuDef& menu, int col, std::uint8_t ch, int tag, int helpCategory) {
  kit::MenuItem item;
  item.row = 0;
  item.col = col;
  item.text = std::string(1, static_cast<char>(ch));
  item.tag = tag;
  item.helpCategory = helpCategory;
  menu.items.push_back(std::move(item));
}

// Runs the picker: the tag chosen, 0 for none. A menu the kit refuses only rings the bell: the
// field and its text stay as they were.
int RunPicker(kit::MenuDef& menu) {
  const int tag = kit::RunMenu(menu);
  if (tag < 0) {
    kit::Bell();
    return 0;
  }
  return tag;
}

// The chosen character replaces the one at the cursor; the field is shown again as being edited
// and Right is queued so that the cursor steps past the new character. False outside a form.
bool WriteAtCursor(int cursor, std::uint8_t ch) {
  const int index = kit::CurrentFieldIndex();
  const kit::FormField* field = kit::CurrentField();
  if (index < 0 || field == nullptr) return false;
  std::string text = kit::FieldText(index);
  if (cursor < 0 || cursor >= static_cast<int>(text.size())) return false;
  text[static_cast<std::size_t>(cursor)] = static_cast<char>(ch);
  kit::SetFieldText(index, text);
  kit::WindowPrintAt(field->row, field->col, ui::Attr(ui::kFieldEdited), text);
  kit::TypeAheadQueue.Push(kit::kRight);
  return true;
}

}  // namespace

void InstallLanguageCharactersKey() { kit::SetGlobalKey(kit::kShiftF1, LanguageCharactersPopup, false); }
void RemoveLanguageCharactersKey() { kit::RemoveGlobalKey(kit::kShiftF1); }

void LanguageCharactersPopup() {
  PickerScope scope;
  const int language = ScreenImage().PagerImage[image::LanguageCode];
  const int help = 130 + 2 * language;
  const auto& glyphs = ScreenImage().CharacterSetState == 0 ? image::LatinGlyphs : image::CyrillicHebrewGlyphs;
  const auto& characters = image::LanguageBlockOf(language).nationalCharacters;

  kit::MenuDef menu = PickerMenu(24, 56);
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    AddItem(menu, static_cast<int>(i), glyphs[i], kGlyphTag + static_cast<int>(i), help);
  for (std::size_t i = 0; i < characters.size(); ++i)
    AddItem(menu, kLanguageColumn + static_cast<int>(i), characters[i], kLanguageTag + static_cast<int>(i), help);
  menu.initialTag = kGlyphTag;

  const int tag = RunPicker(menu);
  if (tag >= kGlyphTag && tag < kGlyphTag + static_cast<int>(glyphs.size()))
    WriteAtCursor(scope.Cursor(), glyphs[static_cast<std::size_t>(tag - kGlyphTag)]);
  else if (tag >= kLanguageTag && tag < kLanguageTag + static_cast<int>(characters.size()))
    WriteAtCursor(scope.Cursor(), characters[static_cast<std::size_t>(tag - kLanguageTag)]);
}

void AlphabetPopup() {
  PickerScope scope;
  const AlphabetLayout* layout = nullptr;
  for (const AlphabetLayout& a : kAlphabets)
    if (a.state == ScreenImage().CharacterSetState) layout = &a;
  if (layout == nullptr) return;

  const int count = static_cast<int>(layout->letters.size());
  if (LastAlphabetChoice < 0 || LastAlphabetChoice >= count) LastAlphabetChoice = 0;

  kit::MenuDef menu = PickerMenu(layout->left, layout->right);
  for (int i = 0; i < count; ++i)
    AddItem(menu, i, layout->letters[static_cast<std::size_t>(i)], kAlphabetTag + i, layout->helpCategory);
  menu.initialTag = kAlphabetTag + LastAlphabetChoice;
  const std::string_view title =
      (ScreenImage().PagerImage[image::LanguageCode] & 0x7F) == kCyrillicLanguage ? "Cyrillic Characters" : "Hebrew Characters";
  const int width = layout->titleWidth;
  menu.onOpen = [title, width] {
    constexpr std::string_view kEnd = "Esc to End";
    kit::WindowBorderText(kit::BorderSide::kTop, (width - static_cast<int>(title.size())) / 2, title,
                          ui::Attr(ui::kMenuBorder));
    kit::WindowBorderText(kit::BorderSide::kBottom, (width - static_cast<int>(kEnd.size())) / 2, kEnd,
                          ui::Attr(ui::kMenuBorder));
  };

  const int tag = RunPicker(menu);
  if (tag < kAlphabetTag || tag >= kAlphabetTag + count) return;
  LastAlphabetChoice = tag - kAlphabetTag;
  if (WriteAtCursor(scope.Cursor(), layout->letters[static_cast<std::size_t>(tag - kAlphabetTag)]))
    kit::TypeAheadQueue.Push(kit::kShiftF2);  // opens the picker again once the cursor has moved
}

}  // namespace intl
