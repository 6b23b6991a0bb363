// The key reader of the editor forms and of the printout comments form.
#pragma once
#include "kit/keys.h"

namespace intl {

// A kit::FormKeyReader: reads a key through the kit; F2 to F10 and Alt+F10 set endForm so the
// form ends and its owner handles the key; Shift+F2 first runs AlphabetPopup while
// NationalPopupEnabled is set. Returns the key in every case.
kit::Key NationalKeyReader(bool& endForm);

}  // namespace intl
