// The Italian block. é ù à ò è stand at their national positions, ì is the glyph 0x1C.
#include "image/language_block_text.h"

namespace image {
namespace {

// The order of the entries is that of the national positions, not of the alphabet, and it differs
// between languages: 0x82 is entry 5 here and entry 9 in the French array. Copying entries by
// their place from another language would give the wrong letters.
constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x15, 0xF8, 0x87, 0x82, 0x5E, 0x5F, 0x97, 0x85, 0x95, 0x8A, 0xEC, 0x20};

// Takes the Italian alphabet together with kNational, since the two have to describe the same
// language for a text to convert correctly.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(ItalianAlphabet, kNational, offset, slot, text);
}

// Some texts fill their slots to the last byte. "Allarm/Radio/Ora" is 6 + 1 + 5 + 1 + 3 = 16
// characters, and "Avviso vibrante" is 15 plus its 0x0D. The end code counts towards the slot, so
// even one more letter in either would reach the next record's offset.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2D, 0x2F, 0x31, 0x71, 0x01, 0xB1, 0xF1, 0x06, 0x80, 0x40, 0x6F,
     0xAF, 0x31, 0x71, 0xB1, 0x31, 0x71, 0xB1, 0x31, 0x71, 0x03},
    {
        T(0x0050, 11, "Acc{*}"),
        T(0x0060, 16, "1{B2}2{B4}Nuovo  Letto"),
        T(0x0070, 16, "A tempo  {A0}"),
        T(0x0080, 16, "Continuo {A0}"),
        T(0x0090, 8, "Luce{A0}"),
        T(0x0098, 8, "Muto{A0}"),
        T(0x00A0, 8, "Alto{A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Cont{*}"),
        T(0x00D0, 11, "Spe{*}"),
        T(0x00E0, 6, "Archiv"),
        T(0x00F0, 16, "Allarm/Radio/Ora"),
        T(0x0100, 16, "Fuori portata"),
        T(0x0110, 16, "Radio spenta"),
        T(0x0120, 16, "Cambia batteria"),
        T(0x0130, 16, "Silenzioso"),
        T(0x0140, 24, "Nessun messaggio nuovo{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 msg non letto"),
        T(0x0170, 16, "msg non letti{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "Nessun msg{03}"),
        T(0x01A0, 16, "Cancella{0D}"),
        T(0x01B0, 16, "No vibrazione"),
        T(0x01C0, 16, "Archivia{0D}"),
        T(0x01D0, 16, "Display{0D}"),
        T(0x01E0, 16, "Avviso{0D}"),
        T(0x01F0, 16, "Rivedi{0D}"),
        T(0x0200, 16, "Radio{0D}"),
        T(0x0210, 16, "Ora e data{0D}"),
        T(0x0220, 16, "   ore{0D}"),
        T(0x0230, 16, "Opzioni{0D}"),
        T(0x0240, 16, "Sveglia{0D}"),
        T(0x0250, 16, "Inizio avviso{0D}"),
        T(0x0260, 24, "Durata avviso forte{0D}"),
        T(0x0280, 16, "Avviso vibrante{0D}"),
        T(0x0290, 16, "Avviso sonoro{0D}"),
        T(0x02A0, 16, "Doppia altezza{0D}"),
        T(0x02B0, 16, "Cancell. autom.{0D}"),
        T(0x02C0, 16, "Retroillumin.{0D}"),
        T(0x02D0, 16, "Acceso{0D}"),
        T(0x02E0, 16, "Spento{0D}"),
        T(0x02F0, 16, "Durata display{0D}"),
        T(0x0318, 6, " Sveg."),
        T(0x0320, 16, "Memoria piena"),
        T(0x0330, 24, "Archivio pieno{03}"),
        T(0x0360, 24, "Nessun msg archiviato{03}"),
        T(0x0378, 24, "Cancellazione{03}"),
        T(0x0390, 16, "Spento{0D}"),
        T(0x03A0, 24, "Archiviazione{03}"),
        T(0x03B8, 24, "Cambia batteria"),
        T(0x03D0, 16, "Archivio{0D}"),
    });

// "Nessun msg" repeats the wording of the main list's text at 0x0190, but it is a record of its
// own, so a change of wording has to be made in both.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Nessun msg{03}"), T(0x1F30, 16, "Menu{0D}"));

}  // namespace

// The {03} after the switch-on message marks where its text ends: DefaultMessageText stops there
// and returns the 9 letters followed by 15 blanks. The lists are held by pointer, which works
// because kMainList and kServiceList have static storage and outlive any use of the block.
extern constinit const LanguageBlock ItalianBlock{
    .name = "Italian",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta{03}"),
    .languageTableBytes = {0xC8, 0xD7, 0xDC, 0xF5, 0x19, 0x8C, 0xFF, 0xFF, 0xBE, 0x82, 0xA5, 0x91, 0x9B, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x09}},
    .permanentOnText = T(0x00F0, 16, "Tempo Allarme{0D}"),
};

}  // namespace image
