// How the language data files write their records. Everything here runs at compile time: a text
// that does not fit its slot, a letter a language cannot show, or a malformed escape stops the build.
//
// Text notation (the bytes are pager code):
//   printable ASCII    the byte itself. A byte at one of the national positions (# $ @ [ \ ] ^ _ `
//                      { | } ~) must show that same character in the language, else it is refused;
//                      a language whose letters fill 0x60-0x7F refuses a-z and ` { | } ~ outright.
//   {XX}               the byte 0xXX (two hexadecimal digits): control bytes, glyphs, marked bytes
//   {*}                sets bit 7 of the byte before it: the last character of a short item
//   UTF-8 letters      through the language's PagerAlphabet, e.g. "é" is 0x7B in French
// Text(offset, slot, notation) pads with blanks to the slot length, so a row reads like the layout
// table: offset, bytes, text.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "image/character_code.h"
#include "image/language_blocks.h"

namespace image {

// One national letter and the pager code that shows it in a language.
struct PagerLetter {
  std::string_view utf8;
  std::uint8_t code;
};

struct PagerAlphabet {
  std::span<const PagerLetter> letters;
  bool latinLowerCase;  // false where 0x60-0x7F are the language's own letters (Cyrillic)
};

// ---- The alphabets of the languages, UTF-8 letter to pager code --------------------------------
// National positions first (as the block's national characters place them), then the special
// glyphs 0x10-0x1F that a language borrows (0x12 a-acute, 0x14 a-circumflex, 0x15 c-cedilla,
// 0x16 i-acute, 0x18 o-acute, 0x19 o-umlaut, 0x1A u-acute, 0x1C i-grave, 0x1E U-umlaut, 0x1F u-umlaut).

inline constexpr PagerLetter NoLetters[] = {{"", 0}};
inline constexpr PagerLetter FrenchLetters[] = {
    {"à", 0x40}, {"ç", 0x5C}, {"é", 0x7B}, {"ù", 0x7C}, {"è", 0x7D}, {"â", 0x14}};
inline constexpr PagerLetter GermanLetters[] = {
    {"Ä", 0x5B}, {"Ö", 0x5C}, {"Ü", 0x5D}, {"ä", 0x7B}, {"ö", 0x7C}, {"ü", 0x7D}, {"ß", 0x7E}};
inline constexpr PagerLetter PortugueseLetters[] = {
    {"á", 0x12}, {"â", 0x14}, {"ç", 0x15}, {"í", 0x16}, {"ó", 0x18}, {"ú", 0x1A}};
inline constexpr PagerLetter ItalianLetters[] = {
    {"é", 0x5D}, {"ù", 0x60}, {"à", 0x7B}, {"ò", 0x7C}, {"è", 0x7D}, {"ì", 0x1C}};
inline constexpr PagerLetter SpanishLetters[] = {
    {"Ñ", 0x5C}, {"ñ", 0x7C}, {"ü", 0x7E}, {"á", 0x12}, {"í", 0x16}, {"ó", 0x18}, {"ú", 0x1A}};
inline constexpr PagerLetter TurkishLetters[] = {
    {"ç", 0x15}, {"ö", 0x19}, {"Ü", 0x1E}, {"ü", 0x1F}};
inline constexpr PagerLetter SwedishLetters[] = {
    {"É", 0x40}, {"Ä", 0x5B}, {"Ö", 0x5C}, {"Å", 0x5D}, {"Ü", 0x5E},
    {"é", 0x60}, {"ä", 0x7B}, {"ö", 0x7C}, {"å", 0x7D}, {"ü", 0x7E}};
inline constexpr PagerLetter NorwegianLetters[] = {
    {"Æ", 0x5B}, {"Ø", 0x5C}, {"Å", 0x5D}, {"æ", 0x7B}, {"ø", 0x7C}, {"å", 0x7D}};
// Cyrillic capitals А..Я are pager codes 0x60..0x7F (Ё is written as Е).
inline constexpr PagerLetter CyrillicLetters[] = {
    {"А", 0x60}, {"Б", 0x61}, {"В", 0x62}, {"Г", 0x63}, {"Д", 0x64}, {"Е", 0x65}, {"Ж", 0x66},
    {"З", 0x67}, {"И", 0x68}, {"Й", 0x69}, {"К", 0x6A}, {"Л", 0x6B}, {"М", 0x6C}, {"Н", 0x6D},
    {"О", 0x6E}, {"П", 0x6F}, {"Р", 0x70}, {"С", 0x71}, {"Т", 0x72}, {"У", 0x73}, {"Ф", 0x74},
    {"Х", 0x75}, {"Ц", 0x76}, {"Ч", 0x77}, {"Ш", 0x78}, {"Щ", 0x79}, {"Ъ", 0x7A}, {"Ы", 0x7B},
    {"Ь", 0x7C}, {"Э", 0x7D}, {"Ю", 0x7E}, {"Я", 0x7F}};

inline constexpr PagerAlphabet AsciiAlphabet{std::span<const PagerLetter>(NoLetters, 0), true};
inline constexpr PagerAlphabet FrenchAlphabet{FrenchLetters, true};
inline constexpr PagerAlphabet GermanAlphabet{GermanLetters, true};
inline constexpr PagerAlphabet PortugueseAlphabet{PortugueseLetters, true};
inline constexpr PagerAlphabet ItalianAlphabet{ItalianLetters, true};
inline constexpr PagerAlphabet SpanishAlphabet{SpanishLetters, true};
inline constexpr PagerAlphabet TurkishAlphabet{TurkishLetters, true};
inline constexpr PagerAlphabet SwedishAlphabet{SwedishLetters, true};
inline constexpr PagerAlphabet NorwegianAlphabet{NorwegianLetters, true};
inline constexpr PagerAlphabet CyrillicAlphabet{CyrillicLetters, false};

using NationalCharacters = std::array<std::uint8_t, NationalCharacterCount + 1>;

// Records that other blocks share: the USA block shows the English texts, the Hebrew block the
// upper-case English ones.
extern const MainTextList EnglishMainList;
extern const ServiceTextList EnglishServiceList;
extern const MainTextList UpperCaseEnglishMainList;
extern const ServiceTextList UpperCaseEnglishServiceList;

namespace language_text {

// Never defined: reaching one of these during constant evaluation stops the build with its name.
void TextLongerThanItsSlot();
void SlotLongerThanAnyRecord();
void ZeroOffsetEndsTheList();
void MalformedEscape();
void LetterNotInThisLanguage();
void NationalPositionShowsAnotherCharacter();
void MarkWithoutCharacter();
void ZeroByteInText();
void WrongNumberOfDisplayTexts();

consteval int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  MalformedEscape();
  return 0;
}

consteval int NationalIndex(std::uint8_t code) {
  for (int i = 0; i < NationalCount; ++i)
    if (NationalPositions[static_cast<std::size_t>(i)] == code) return i;
  return -1;
}

// Parses the notation into at most `capacity` bytes; returns the count.
consteval int Parse(const PagerAlphabet& alphabet, const NationalCharacters& national,
                    std::string_view notation, std::uint8_t* out, int capacity) {
  int n = 0;
  auto put = [&](int byte) {
    if (byte == 0) ZeroByteInText();
    if (n >= capacity) TextLongerThanItsSlot();
    out[n++] = static_cast<std::uint8_t>(byte);
  };
  std::size_t i = 0;
  while (i < notation.size()) {
    char c = notation[i];
    auto u = static_cast<unsigned char>(c);
    if (c == '{') {
      if (notation.substr(i, 3) == "{*}") {
        if (n == 0) MarkWithoutCharacter();
        out[n - 1] = static_cast<std::uint8_t>(out[n - 1] | LastCharacterBit);
        i += 3;
        continue;
      }
      if (i + 3 >= notation.size() || notation[i + 3] != '}') MalformedEscape();
      put(HexValue(notation[i + 1]) * 16 + HexValue(notation[i + 2]));
      i += 4;
    } else if (u >= 0x80) {
      bool found = false;
      for (const PagerLetter& letter : alphabet.letters) {
        if (notation.substr(i, letter.utf8.size()) == letter.utf8) {
          put(letter.code);
          i += letter.utf8.size();
          found = true;
          break;
        }
      }
      if (!found) LetterNotInThisLanguage();
    } else {
      if (u < 0x20 || u > 0x7E) MalformedEscape();
      if (!alphabet.latinLowerCase && u >= 0x60) LetterNotInThisLanguage();
      int k = NationalIndex(static_cast<std::uint8_t>(u));
      if (k >= 0 && national[static_cast<std::size_t>(k)] != u) NationalPositionShowsAnotherCharacter();
      put(u);
      ++i;
    }
  }
  return n;
}

}  // namespace language_text

