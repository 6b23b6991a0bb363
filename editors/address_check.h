// The check of the four address fields of the options editor and the warning that the 2nd and 4th
// address lie in different frames.
#pragma once
#include <string_view>

namespace editors {

inline constexpr const char* InvalidAddressMessage = "Invalid address used";
inline constexpr const char* FrameWarning = "Addresses 2 & 4 should be in same frame!";
inline constexpr int FrameWarningColumn = 10;

// The number an address text holds: digits with blanks before or after them (all blanks is 0);
// -1 when anything else is in it (a sign, a point, a blank between digits, a nibble above 9).
long AddressValue(std::string_view text);

// Whether two addresses, both in use, lie in different frames (the 3 low bits).
bool FramesDiffer(long second, long fourth);

// Writes the frame warning of the address fields' texts (RicDigitTexts) at FrameWarningRow,
// column FrameWarningColumn, or blanks there when the 2nd and 4th address agree.
void CheckFrameWarning();

// Validation of the address fields (kit::FieldValidation): the frame warning first, then 0 when
// the text is an allowed address (written back as seven digits, so what is stored is what was
// checked), or 1 after the error box "Invalid address used".
int CheckAddressField(std::string_view text);

}  // namespace editors
