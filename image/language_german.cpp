// The German block. Ä Ö Ü ä ö ü ß stand at their national positions.
#include "image/language_block_text.h"

namespace image {
namespace {

// Entry 0 is 0x23 where the English and French arrays have 0x9C, and the first of
// .languageTableBytes differs in the same way, 0xFF against 0xC8. Look at both arrays when
// changing a national position.
constexpr NationalCharacters kNational = {
    0x23, 0x24, 0x15, 0x8E, 0x99, 0x9A, 0x5E, 0x5F, 0x60, 0x84, 0x94, 0x81, 0xE1, 0x20};

// Fixes the German alphabet and kNational for all records of this file, including the Permanent On
// text in the block at the end. A record passed the wrong array would get the wrong codes for its
// umlauts.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(GermanAlphabet, kNational, offset, slot, text);
}

// "Keine neuen Nachrichten" shows the limit of the long slots: 5 + 1 + 5 + 1 + 11 = 23 characters
// plus 0x0D make 24, which is also DisplayTextCapacity, and the next record starts right after it
// at 0x0158. The battery text exists twice because its slots differ: "Batterie wechseln" has 17
// characters, fits the 24 bytes at 0x03B8, and is shortened for the 16 at 0x0120.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2F, 0x2E, 0x09, 0x49, 0x01, 0x89, 0xC9, 0x06, 0x80, 0x40, 0x6E,
     0xAE, 0x09, 0x49, 0x89, 0x09, 0x49, 0x89, 0x09, 0x49, 0x00},
    {
        T(0x0050, 11, "Ein{*}"),
        T(0x0060, 16, "1{B2}2{B4}Neu      Alt"),
        T(0x0070, 16, "Befristet{A0}"),
        T(0x0080, 16, "Dauernd  {A0}"),
        T(0x0090, 8, "Licht{*}"),
        T(0x0098, 8, "Leise{*}"),
        T(0x00A0, 8, "Laut{A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Dau.{*}"),
        T(0x00D0, 11, "Aus{*}"),
        T(0x00E0, 6, "Archiv"),
        T(0x00F0, 16, "Alarm/Radio/Zeit"),
        T(0x0100, 16, "Außer Reichweite"),
        T(0x0110, 16, "Empfang aus"),
        T(0x0120, 16, "Batt. wechseln"),
        T(0x0130, 16, "Stumm"),
        T(0x0140, 24, "Keine neuen Nachrichten{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 neue Nachricht"),
        T(0x0170, 16, "neue Nachr.{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "Keine Nachricht{03}"),
        T(0x01A0, 16, "Löschen{0D}"),
        T(0x01B0, 16, "Ohne Vibration"),
        T(0x01C0, 16, "Archivieren{0D}"),
        T(0x01D0, 16, "Anzeige{0D}"),
        T(0x01E0, 16, "Signal{0D}"),
        T(0x01F0, 16, "Erneut zeigen{0D}"),
        T(0x0200, 16, "Empfang{0D}"),
        T(0x0210, 16, "Zeit und Datum{0D}"),
        T(0x0220, 16, "   Stunden{0D}"),
        T(0x0230, 16, "Optionen{0D}"),
        T(0x0240, 16, "Alarm{0D}"),
        T(0x0250, 16, "Signalbeginn{0D}"),
        T(0x0260, 24, "Dauer lautes Signal{0D}"),
        T(0x0280, 16, "Vibrationssig.{0D}"),
        T(0x0290, 16, "Tonsignal{0D}"),
        T(0x02A0, 16, "Doppelte Höhe{0D}"),
        T(0x02B0, 16, "Autom. Löschen{0D}"),
        T(0x02C0, 16, "Beleuchtung{0D}"),
        T(0x02D0, 16, "Ein{0D}"),
        T(0x02E0, 16, "Aus{0D}"),
        T(0x02F0, 16, "Anzeigedauer{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Speicher voll"),
        T(0x0330, 24, "Archivspeicher voll{03}"),
        T(0x0360, 24, "Keine Nachr. im Archiv{03}"),
        T(0x0378, 24, "Wird gelöscht{03}"),
        T(0x0390, 16, "Aus{0D}"),
        T(0x03A0, 24, "Wird archiviert{03}"),
        T(0x03B8, 24, "Batterie wechseln"),
        T(0x03D0, 16, "Archiv{0D}"),
    });

// "Keine Nachricht" is 15 characters, so its 0x03 takes the last byte before 0x1F30; a longer
// wording has no room.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Keine Nachricht{03}"), T(0x1F30, 16, "Menü{0D}"));

}  // namespace

// The presets differ from the French ones in the last four pairs: offsets 51, 54 and 55 get 0x06,
// 0x60 and 0x07, while offset 50 keeps 0x00. They have to be maintained for each language and
// cannot be copied across.
extern constinit const LanguageBlock GermanBlock{
    .name = "German",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta"),
    .languageTableBytes = {0xFF, 0xD7, 0xDC, 0x6E, 0xAA, 0x46, 0xFF, 0xFF, 0xFF, 0x73, 0x2D, 0x4B, 0x55, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x06}, {0xE0, 0x60}, {0x1F, 0x07}},
    .permanentOnText = T(0x00F0, 16, "Alarm/Zeit{0D}"),
};

}  // namespace image
