// What the national character support keeps between its hooks, and the session whose image its
// form hooks (the hint, the pickers, the Hebrew justification, the checks) read: the one the
// full-screen program shows, one terminal a process.
#pragma once
#include "image/image_session.h"

namespace intl {

// The image of the session the full-screen program shows, which the hooks and the editors work
// on; set at start-up (tests: by their fixture), null before.
void SetScreenImage(image::ImageSession* s);
image::ImageSession& ScreenImage();

// 1 while the cursor is in a national text field and the character set is Cyrillic or Hebrew.
extern int NationalPopupEnabled;
// Index of the letter last chosen in the alphabet pop-up (highlighted when it opens); lasts the run.
extern int LastAlphabetChoice;

// Start-up values (tests): both 0, the Shift+F1 key removed, the display fonts back to Latin with
// the character set no longer followed. The followed image stays.
void ResetIntlState();

}  // namespace intl
