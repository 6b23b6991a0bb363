// The Spanish block. Ñ ñ ü stand at their national positions, á í ó ú are glyphs; é has no pager
// code and is written as e.
#include "image/language_block_text.h"

namespace image {
namespace {

// Used twice: as input to each T call and as the block's nationalCharacters. Editing an entry
// therefore changes the encoding input and the published table together, which keeps them from
// drifting apart.
constexpr NationalCharacters kNational = {
    0xAD, 0x24, 0x40, 0x80, 0xA5, 0xD0, 0xD1, 0x5F, 0xA8, 0x87, 0xA4, 0x9A, 0x81, 0x20};

// The slot is passed beside the text because the room at an offset is fixed by where the next
// record starts, not by the length of the translation.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(SpanishAlphabet, kNational, offset, slot, text);
}

// The offsets and slots are the same as in the other language lists here, so a translation may
// change the words but not the layout. The line at 0x0060 shows how tight this is: two digits, two
// brace codes and the 12 characters of "Nuevo  Leído" make 16, and the next record starts at
// 0x0070. The double space is part of that count.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2D, 0x30, 0x30, 0x70, 0x01, 0xB0, 0xF0, 0x07, 0x80, 0x40, 0x70,
     0xB0, 0x30, 0x70, 0xB0, 0x30, 0x70, 0xB0, 0x30, 0x70, 0x00},
    {
        T(0x0050, 11, "Enc{*}"),
        T(0x0060, 16, "1{B2}2{B4}Nuevo  Leído"),
        T(0x0070, 16, "Temporiz.{A0}"),
        T(0x0080, 16, "Continuo {A0}"),
        T(0x0090, 8, "Luz {A0}"),
        T(0x0098, 8, "Mudo{A0}"),
        T(0x00A0, 8, "Alto{A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Cont{*}"),
        T(0x00D0, 11, "Apa{*}"),
        T(0x00E0, 6, "Archiv"),
        T(0x00F0, 16, "Alarm/Radio/Hora"),
        T(0x0100, 16, "Fuera de alcance"),
        T(0x0110, 16, "Radio apagada"),
        T(0x0120, 16, "Cambiar batería"),
        T(0x0130, 16, "Silencio"),
        T(0x0140, 24, "No hay mensajes nuevos{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 mensaje nuevo"),
        T(0x0170, 16, "mensajes nuevos{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "No hay mensajes{03}"),
        T(0x01A0, 16, "Borrar{0D}"),
        T(0x01B0, 16, "Sin vibración"),
        T(0x01C0, 16, "Archivar{0D}"),
        T(0x01D0, 16, "Pantalla{0D}"),
        T(0x01E0, 16, "Aviso{0D}"),
        T(0x01F0, 16, "Ver otra vez{0D}"),
        T(0x0200, 16, "Radio{0D}"),
        T(0x0210, 16, "Hora y fecha{0D}"),
        T(0x0220, 16, "   horas{0D}"),
        T(0x0230, 16, "Opciones{0D}"),
        T(0x0240, 16, "Alarma{0D}"),
        T(0x0250, 16, "Inicio aviso{0D}"),
        T(0x0260, 24, "Duración aviso alto{0D}"),
        T(0x0280, 16, "Aviso vibrador{0D}"),
        T(0x0290, 16, "Aviso sonoro{0D}"),
        T(0x02A0, 16, "Doble altura{0D}"),
        T(0x02B0, 16, "Borrado auto.{0D}"),
        T(0x02C0, 16, "Iluminación{0D}"),
        T(0x02D0, 16, "Encendido{0D}"),
        T(0x02E0, 16, "Apagado{0D}"),
        T(0x02F0, 16, "Tiempo pantalla{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Memoria llena"),
        T(0x0330, 24, "Memoria archivo llena{03}"),
        T(0x0360, 24, "Archivo vacío{03}"),
        T(0x0378, 24, "Borrando{03}"),
        T(0x0390, 16, "Apagado{0D}"),
        T(0x03A0, 24, "Archivando{03}"),
        T(0x03B8, 24, "Cambiar batería"),
        T(0x03D0, 16, "Archivo{0D}"),
    });

// Two records of 16 places each, at 0x1F20 and 0x1F30. The {03} and {0D} codes take up room too,
// so count them when changing a text.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Ningún mensaje{03}"), T(0x1F30, 16, "Menú{0D}"));

}  // namespace

// constinit demands constant initialisation, so the block is complete before any dynamic
// initialiser runs and can be used from one. The list pointers stay valid because both lists have
// static storage. In the last preset, {0x1F, 0x09}, the mask picks the low five bits: 0xE0 becomes
// 0xE9.
extern constinit const LanguageBlock SpanishBlock{
    .name = "Spanish",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta"),
    .languageTableBytes = {0xEB, 0xD7, 0xFF, 0x87, 0xCD, 0x69, 0x64, 0xFF, 0xE1, 0x19, 0xD2, 0x46, 0x4B, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x09}},
    .permanentOnText = T(0x00F0, 16, "Alarm/Hora{0D}"),
};

}  // namespace image
