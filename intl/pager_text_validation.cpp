#include "intl/pager_text_validation.h"

#include "image/character_code.h"
#include "intl/intl_state.h"
#include "kit/form.h"
#include "kit/key_reader.h"
#include "kit/screen.h"
#include "ui/dialogs.h"

namespace intl {

int FirstRefusedCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (image::PcToPager(ScreenImage(), static_cast<std::uint8_t>(text[i])) == image::NoEquivalent) return static_cast<int>(i);
  return -1;
}

int ValidatePagerText(std::string_view text) {
  const int refused = FirstRefusedCharacter(text);
  if (refused < 0) return kit::kFieldAccepted;
  kit::SetCursorVisible(false);
  ui::ErrorBox("Invalid character used. Check Language setting.");
  kit::SetCursorVisible(true);
  // The form puts the cursor back at the field's start; these take it onto the refused character.
  for (int i = 0; i < refused; ++i) kit::TypeAheadQueue.Push(kit::kRight);
  return kit::kFieldRefused;
}

}  // namespace intl
