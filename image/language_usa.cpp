// The USA block. Its records are the English ones: the English texts use no word or spelling that
// American English would change. What differs: pager code 0x23 shows '#' instead of the pound
// sign, and the first LanguageTableByte is 0xFF.
#include "image/language_block_text.h"

namespace image {
namespace {

constexpr NationalCharacters kNational = {
    0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E, 0x20};

}  // namespace

extern constinit const LanguageBlock UsaBlock{
    .name = "USA",
    .mainList = &EnglishMainList,
    .serviceList = &EnglishServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta{03}"),
    .languageTableBytes = {0xFF, 0xD7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x00}, {0xE0, 0x60}, {0x1F, 0x06}, {0xE0, 0x00}, {0x1F, 0x08}},
    .permanentOnText = PagerText(AsciiAlphabet, kNational, 0x00F0, 16, "Alarm/Time{0D}"),
};

}  // namespace image
