// The hint line of a national text field: which pop-ups the field offers, and the Shift+F1 key.
#pragma once

namespace intl {

// Entry hook of every national text field: the hint on row 19 of the active window, Shift+F1
// installed, NationalPopupEnabled set for a Cyrillic or Hebrew character set.
void ShowCharacterHint();
// Exit hook: row 19 drawn again as a separator line, Shift+F1 removed, NationalPopupEnabled cleared.
void ClearCharacterHint();

}  // namespace intl
