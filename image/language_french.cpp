// The French block. é è à ù ç stand at their national positions; â is the glyph 0x14. Letters the
// pager code has no place for (ê, î, ô, û) lose their accent, as on the pager's own display.
#include "image/language_block_text.h"

namespace image {
namespace {

// PagerText needs this array to place the accented letters of the texts, and the block hands it on
// unchanged. Moving a letter to another entry therefore changes the bytes of the converted texts
// as well; the separate .languageTableBytes do not follow by themselves.
constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x85, 0xF8, 0x87, 0x15, 0x5E, 0x5F, 0x60, 0x82, 0x97, 0x8A, 0xEE, 0x20};

// Uses the French alphabet, so the literals below can be written with their accents. The
// conversion is complete when the program is built, and the image writer only copies finished
// bytes.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(FrenchAlphabet, kNational, offset, slot, text);
}

// Several wordings are cut to fit their slots. "Alarme/Radio/Heure" would need 18 bytes, so "Hre"
// brings it to 6 + 1 + 5 + 1 + 3 = 16, and " Alarm" drops its last letter to fit the 6 bytes at
// 0x0318. "Délai affichage" has 15 characters and its 0x0D takes the last byte of the slot; an
// accented letter counts as one.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x31, 0x30, 0x2E, 0x6E, 0x01, 0xAE, 0xEE, 0x07, 0x85, 0x40, 0x70,
     0xB0, 0x2E, 0x6E, 0xAE, 0x2E, 0x6E, 0xAE, 0x2E, 0x6E, 0x03},
    {
        T(0x0050, 11, "Oui{*}"),
        T(0x0060, 16, "1{B2}2{B4}Non lu    Lu"),
        T(0x0070, 16, "Temporisé{A0}"),
        T(0x0080, 16, "Continu  {A0}"),
        T(0x0090, 8, "Lampe{*}"),
        T(0x0098, 8, "Muet{A0}"),
        T(0x00A0, 8, "Fort{A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Cont{*}"),
        T(0x00D0, 11, "Non{*}"),
        T(0x00E0, 6, "Archiv"),
        T(0x00F0, 16, "Alarme/Radio/Hre"),
        T(0x0100, 16, "Hors portée"),
        T(0x0110, 16, "Radio coupée"),
        T(0x0120, 16, "Changer pile"),
        T(0x0130, 16, "Silence"),
        T(0x0140, 24, "Aucun message non lu{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 message non lu"),
        T(0x0170, 16, "msgs non lus{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "Aucun message{03}"),
        T(0x01A0, 16, "Effacer{0D}"),
        T(0x01B0, 16, "Sans vibreur"),
        T(0x01C0, 16, "Archiver{0D}"),
        T(0x01D0, 16, "Affichage{0D}"),
        T(0x01E0, 16, "Alerte{0D}"),
        T(0x01F0, 16, "Revoir{0D}"),
        T(0x0200, 16, "Radio{0D}"),
        T(0x0210, 16, "Heure et date{0D}"),
        T(0x0220, 16, "   heures{0D}"),
        T(0x0230, 16, "Options{0D}"),
        T(0x0240, 16, "Alarme{0D}"),
        T(0x0250, 16, "Début alerte{0D}"),
        T(0x0260, 24, "Durée alerte forte{0D}"),
        T(0x0280, 16, "Alerte vibreur{0D}"),
        T(0x0290, 16, "Alerte sonore{0D}"),
        T(0x02A0, 16, "Double hauteur{0D}"),
        T(0x02B0, 16, "Effacement auto{0D}"),
        T(0x02C0, 16, "Rétroéclairage{0D}"),
        T(0x02D0, 16, "Activé{0D}"),
        T(0x02E0, 16, "Désactivé{0D}"),
        T(0x02F0, 16, "Délai affichage{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Mémoire pleine"),
        T(0x0330, 24, "Archives pleines{03}"),
        T(0x0360, 24, "Aucun message archivé{03}"),
        T(0x0378, 24, "Effacement{03}"),
        T(0x0390, 16, "Désactivé{0D}"),
        T(0x03A0, 24, "Archivage{03}"),
        T(0x03B8, 24, "Changer la pile"),
        T(0x03D0, 16, "Archives{0D}"),
    });

// "Aucun message" with its 0x03 takes 14 of the 16 bytes before the menu title's slot begins.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Aucun message{03}"), T(0x1F30, 16, "Menu{0D}"));

}  // namespace

// The presets pair up with LanguagePresetOffsets by position: the third pair belongs to offset 47
// and has the value 0x01, where English has 0x00. Each value stays within the bits of its mask. A
// pair put in the wrong place would affect a different configuration byte.
extern constinit const LanguageBlock FrenchBlock{
    .name = "French",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta"),
    .languageTableBytes = {0xC8, 0xD7, 0x82, 0xF5, 0x19, 0xDC, 0xFF, 0xFF, 0xFF, 0x8C, 0xBE, 0x91, 0x50, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x09}},
    .permanentOnText = T(0x00F0, 16, "Alarme/Heure{0D}"),
};

}  // namespace image
