// The Dutch block. Its national positions show blanks, so the texts keep to plain letters.
#include "image/language_block_text.h"

namespace image {
namespace {

// Entries 2 to 5 and 8 to 11 are the blanked positions. The same entries of .languageTableBytes
// below hold 0xF0, so a change to one of these positions concerns both arrays.
constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x20, 0x20, 0x20, 0x20, 0x5E, 0x5F, 0x20, 0x20, 0x20, 0x20, 0xEE, 0x20};

// The name T is local to this file through the unnamed namespace, so that the other language files
// can bind their own alphabet under the same name. Dutch needs no accented letters and uses the
// plain ASCII alphabet.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(AsciiAlphabet, kNational, offset, slot, text);
}

// The paired items are padded to equal length: "Tijdelijk" has 9 letters and "Continu" has 7 plus
// 2 blanks, and {A0}, a blank with bit 7 set, closes both as the tenth character. A new wording
// should keep that width. "Vervang batterij" is exactly 16 characters and fills its slot at 0x0120
// without an end code.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2E, 0x30, 0x30, 0x70, 0x01, 0xB0, 0xEF, 0x06, 0x80, 0x40, 0x70,
     0xAF, 0x30, 0x70, 0xAF, 0x30, 0x70, 0xAF, 0x30, 0x6F, 0x00},
    {
        T(0x0050, 11, "Aan{*}"),
        T(0x0060, 16, "1{B2}2{B4}Nieuw    Oud"),
        T(0x0070, 16, "Tijdelijk{A0}"),
        T(0x0080, 16, "Continu  {A0}"),
        T(0x0090, 8, "Lamp{A0}"),
        T(0x0098, 8, "Stil{A0}"),
        T(0x00A0, 8, "Luid{A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Cont{*}"),
        T(0x00D0, 11, "Uit{*}"),
        T(0x00E0, 6, "Arch."),
        T(0x00F0, 16, "Alarm/Radio/Tijd"),
        T(0x0100, 16, "Buiten bereik"),
        T(0x0110, 16, "Radio uit"),
        T(0x0120, 16, "Vervang batterij"),
        T(0x0130, 16, "Stil"),
        T(0x0140, 24, "Geen nieuwe berichten{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 nieuw bericht"),
        T(0x0170, 16, "ongelezen{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "Geen berichten{03}"),
        T(0x01A0, 16, "Wissen{0D}"),
        T(0x01B0, 16, "Geen trilling"),
        T(0x01C0, 16, "Archiveren{0D}"),
        T(0x01D0, 16, "Weergave{0D}"),
        T(0x01E0, 16, "Signaal{0D}"),
        T(0x01F0, 16, "Opnieuw tonen{0D}"),
        T(0x0200, 16, "Radio{0D}"),
        T(0x0210, 16, "Tijd en datum{0D}"),
        T(0x0220, 16, "   -uursklok{0D}"),
        T(0x0230, 16, "Opties{0D}"),
        T(0x0240, 16, "Alarm{0D}"),
        T(0x0250, 16, "Signaal start{0D}"),
        T(0x0260, 24, "Duur luid signaal{0D}"),
        T(0x0280, 16, "Trilsignaal{0D}"),
        T(0x0290, 16, "Geluidssignaal{0D}"),
        T(0x02A0, 16, "Dubbele hoogte{0D}"),
        T(0x02B0, 16, "Auto wissen{0D}"),
        T(0x02C0, 16, "Verlichting{0D}"),
        T(0x02D0, 16, "Aan{0D}"),
        T(0x02E0, 16, "Uit{0D}"),
        T(0x02F0, 16, "Weergavetijd{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Geheugen vol"),
        T(0x0330, 24, "Archiefgeheugen vol{03}"),
        T(0x0360, 24, "Archief is leeg{03}"),
        T(0x0378, 24, "Bezig met wissen{03}"),
        T(0x0390, 16, "Uit{0D}"),
        T(0x03A0, 24, "Archiveren{03}"),
        T(0x03B8, 24, "Vervang batterij"),
        T(0x03D0, 16, "Archief{0D}"),
    });

// These records reach the image only when ApplyLanguageTexts is called with infoServicesPresent
// set; the main list is written either way.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Geen bericht{03}"), T(0x1F30, 16, "Menu{0D}"));

}  // namespace

// .permanentOnText has the same offset and slot as the main list's "Alarm/Radio/Tijd".
// ApplyLanguageTexts writes the main-list text, so the alternative has to be written after it to
// remain in the image; its 0x0D ends the line after 10 characters.
extern constinit const LanguageBlock DutchBlock{
    .name = "Dutch",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta"),
    .languageTableBytes = {0xC8, 0xD7, 0xF0, 0xF0, 0xF0, 0xF0, 0xFF, 0xFF, 0xF0, 0xF0, 0xF0, 0xF0, 0x50, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x09}},
    .permanentOnText = T(0x00F0, 16, "Alarm/Tijd{0D}"),
};

}  // namespace image
