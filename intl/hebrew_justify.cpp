/*
 * Hands the text back unaltered; the exit hook just runs ClearCharacterHint.
 */
#include "intl/hebrew_justify.h"

#include "intl/character_hint.h"

namespace intl {

std::string JustifiedHebrew(std::string_view text) { return std::string(text); }
void JustifyHebrewText() { ClearCharacterHint(); }

}  // namespace intl
