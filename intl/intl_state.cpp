/*
 * Holds two shared ints that start, and are reset, at 0.
 */
#include "intl/intl_state.h"

namespace intl {

int NationalPopupEnabled = 0;
int LastAlphabetChoice = 0;

void ResetIntlState() {
  NationalPopupEnabled = 0;
  LastAlphabetChoice = 0;
}

}  // namespace intl