// A display text record: the notation's bytes from `offset`, padded with blanks to `slot` bytes.
consteval DisplayTextRecord PagerText(const PagerAlphabet& alphabet, const NationalCharacters& national,
                                      std::uint16_t offset, int slot, std::string_view notation) {
  if (offset == 0) language_text::ZeroOffsetEndsTheList();
  if (slot < 1 || slot > DisplayTextCapacity) language_text::SlotLongerThanAnyRecord();
  DisplayTextRecord record{offset, static_cast<std::uint8_t>(slot), {}};
  int n = language_text::Parse(alphabet, national, notation, record.text.data(), slot);
  for (int i = n; i < slot; ++i) record.text[static_cast<std::size_t>(i)] = ' ';
  return record;
}

// A default message: ASCII notation padded with blanks to 24 bytes.
consteval DefaultMessage Message(std::string_view notation) {
  DefaultMessage message{};
  NationalCharacters ascii{};
  for (int i = 0; i < NationalCount; ++i)
    ascii[static_cast<std::size_t>(i)] = NationalPositions[static_cast<std::size_t>(i)];
  int n = language_text::Parse(AsciiAlphabet, ascii, notation, message.data(), DefaultMessageLength);
  for (int i = n; i < DefaultMessageLength; ++i) message[static_cast<std::size_t>(i)] = ' ';
  return message;
}

// Records 0..20 (one byte for each of SingleByteOffsets; a 0 value is the empty text, which writes
// one 0 byte), then the display texts, then end records. A main list holds 53 to 55 display texts.
template <std::size_t N>
consteval MainTextList MakeMainList(const std::uint8_t (&singleBytes)[SingleByteCount],
                                    const DisplayTextRecord (&texts)[N]) {
  if (N < 53 || N > 55) language_text::WrongNumberOfDisplayTexts();
  MainTextList list{};
  for (std::size_t i = 0; i < SingleByteCount; ++i) list[i] = {SingleByteOffsets[i], 1, {singleBytes[i]}};
  for (std::size_t i = 0; i < N; ++i) list[SingleByteCount + i] = texts[i];
  return list;
}

consteval ServiceTextList MakeServiceList(const DisplayTextRecord& first, const DisplayTextRecord& second) {
  return {first, second, DisplayTextRecord{}};
}

}  // namespace image
