// The four address fields of the options editor on the screen: the address rules
// (image/address_rules.h) applied as the user types, their error box and the frame warning.
#pragma once
#include <string_view>

namespace editors {

inline constexpr int FrameWarningColumn = 10;

// Writes the frame warning of the address fields' texts (RicDigitTexts) at FrameWarningRow,
// column FrameWarningColumn, or blanks there when the 2nd and 4th address agree.
void CheckFrameWarning();

// Validation of the address fields (kit::FieldValidation): the frame warning first, then 0 when
// the text is an allowed address (written back as seven digits, so what is stored is what was
// checked), or 1 after the error box "Invalid address used".
int CheckAddressField(std::string_view text);

}  // namespace editors
