/*
 * Accepts any text: -1 for no refused character, 0 for valid.
 */
#include "intl/pager_text_validation.h"

namespace intl {

int FirstRefusedCharacter(std::string_view) { return -1; }
int ValidatePagerText(std::string_view) { return 0; }

}  // namespace intl
