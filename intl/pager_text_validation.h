// The check that a text going into the pager holds only characters the pager can show.
#pragma once
#include <string_view>

namespace intl {

// Index of the first character of text without a pager code in the language in force; -1 when none.
int FirstRefusedCharacter(std::string_view text);

// Validation routine of every national text field (kit::FieldValidation): 0 accepts; 1 refuses
// after the message "Invalid character used. Check Language setting.", with Right keys queued so
// the cursor, back at the start of the field, lands on the refused character.
int ValidatePagerText(std::string_view text);

}  // namespace intl
