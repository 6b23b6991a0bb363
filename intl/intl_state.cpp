#include "intl/intl_state.h"

#include "intl/character_popups.h"
#include "intl/display_fonts.h"

namespace intl {

int NationalPopupEnabled = 0;
int LastAlphabetChoice = 0;

namespace {

image::ImageSession* followed = nullptr;

}  // namespace

void SetScreenImage(image::ImageSession* s) { followed = s; }

image::ImageSession& ScreenImage() {
  // A hook that runs before the program named its session works on an empty one.
  static image::ImageSession none;
  return followed != nullptr ? *followed : none;
}

void ResetIntlState() {
  NationalPopupEnabled = 0;
  LastAlphabetChoice = 0;
  RemoveLanguageCharactersKey();
  RestoreDisplayFont();
}

}  // namespace intl
