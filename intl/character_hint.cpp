/*
 * ShowCharacterHint does nothing; ClearCharacterHint zeroes the shared NationalPopupEnabled flag.
 */
#include "intl/character_hint.h"

#include "intl/intl_state.h"

namespace intl {

void ShowCharacterHint() {}
void ClearCharacterHint() { NationalPopupEnabled = 0; }

}  // namespace intl
