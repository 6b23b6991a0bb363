// The fourteen blocks with the character set and a language code under which each is shown.
#pragma once
#include <array>

#include "image/language_block_text.h"
#include "image/language_blocks.h"

namespace image::testing {

struct BlockCase {
  const LanguageBlock* block;
  int languageCode;         // a code whose texts (and national characters) this block supplies
  int characterSet;         // 0 Latin, 1 Cyrillic, 2 Hebrew
  const PagerAlphabet* alphabet;  // the letters its translations were written with
};

inline const std::array<BlockCase, 14> AllBlocks = {{
    {&UpperCaseEnglishBlock, 0, 0, &AsciiAlphabet},
    {&EnglishBlock, 0, 0, &AsciiAlphabet},
    {&FrenchBlock, 2, 0, &FrenchAlphabet},
    {&GermanBlock, 4, 0, &GermanAlphabet},
    {&DutchBlock, 6, 0, &AsciiAlphabet},
    {&PortugueseBlock, 8, 0, &PortugueseAlphabet},
    {&ItalianBlock, 10, 0, &ItalianAlphabet},
    {&SpanishBlock, 12, 0, &SpanishAlphabet},
    {&TurkishBlock, 16, 0, &TurkishAlphabet},
    {&SwedishBlock, 17, 0, &SwedishAlphabet},
    {&CyrillicBlock, 18, 1, &CyrillicAlphabet},
    {&NorwegianBlock, 20, 0, &NorwegianAlphabet},
    {&HebrewBlock, 22, 2, &AsciiAlphabet},
    {&UsaBlock, 32, 0, &AsciiAlphabet},
}};

// The records of a list up to its end record.
inline int ListLength(const DisplayTextRecord* records, int slots) {
  int n = 0;
  while (n < slots && records[n].offset != 0) ++n;
  return n;
}

}  // namespace image::testing
