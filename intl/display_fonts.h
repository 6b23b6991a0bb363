// The display fonts on a terminal: each PC character value is shown through the Unicode table of
// the character set in force, so national letters look like those letters.
#pragma once

namespace intl {

// Start-up, after IntlCharsOn is fixed: with it set, every change of the character set switches
// the terminal's table at once and redraws the whole screen; with it 0 the table stays Latin for
// the run. Shows the Latin table either way.
void StartDisplayFonts(int intlCharsOn);
// Exit routine: the Latin table back and the character set hook removed. Safe to call twice.
void RestoreDisplayFont();

}  // namespace intl
