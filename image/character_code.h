// The pager's 7-bit character code and the PC characters it stands for. 0x03 ends a text and 0x0D
// a line or title; 0x10-0x1F are sixteen special glyphs; 0x20-0x7F are printable, thirteen of them
// showing the language's national characters. A result of 8 means "no equivalent".
#pragma once
#include "image/image_session.h"
#include <array>
#include <cstdint>
#include <span>

namespace image {

inline constexpr std::uint8_t EndOfText = 0x03;
inline constexpr std::uint8_t EndOfLine = 0x0D;
inline constexpr std::uint8_t NoEquivalent = 8;
inline constexpr std::uint8_t LastCharacterBit = 0x80;  // in message bytes

// PC characters of pager codes 0x10-0x1F, also the Shift+F1 picker's glyph rows.
inline constexpr std::array<std::uint8_t, 16> LatinGlyphs = {
    0xDB, 0x10, 0xA0, 0xA7, 0x83, 0x87, 0xA1, 0xE4, 0xA2, 0x94, 0xA3, 0x9F, 0x8D, 0x98, 0x9A, 0x81};
inline constexpr std::array<std::uint8_t, 16> CyrillicHebrewGlyphs = {
    0xDB, 0x10, 0xF0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC};

// The pager codes whose glyph depends on the language: # $ @ [ \ ] ^ _ ` { | } ~.
inline constexpr int NationalCount = 13;
inline constexpr std::array<std::uint8_t, NationalCount> NationalPositions = {
    0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E};

// PC characters of pager codes 0x20-0x7F (index code - 0x20) in the Cyrillic and Hebrew sets.
inline constexpr std::array<std::uint8_t, 96> CyrillicCharacters = [] {
  std::array<std::uint8_t, 96> t{};
  for (int code = 0x20; code < 0x80; ++code)
    t[code - 0x20] = static_cast<std::uint8_t>(code == 0x23 ? 0x01 : code >= 0x60 ? code + 0x20 : code);
  return t;
}();
inline constexpr std::array<std::uint8_t, 96> HebrewCharacters = [] {
  std::array<std::uint8_t, 96> t{};
  for (int code = 0x20; code < 0x80; ++code)
    t[code - 0x20] = static_cast<std::uint8_t>(code == 0x60                  ? 0x27
                                               : code >= 0x61 && code <= 0x7B ? code + 0x1F
                                                                              : code);
  return t;
}();

// The PC characters of the two alphabets, as the Shift+F2 pickers offer them: pager codes
// 0x60-0x7F in the Cyrillic set, 0x61-0x7B in the Hebrew set.
inline constexpr std::span<const std::uint8_t> CyrillicLetterCharacters{CyrillicCharacters.data() + 0x40, 32};
inline constexpr std::span<const std::uint8_t> HebrewLetterCharacters{HebrewCharacters.data() + 0x41, 27};

// The PC characters at the NationalPositions for the image's current LanguageCode (its block's
// national characters; for codes 30 and 31 the Cyrillic and Hebrew blocks').
std::span<const std::uint8_t, NationalCount> CurrentNationalCharacters(ImageSession& s);

std::uint8_t PcToPager(ImageSession& s, std::uint8_t pc);
std::uint8_t PagerToPc(ImageSession& s, std::uint8_t code);

// Image bytes offset..offset+length-1 as PC text into `text` (room for length + 1): ends before
// 0x03 or 0x0D, or after a byte with bit 7 set; 8 shows as a blank. Always terminated.
void DecodeMessage(ImageSession& s, int offset, int length, char* text);
// Writes exactly `length` image bytes from `text` (NUL-terminated); blanks after its end and for
// characters without a pager code.
void EncodeMessage(ImageSession& s, int offset, int length, const char* text);

}  // namespace image
