/*
 * Both routines have empty bodies, so calling them changes no state.
 */
#include "intl/display_fonts.h"

namespace intl {

void StartDisplayFonts(int) {}
void RestoreDisplayFont() {}

}  // namespace intl
