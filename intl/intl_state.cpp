#include "intl/intl_state.h"

#include "intl/character_popups.h"
#include "intl/display_fonts.h"

namespace intl {

int NationalPopupEnabled = 0;
int LastAlphabetChoice = 0;

void ResetIntlState() {
  NationalPopupEnabled = 0;
  LastAlphabetChoice = 0;
  RemoveLanguageCharactersKey();
  RestoreDisplayFont();
}

}  // namespace intl
