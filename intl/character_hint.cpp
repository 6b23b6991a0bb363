#include "intl/character_hint.h"

#include <algorithm>
#include <string>

#include "image/pager_image.h"
#include "intl/character_popups.h"
#include "intl/intl_state.h"
#include "kit/window.h"
#include "ui/colour_table.h"

namespace intl {
namespace {

constexpr int kHintRow = 19;
constexpr int kSeparatorLength = 76;

// The hint's row exists in the active window (a smaller form simply has no hint line).
bool HintRowThere(kit::WindowGeometry& g) { return kit::GetWindowGeometry(0, g) != 0 && g.rows > kHintRow; }

}  // namespace

void ShowCharacterHint() {
  std::string hint = " Shift+F1: Language Characters (\x83\xE1";
  switch (ScreenImage().CharacterSetState) {
    case 1:
      hint += ") --- Shift+F2: Cyrillic Characters ";
      NationalPopupEnabled = 1;
      break;
    case 2:
      hint += ") --- Shift+F2: Hebrew Characters ";
      NationalPopupEnabled = 1;
      break;
    default:
      hint += ") ";
      NationalPopupEnabled = 0;
      break;
  }
  kit::WindowGeometry g;
  if (HintRowThere(g)) {
    const int col = std::max(0, (g.cols - static_cast<int>(hint.size())) / 2);
    kit::WindowPrintAt(kHintRow, col, ui::Attr(ui::kEditorStatus), hint);
  }
  InstallLanguageCharactersKey();
}

void ClearCharacterHint() {
  kit::WindowGeometry g;
  if (HintRowThere(g)) kit::WindowHorizontalLine(kHintRow, 0, kSeparatorLength, ui::Attr(ui::kBackdropBorder));
  RemoveLanguageCharactersKey();
  NationalPopupEnabled = 0;
}

}  // namespace intl
