// The Hebrew block. Its records are exactly the upper-case English ones: in the Hebrew character
// set the pager codes of the lower-case letters are Hebrew letters.
#include "image/language_block_text.h"

namespace image {
namespace {

constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x9A, 0x7C, 0x7D, 0x7E, 0x20};

}  // namespace

extern constinit const LanguageBlock HebrewBlock{
    .name = "Hebrew",
    .mainList = &UpperCaseEnglishMainList,
    .serviceList = &UpperCaseEnglishServiceList,
    .serialPortDefault = Message("PROGRAM MODE"),
    .switchOnDefault = Message("QUORVANTA{03}"),
    .languageTableBytes = {0xC8, 0xD7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x60}, {0x1F, 0x06}, {0xE0, 0x00}, {0x1F, 0x08}},
    .permanentOnText = PagerText(AsciiAlphabet, kNational, 0x00F0, 16, "ALARM/TIME{0D}"),
};

}  // namespace image
