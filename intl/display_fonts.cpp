#include "intl/display_fonts.h"

#include "image/pager_image.h"
#include "kit/code_page.h"
#include "kit/terminal.h"

namespace intl {
namespace {

// The terminal shows the new table at once: every cell is sent again, not only new text.
void FollowCharacterSet(int state) {
  kit::SetCodePage(static_cast<kit::CodePage>(state));
  kit::Refresh();
}

}  // namespace

void StartDisplayFonts(int intlCharsOn) {
  if (intlCharsOn != 0) {
    image::SetCharacterSetHook(FollowCharacterSet);
    kit::SetCodePage(static_cast<kit::CodePage>(image::CharacterSetState));
  } else {
    image::SetCharacterSetHook(nullptr);
    kit::SetCodePage(kit::CodePage::kLatin);
  }
  kit::Refresh();
}

void RestoreDisplayFont() {
  image::SetCharacterSetHook(nullptr);
  kit::SetCodePage(kit::CodePage::kLatin);
}

}  // namespace intl
