#include "intl/display_fonts.h"

#include "image/pager_image.h"
#include "intl/intl_state.h"
#include "kit/code_page.h"
#include "kit/terminal.h"

namespace intl {
namespace {

bool following = false;  // the fonts follow the character set (national characters on)

}  // namespace

void StartDisplayFonts(int intlCharsOn) {
  following = intlCharsOn != 0;
  kit::SetCodePage(following ? static_cast<kit::CodePage>(ScreenImage().CharacterSetState) : kit::CodePage::kLatin);
  kit::Refresh();
}

// The terminal shows the new table at once: every cell is sent again, not only new text.
void FollowCharacterSet(int state) {
  if (!following) return;
  kit::SetCodePage(static_cast<kit::CodePage>(state));
  kit::Refresh();
}

void RestoreDisplayFont() {
  following = false;
  kit::SetCodePage(kit::CodePage::kLatin);
}

}  // namespace intl
