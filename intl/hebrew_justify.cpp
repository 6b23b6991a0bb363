#include "intl/hebrew_justify.h"

#include "intl/intl_state.h"

#include "image/pager_image.h"
#include "intl/character_hint.h"
#include "kit/form.h"
#include "kit/window.h"
#include "ui/colour_table.h"

namespace intl {
namespace {

constexpr int kHebrewLanguage = 22;

bool IsHebrewLetter(unsigned char c) { return c >= 0x80 && c <= 0x9A; }
bool IsLatinCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::string JustifiedHebrew(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsLatinCapital(c)) break;
    if (IsHebrewLetter(c)) {
      const std::size_t last = text.find_last_not_of(' ');
      const std::size_t trailing = text.size() - (last + 1);
      return std::string(trailing, ' ') + std::string(text.substr(0, last + 1));
    }
  }
  return std::string(text);
}

void JustifyHebrewText() {
  if ((ScreenImage().PagerImage[image::LanguageCode] & 0x7F) == kHebrewLanguage) {
    const int index = kit::CurrentFieldIndex();
    const kit::FormField* field = kit::CurrentField();
    if (index >= 0 && field != nullptr) {
      const std::string text = kit::FieldText(index);
      const std::string justified = JustifiedHebrew(text);
      if (justified != text) {
        kit::SetFieldText(index, justified);
        kit::WindowPrintAt(field->row, field->col, ui::Attr(ui::kFormField), justified);
      }
    }
  }
  ClearCharacterHint();
}

}  // namespace intl
