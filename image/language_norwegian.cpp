// The Norwegian block. Æ Ø Å æ ø å stand at their national positions.
#include "image/language_block_text.h"

namespace image {
namespace {

// T hands this table to PagerText for each text below, and NorwegianBlock carries the same table
// as nationalCharacters, so records and published set stay in step. Entries count by place among
// the fourteen, so inserting or swapping one shifts the rest.
constexpr NationalCharacters kNational = {
    0x23, 0x24, 0x15, 0x92, 0x9D, 0x8F, 0x5E, 0x5F, 0x60, 0x91, 0x9B, 0x86, 0x81, 0x20};

// Binds the alphabet and kNational, leaving a record to name its offset, slot and text. Being
// consteval, a call that is no constant expression stops the build.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(NorwegianAlphabet, kNational, offset, slot, text);
}

// The 21 leading values match the numbers listed below by place: the twelfth, 0xAD, goes with 68
// and the thirteenth, 0x30, with 70. Records rise by offset and no slot reaches the next one:
// 0x0140 plus 24 ends at 0x0158, where the next record starts.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x31, 0x2D, 0x30, 0x70, 0x01, 0xB0, 0xF0, 0x06, 0x80, 0x40, 0x6D,
     0xAD, 0x30, 0x70, 0xB0, 0x30, 0x70, 0xB0, 0x30, 0x70, 0x00},
    {
        T(0x0050, 11, "På{A0}"),
        T(0x0060, 16, "1{B2}2{B4}Ulest   Lest"),
        T(0x0070, 16, "Tidsstyrt{A0}"),
        T(0x0080, 16, "Konstant {A0}"),
        T(0x0090, 8, "Lampe{*}"),
        T(0x0098, 8, "Lav {A0}"),
        T(0x00A0, 8, "Høy {A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Kont{*}"),
        T(0x00D0, 11, "Av{A0}"),
        T(0x00E0, 6, "Arkiv"),
        T(0x00F0, 16, "Alarm/Radio/Tid"),
        T(0x0100, 16, "Utenfor dekning"),
        T(0x0110, 16, "Radio av"),
        T(0x0120, 16, "Bytt batteri"),
        T(0x0130, 16, "Stille"),
        T(0x0140, 24, "Ingen uleste meldinger{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 ulest melding"),
        T(0x0170, 16, "uleste meld.{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "Ingen meldinger{03}"),
        T(0x01A0, 16, "Slett{0D}"),
        T(0x01B0, 16, "Ingen vibrasjon"),
        T(0x01C0, 16, "Arkiver{0D}"),
        T(0x01D0, 16, "Skjerm{0D}"),
        T(0x01E0, 16, "Varsel{0D}"),
        T(0x01F0, 16, "Vis igjen{0D}"),
        T(0x0200, 16, "Radio{0D}"),
        T(0x0210, 16, "Tid og dato{0D}"),
        T(0x0220, 16, "   -timers{0D}"),
        T(0x0230, 16, "Innstillinger{0D}"),
        T(0x0240, 16, "Alarm{0D}"),
        T(0x0250, 16, "Varselstart{0D}"),
        T(0x0260, 24, "Lengde høyt varsel{0D}"),
        T(0x0280, 16, "Vibrasjon{0D}"),
        T(0x0290, 16, "Lydvarsel{0D}"),
        T(0x02A0, 16, "Dobbel høyde{0D}"),
        T(0x02B0, 16, "Autosletting{0D}"),
        T(0x02C0, 16, "Bakbelysning{0D}"),
        T(0x02D0, 16, "På{0D}"),
        T(0x02E0, 16, "Av{0D}"),
        T(0x02F0, 16, "Skjermtid{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Minnet er fullt"),
        T(0x0330, 24, "Arkivminnet er fullt{03}"),
        T(0x0360, 24, "Ingen arkiverte meld.{03}"),
        T(0x0378, 24, "Sletter{03}"),
        T(0x0390, 16, "Av{0D}"),
        T(0x03A0, 24, "Arkiverer{03}"),
        T(0x03B8, 24, "Bytt batteri"),
        T(0x03D0, 16, "Arkiv{0D}"),
    });

// The two slots touch: 0x1F20 plus 16 is 0x1F30, so the first text cannot outgrow its slot.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Ingen melding{03}"), T(0x1F30, 16, "Meny{0D}"));

}  // namespace

// A const object at namespace scope has internal linkage by default, hence extern. FinaliseImage
// stages the presets as mask and value: {0x1F, 0x07} turns 0xE0 into 0xE7 and leaves the top three
// bits alone.
extern constinit const LanguageBlock NorwegianBlock{
    .name = "Norwegian",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta{03}"),
    .languageTableBytes = {0xFF, 0xD7, 0xDC, 0x5A, 0xB4, 0x78, 0xFF, 0xFF, 0xFF, 0x5F, 0xB9, 0x7D, 0x4B, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x08}},
    .permanentOnText = T(0x00F0, 16, "Alarm/Tid{0D}"),
};

}  // namespace image
