// The display fonts on a terminal: each PC character value is shown through the Unicode table of
// the character set in force, so national letters look like those letters.
#pragma once

namespace intl {

// Start-up, after IntlCharsOn is fixed: with it set, every change of the character set switches
// the terminal's table at once and redraws the whole screen; with it 0 the table stays Latin for
// the run. Shows the table of the character set in force (Latin with national characters off).
void StartDisplayFonts(int intlCharsOn);
// The character set of the shown session changed (its person tells the screen): the terminal's
// table follows it while the fonts follow the character set.
void FollowCharacterSet(int state);
// Exit routine: the Latin table back and the character set no longer followed. Safe to call twice.
void RestoreDisplayFont();

}  // namespace intl
