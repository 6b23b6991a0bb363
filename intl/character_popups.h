// The two pickers of a national text field. Each writes the chosen character into the current
// field at the cursor and queues Right so the cursor steps past it.
#pragma once

namespace intl {

// Shift+F1: the 16 glyphs of the character set in force and the 14 characters of the language.
void LanguageCharactersPopup();
// Shift+F2 (only while NationalPopupEnabled): the Cyrillic or Hebrew letters; after a choice it
// queues Shift+F2 again, so letter after letter can be entered until Esc.
void AlphabetPopup();

}  // namespace intl
