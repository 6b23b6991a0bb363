// The four pager addresses (RICs) as seven packed decimal digits, and the check that the POCSAG
// address codewords they produce are not too weak for the pager to receive reliably.
#pragma once
#include "image/image_session.h"
#include <cstdint>
#include <string_view>

#include "image/address_rules.h"  // AddressAllowed, for the callers that store an address

namespace image {

inline constexpr int RicDigits = 7;

// Writes the seven digit characters of RIC `ric` (1..4), most significant first, and a NUL into
// `text` (room for 8). A nibble above 9 shows as ':' to '?'. Result 0, or 1 for a RIC outside 1..4.
int DecodeRic(ImageSession& s, int ric, char* text);
// The same for the RIC as it stands in another copy of the pager's bytes (offsets 0..13 are read),
// such as the ReadBuffer.
int DecodeRicFrom(const std::uint8_t* bytes, int ric, char* text);
// Stores the seven characters of `text` as (character - '0') masked to the nibble (2 bits for the
// most significant digit), so a blank stores 0. A shorter text counts as right-aligned behind
// blanks. Result 0, or 1 for a RIC outside 1..4.
int EncodeRic(ImageSession& s, int ric, std::string_view text);
// True when every digit nibble of the RIC is 0 (the address is not used).
bool RicAddressIsZero(ImageSession& s, int ric);

// The ten BCH(31,21) check bits of the 21 high bits of `word` (bits 31..11), in bits 10..1.
std::uint32_t BchCheckBits(std::uint32_t word);
// The address codeword of `address` (its 3 frame bits dropped) with function code `fc`: address
// bits in 30..13, fc in 12..11, the check bits, and the parity bit 0 making the weight even.
std::uint32_t AddressCodeword(std::uint32_t address, int fc);
// Sets WeakCodewordFlag when a used function code of the RIC gives a codeword with fewer than 9 or
// more than 23 one bits. Does nothing when the flag is already set or the address is 0.
void CheckCodewordWeight(ImageSession& s, std::string_view addressText, int ric);

}  // namespace image
