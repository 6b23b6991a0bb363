/*
 * Translates text between PC characters and the pager's 7-bit codes, one byte at a time or as
 * whole runs of image bytes. Two pieces of session state steer it: CharacterSetState picks the
 * glyph and alphabet tables, while the image's LanguageCode byte picks the national characters. A
 * language change therefore has to update both before text is converted.
 */
#include "image/character_code.h"

#include "image/language_blocks.h"
#include "image/pager_image.h"

namespace image {
namespace {

const std::array<std::uint8_t, 16>& Glyphs(ImageSession& s) { return s.CharacterSetState == 0 ? LatinGlyphs : CyrillicHebrewGlyphs; }

// The national character set's table for codes 0x20-0x7F; nullptr in the Latin state.
const std::array<std::uint8_t, 96>* AlphabetTable(ImageSession& s) {
  switch (s.CharacterSetState) {
    case 1: return &CyrillicCharacters;
    case 2: return &HebrewCharacters;
    default: return nullptr;
  }
}

}  // namespace

std::span<const std::uint8_t, NationalCount> CurrentNationalCharacters(ImageSession& s) {
  const LanguageBlock& block = LanguageBlockOf(s.PagerImage[LanguageCode]);
  return std::span<const std::uint8_t, NationalCount>(block.nationalCharacters.data(), NationalCount);
}

std::uint8_t PcToPager(ImageSession& s, std::uint8_t pc) {
  if (pc == EndOfText || pc == EndOfLine) return pc;
  const auto& glyphs = Glyphs(s);
  // Glyphs are searched before the national characters, so a PC byte found in both gets the glyph
  // code: in the Latin set 0xA0 is entry 2 and becomes 0x12.
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    if (glyphs[i] == pc) return static_cast<std::uint8_t>(0x10 + i);
  if (const auto* table = AlphabetTable(s)) {
    for (std::size_t i = 0; i < table->size(); ++i)
      if ((*table)[i] == pc) return static_cast<std::uint8_t>(0x20 + i);
  } else if (pc >= 0x20 && pc <= 0x7F) {
    return pc;
  }
  const auto national = CurrentNationalCharacters(s);
  for (std::size_t i = 0; i < national.size(); ++i)
    if (national[i] == pc) return NationalPositions[i];
  return NoEquivalent;
}

std::uint8_t PagerToPc(ImageSession& s, std::uint8_t code) {
  if (code == EndOfText || code == EndOfLine) return code;
  if (code >= 0x10 && code <= 0x1F) return Glyphs(s)[code - 0x10];
  // The national positions all lie within 0x20-0x7F, so they must be tested before the general
  // range below, which would otherwise claim them.
  for (std::size_t i = 0; i < NationalPositions.size(); ++i)
    if (NationalPositions[i] == code) return CurrentNationalCharacters(s)[i];
  if (code >= 0x20 && code <= 0x7F) {
    const auto* table = AlphabetTable(s);
    return table != nullptr ? (*table)[code - 0x20] : code;
  }
  return NoEquivalent;
}

void DecodeMessage(ImageSession& s, int offset, int length, char* text) {
  int n = 0;
  for (int i = 0; i < length && offset + i >= 0 && offset + i < kImageSize; ++i) {
    const std::uint8_t b = s.PagerImage[offset + i];
    std::uint8_t pc = PagerToPc(s, b & 0x7F);
    if (pc == NoEquivalent) pc = ' ';
    if (pc == EndOfText || pc == EndOfLine) break;
    text[n++] = static_cast<char>(pc);
    // The flagged byte still carries a character, so the test follows the store: 0xC1 yields 'A'
    // and then ends the text.
    if (b & LastCharacterBit) break;
  }
  text[n] = '\0';
}

void EncodeMessage(ImageSession& s, int offset, int length, const char* text) {
  bool ended = false;
  for (int i = 0; i < length && offset + i >= 0 && offset + i < kImageSize; ++i) {
    // Once set, `ended` keeps the loop from reading beyond the terminator while blanks fill the
    // remaining bytes.
    if (!ended && text[i] == '\0') ended = true;
    std::uint8_t code = ended ? ' ' : PcToPager(s, static_cast<std::uint8_t>(text[i]));
    if (code == NoEquivalent) code = ' ';
    s.PagerImage[offset + i] = code;
  }
}

}  // namespace image
