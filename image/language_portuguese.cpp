// The Portuguese block. á â ç í ó ú are the glyphs 0x12-0x1A; ã, õ, é and ê have no pager code and
// are written without their accent or avoided.
#include "image/language_block_text.h"

namespace image {
namespace {

// Differs from the USA table in its first and thirteenth entries alone, 0x9C and 0xEE. The block
// below carries this same table, so a change here reaches both the encoded records and
// nationalCharacters.
constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0xEE, 0x20};

// Keeps the alphabet and the national table paired for all records of this language. Evaluation
// happens entirely during the build, so no text is encoded when the program runs.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(PortugueseAlphabet, kNational, offset, slot, text);
}

// Values go by place: the first, 0x2F, belongs to 32 and the last, 0x05, to 78, so a dropped value
// would shift all that follow. Texts must fit their slots: "Alarm/Rádio/Hora" takes all 16 places
// at 0x00F0, and "mensagens novas{0D}" is 15 characters plus one code, also a full 16.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2F, 0x30, 0x2F, 0x6F, 0x00, 0xB1, 0xF3, 0x07, 0x80, 0x40, 0x70,
     0xB0, 0x2F, 0x71, 0xB3, 0x09, 0x71, 0xB3, 0x31, 0x73, 0x05},
    {
        T(0x0050, 11, "Lig{*}"),
        T(0x0060, 16, "1{B2}2{B4}N/lida  Lida"),
        T(0x0070, 16, "Temporiz.{A0}"),
        T(0x0080, 16, "Contínuo {A0}"),
        T(0x0090, 8, "Luz {A0}"),
        T(0x0098, 8, "Mudo{A0}"),
        T(0x00A0, 8, "Alto{A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Cont{*}"),
        T(0x00D0, 11, "Des{*}"),
        T(0x00E0, 6, "Arquiv"),
        T(0x00F0, 16, "Alarm/Rádio/Hora"),
        T(0x0100, 16, "Fora de alcance"),
        T(0x0110, 16, "Rádio desligado"),
        T(0x0120, 16, "Trocar bateria"),
        T(0x0130, 16, "Silencioso"),
        T(0x0140, 24, "Sem mensagens novas{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 mensagem nova"),
        T(0x0170, 16, "mensagens novas{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "Sem mensagens{03}"),
        T(0x01A0, 16, "Apagar{0D}"),
        T(0x01B0, 16, "Sem vibrar"),
        T(0x01C0, 16, "Arquivar{0D}"),
        T(0x01D0, 16, "Visor{0D}"),
        T(0x01E0, 16, "Alerta{0D}"),
        T(0x01F0, 16, "Ver de novo{0D}"),
        T(0x0200, 16, "Rádio{0D}"),
        T(0x0210, 16, "Hora e data{0D}"),
        T(0x0220, 16, "   horas{0D}"),
        T(0x0230, 16, "Ajustes{0D}"),
        T(0x0240, 16, "Alarme{0D}"),
        T(0x0250, 16, "Início alerta{0D}"),
        T(0x0260, 24, "Tempo alerta alto{0D}"),
        T(0x0280, 16, "Alerta vibrar{0D}"),
        T(0x0290, 16, "Alerta sonoro{0D}"),
        T(0x02A0, 16, "Altura dupla{0D}"),
        T(0x02B0, 16, "Apagar auto.{0D}"),
        T(0x02C0, 16, "Luz de fundo{0D}"),
        T(0x02D0, 16, "Ligado{0D}"),
        T(0x02E0, 16, "Desligado{0D}"),
        T(0x02F0, 16, "Tempo de visor{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Memória cheia"),
        T(0x0330, 24, "Memória arquivo cheia{03}"),
        T(0x0360, 24, "Arquivo vazio{03}"),
        T(0x0378, 24, "Apagando{03}"),
        T(0x0390, 16, "Desligado{0D}"),
        T(0x03A0, 24, "Arquivando{03}"),
        T(0x03B8, 24, "Trocar bateria"),
        T(0x03D0, 16, "Arquivo{0D}"),
    });

// Kept apart from the main list, with offsets far above its last one, 0x03D0. Both records have 16
// places and lie back to back.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Sem mensagem{03}"), T(0x1F30, 16, "Menu{0D}"));

}  // namespace

// The second preset, {0x03, 0x02}, differs from the {0x03, 0x01} of the other blocks here: it
// turns 0xFD into 0xFE. permanentOnText shares offset 0x00F0 and slot 16 with the main list's
// "Alarm/Rádio/Hora", so it replaces that text and needs no room of its own.
extern constinit const LanguageBlock PortugueseBlock{
    .name = "Portuguese",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta"),
    .languageTableBytes = {0xC8, 0xD7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x50, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x02}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x09}},
    .permanentOnText = T(0x00F0, 16, "Alarme/Hora{0D}"),
};

}  // namespace image
