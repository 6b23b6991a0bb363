// What the national character support keeps between its hooks.
#pragma once

namespace intl {

// 1 while the cursor is in a national text field and the character set is Cyrillic or Hebrew.
extern int NationalPopupEnabled;
// Index of the letter last chosen in the alphabet pop-up (highlighted when it opens); lasts the run.
extern int LastAlphabetChoice;

// Start-up values (tests): both 0, the Shift+F1 key removed.
void ResetIntlState();

}  // namespace intl
