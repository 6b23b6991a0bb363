/*
 * Both pickers return at once, drawing nothing and reading no key.
 */
#include "intl/character_popups.h"

namespace intl {

void LanguageCharactersPopup() {}
void AlphabetPopup() {}

}  // namespace intl
