// The rules an address of the four RICs must keep, and their messages: which addresses may be
// stored, what an address text reads as, and the warning that the 2nd and 4th address lie in
// different frames. Pure functions over the texts and numbers given: the options editor applies
// them as the user types, `zel830-tool check` and import to the addresses of a file.
#pragma once
#include <string>
#include <string_view>

namespace image {

inline constexpr const char* InvalidAddressMessage = "Invalid address used";
inline constexpr const char* FrameWarning = "Addresses 2 & 4 should be in same frame!";

// Whether an address may be stored: 0 (not used), or 8 to 2097151 except the two runs whose
// codewords carry the address bits of the POCSAG idle codeword (2007664-2007671) and of the
// synchronisation codeword (2045056-2045063), whatever the frame.
bool AddressAllowed(long address);

// The number an address text holds: digits with blanks before or after them (all blanks is 0);
// -1 when anything else is in it (a sign, a point, a blank between digits, a nibble above 9).
long AddressValue(std::string_view text);

// What is wrong with an address text, if anything.
enum class AddressFault {
  kNone,
  kNotAnAddress,  // no number (AddressValue -1)
  kRefused,       // a number AddressAllowed refuses
};
AddressFault AddressTextFault(std::string_view text);

// Whether two addresses, both in use, lie in different frames (the 3 low bits).
bool FramesDiffer(long second, long fourth);

// A refused address as a finding names it: "2007664 is refused: Invalid address used".
std::string RefusedAddressText(std::string_view digits);

}  // namespace image
