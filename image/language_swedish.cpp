// The Swedish block. Ä Ö Å Ü É ä ö å ü é stand at their national positions.
#include "image/language_block_text.h"

namespace image {
namespace {

// Must be defined ahead of T, whose calls read it while the build evaluates the records.
// SwedishBlock repeats it as nationalCharacters, so both uses come from one definition.
constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x90, 0x8E, 0x99, 0x8F, 0x9A, 0x5F, 0x82, 0x84, 0x94, 0x86, 0x81, 0x20};

// Saves repeating the alphabet and table in each record, where a mix-up with another language
// would be hard to spot.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(SwedishAlphabet, kNational, offset, slot, text);
}

// The 21 values before the records are tied to the numbers below by order: the tenth, 0x40, is for
// 60 and the eleventh, 0x70, for 66. "Inga olästa meddelanden{0D}" is the tightest of the long
// texts: 23 characters and one code fill the 24 places from 0x0140, and the next record follows at
// 0x0158.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x30, 0x30, 0x2E, 0x6E, 0x01, 0xAE, 0xEE, 0x06, 0x80, 0x40, 0x70,
     0xB0, 0x2E, 0x6E, 0xAE, 0x2E, 0x6E, 0xAE, 0x2E, 0x6E, 0x01},
    {
        T(0x0050, 11, "På{A0}"),
        T(0x0060, 16, "1{B2}2{B4}Oläst   Läst"),
        T(0x0070, 16, "Tidsstyrd{A0}"),
        T(0x0080, 16, "Ständig  {A0}"),
        T(0x0090, 8, "Lampa{*}"),
        T(0x0098, 8, "Tyst{A0}"),
        T(0x00A0, 8, "Hög {A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Kont{*}"),
        T(0x00D0, 11, "Av{A0}"),
        T(0x00E0, 6, "Arkiv"),
        T(0x00F0, 16, "Alarm/Radio/Tid"),
        T(0x0100, 16, "Utom räckhåll"),
        T(0x0110, 16, "Radio av"),
        T(0x0120, 16, "Byt batteri"),
        T(0x0130, 16, "Tyst"),
        T(0x0140, 24, "Inga olästa meddelanden{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 oläst medd."),
        T(0x0170, 16, "olästa medd.{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "Inga medd.{03}"),
        T(0x01A0, 16, "Radera{0D}"),
        T(0x01B0, 16, "Ingen vibration"),
        T(0x01C0, 16, "Arkivera{0D}"),
        T(0x01D0, 16, "Visning{0D}"),
        T(0x01E0, 16, "Signal{0D}"),
        T(0x01F0, 16, "Visa igen{0D}"),
        T(0x0200, 16, "Radio{0D}"),
        T(0x0210, 16, "Tid och datum{0D}"),
        T(0x0220, 16, "   -timmars{0D}"),
        T(0x0230, 16, "Inställningar{0D}"),
        T(0x0240, 16, "Alarm{0D}"),
        T(0x0250, 16, "Signalstart{0D}"),
        T(0x0260, 24, "Längd hög signal{0D}"),
        T(0x0280, 16, "Vibrationslarm{0D}"),
        T(0x0290, 16, "Ljudsignal{0D}"),
        T(0x02A0, 16, "Dubbel höjd{0D}"),
        T(0x02B0, 16, "Autoradering{0D}"),
        T(0x02C0, 16, "Belysning{0D}"),
        T(0x02D0, 16, "På{0D}"),
        T(0x02E0, 16, "Av{0D}"),
        T(0x02F0, 16, "Visningstid{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Minnet fullt"),
        T(0x0330, 24, "Arkivminnet fullt{03}"),
        T(0x0360, 24, "Inga arkiverade medd.{03}"),
        T(0x0378, 24, "Raderar{03}"),
        T(0x0390, 16, "Av{0D}"),
        T(0x03A0, 24, "Arkiverar{03}"),
        T(0x03B8, 24, "Byt batteri"),
        T(0x03D0, 16, "Arkiv{0D}"),
    });

// Each record has 16 places, and the second begins where the first ends, so neither offset can
// move without checking the other.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Inget medd.{03}"), T(0x1F30, 16, "Meny{0D}"));

}  // namespace

// The two default messages are not what a new image starts with: InitialiseImage takes those from
// EnglishBlock. FinaliseImage uses the presets, where {0xE0, 0x00} clears the top three bits and
// keeps the rest, so 0xFF becomes 0x1F. permanentOnText reuses offset 0x00F0 of the main list.
extern constinit const LanguageBlock SwedishBlock{
    .name = "Swedish",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta{03}"),
    .languageTableBytes = {0xC8, 0xD7, 0x96, 0x6E, 0xAA, 0x78, 0x46, 0xFF, 0x8C, 0x73, 0x2D, 0x7D, 0x4B, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x08}},
    .permanentOnText = T(0x00F0, 16, "Alarm/Tid{0D}"),
};

}  // namespace image
