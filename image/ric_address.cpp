/*
 * Stores the four RIC addresses as packed decimal digits in the image and checks how their POCSAG
 * codewords are balanced. Decoding, encoding and the zero test walk the same chain of nibbles,
 * least significant digit first, from kRicStart through Next. The weight check works on address
 * text instead and records its finding in the image.
 */
#include "image/ric_address.h"

#include <bit>

#include "image/pager_image.h"

namespace image {
namespace {

struct Nibble {
  int offset;
  bool high;
};

// Where RIC r's least significant digit lives.
constexpr Nibble kRicStart[4] = {{0, false}, {3, true}, {7, false}, {10, true}};

// The top digit has only two bits; the bits above it in its nibble hold other flags, such as
// RicEnabled.
constexpr std::uint8_t DigitMask(int position) { return position == RicDigits - 1 ? 0x03 : 0x0F; }

Nibble Next(Nibble n) { return n.high ? Nibble{n.offset + 1, false} : Nibble{n.offset, true}; }

int ReadNibble(const std::uint8_t* bytes, Nibble n, std::uint8_t mask) {
  const int byte = bytes[n.offset];
  return (n.high ? byte >> 4 : byte) & mask;
}

void WriteNibble(ImageSession& s, Nibble n, std::uint8_t mask, int value) {
  const int shift = n.high ? 4 : 0;
  const int field = mask << shift;
  s.PagerImage[n.offset] =
      static_cast<std::uint8_t>((s.PagerImage[n.offset] & ~field) | ((value << shift) & field));
}

bool ValidRic(int ric) { return ric >= 1 && ric <= 4; }

constexpr std::uint32_t kGenerator = 0xED200000;  // x^10+x^9+x^8+x^6+x^5+x^3+1 at bit 31

}  // namespace

int DecodeRic(ImageSession& s, int ric, char* text) { return DecodeRicFrom(s.PagerImage, ric, text); }

// Text needs room for RicDigits + 1 characters and stays untouched for an invalid RIC. Bytes 01 15
// 01 00 give 0011501.
int DecodeRicFrom(const std::uint8_t* bytes, int ric, char* text) {
  if (!ValidRic(ric)) return 1;
  Nibble n = kRicStart[ric - 1];
  for (int position = 0; position < RicDigits; ++position, n = Next(n))
    text[RicDigits - 1 - position] = static_cast<char>('0' + ReadNibble(bytes, n, DigitMask(position)));
  text[RicDigits] = '\0';
  return 0;
}

int EncodeRic(ImageSession& s, int ric, std::string_view text) {
  if (!ValidRic(ric)) return 1;
  if (text.size() > RicDigits) text = text.substr(0, RicDigits);
  const int missing = RicDigits - static_cast<int>(text.size());
  Nibble n = kRicStart[ric - 1];
  for (int position = 0; position < RicDigits; ++position, n = Next(n)) {
    // Aligns short text to the right. The missing digits become spaces, and ' ' - '0' = -16 has
    // zero low bits, so they are stored as 0.
    const int index = RicDigits - 1 - position - missing;
    const char c = index >= 0 ? text[static_cast<std::size_t>(index)] : ' ';
    WriteNibble(s, n, DigitMask(position), (static_cast<unsigned char>(c) - '0'));
  }
  return 0;
}

bool RicAddressIsZero(ImageSession& s, int ric) {
  if (!ValidRic(ric)) return true;
  Nibble n = kRicStart[ric - 1];
  for (int position = 0; position < RicDigits; ++position, n = Next(n))
    if (ReadNibble(s.PagerImage, n, DigitMask(position)) != 0) return false;
  return true;
}

// Divides the top 21 bits by the generator; the remainder ends in bits 10 to 1, leaving bit 0 for
// parity.
std::uint32_t BchCheckBits(std::uint32_t word) {
  word &= 0xFFFFF800;
  std::uint32_t generator = kGenerator;
  std::uint32_t test = 0x80000000;
  for (int step = 0; step < 21; ++step) {
    if (word & test) word ^= generator;
    generator >>= 1;
    test >>= 1;
  }
  return word & 0x7FF;
}

// The low three address bits are left out, since POCSAG conveys them by the frame position.
std::uint32_t AddressCodeword(std::uint32_t address, int fc) {
  std::uint32_t word = ((address >> 3) & 0x3FFFF) << 13 | (static_cast<std::uint32_t>(fc) & 3) << 11;
  word |= BchCheckBits(word);
  if (std::popcount(word) % 2 != 0) word |= 1;
  return word;
}

// Only ever sets the weak bit; once it is set, further calls return at once.
void CheckCodewordWeight(ImageSession& s, std::string_view addressText, int ric) {
  if (!ValidRic(ric) || (s.PagerImage[WeakCodewordByte] & WeakCodewordBit)) return;
  std::size_t i = 0;
  while (i < addressText.size() && addressText[i] == ' ') ++i;
  std::uint32_t address = 0;
  for (; i < addressText.size() && addressText[i] >= '0' && addressText[i] <= '9'; ++i)
    address = address > 99999999u ? address : address * 10 + static_cast<std::uint32_t>(addressText[i] - '0');
  if (address == 0) return;
  const std::uint8_t decodeByte = s.PagerImage[16 + ric - 1];
  for (int fc = 0; fc < 4; ++fc) {
    if (((decodeByte >> (2 * fc)) & 3) == 0) continue;
    const int weight = std::popcount(AddressCodeword(address, fc));
    // Parity makes the weight even, so 10 to 22 passes. Address 8 with function 0 gives 0x26EC,
    // weight 8, and is marked weak.
    if (weight < 9 || weight > 23) {
      s.PagerImage[WeakCodewordByte] |= WeakCodewordBit;
      return;
    }
  }
}

}  // namespace image
