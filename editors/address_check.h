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

// Whether an address may be stored: 0 (not used), or 8 to 2097151 except the two runs whose
// codewords carry the address bits of the POCSAG idle codeword (2007664-2007671) and of the
// synchronisation codeword (2045056-2045063), whatever the frame.
bool AddressAllowed(long address);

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
