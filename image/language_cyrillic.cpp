// The Cyrillic block.
#include "image/language_block_text.h"

namespace image {
namespace {

constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x41, 0x9B, 0x9C, 0x9D, 0x9E, 0x20};

consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(CyrillicAlphabet, kNational, offset, slot, text);
}

constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2F, 0x31, 0x2E, 0x6E, 0x01, 0xAE, 0xEE, 0x0A, 0x80, 0x40, 0x71,
     0xB1, 0x2E, 0x6E, 0xAE, 0x2E, 0x6E, 0xAE, 0x2E, 0x6E, 0x02},
    {
        T(0x0050, 11, "ON{A0}"),
        T(0x0060, 16, "1{B2}2{B4}UNREAD  READ"),
        T(0x0070, 16, "TIMED    {A0}"),
        T(0x0080, 16, "CONTINUOU{F3}"),
        T(0x0090, 8, "LAMP{A0}"),
        T(0x0098, 8, "QUIE{F4}"),
        T(0x00A0, 8, "LOUD{A0}"),
        T(0x00A8, 8, "8S {A0}"),
        T(0x00B0, 8, "16S{A0}"),
        T(0x00B8, 8, "32S{A0}"),
        T(0x00C0, 8, "CON{F4}"),
        T(0x00D0, 11, "OF{E6}"),
        T(0x00E0, 6, "ARCHIV"),
        T(0x00F0, 16, "ALARM/RADIO/TIME"),
        T(0x0100, 16, "OUT OF RANGE"),
        T(0x0110, 16, "RADIO OFF"),
        T(0x0120, 16, "REPLACE BATTERY"),
        T(0x0130, 16, "SILENT"),
        T(0x0140, 24, "NO UNREAD MESSAGES{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 UNREAD MESSAGE"),
        T(0x0170, 16, "UNREAD MESSAGES{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "NO MESSAGES{03}"),
        T(0x01A0, 16, "DELETE{0D}"),
        T(0x01B0, 16, "NO VIBRATE"),
        T(0x01C0, 16, "ARCHIVE{0D}"),
        T(0x01D0, 16, "DISPLAY{0D}"),
        T(0x01E0, 16, "ALERT{0D}"),
        T(0x01F0, 16, "VIEW AGAIN{0D}"),
        T(0x0200, 16, "RADIO{0D}"),
        T(0x0210, 16, "TIME AND DATE{0D}"),
        T(0x0220, 16, "   HOUR MODE{0D}"),
        T(0x0230, 16, "OPTIONS{0D}"),
        T(0x0240, 16, "ALARM{0D}"),
        T(0x0250, 16, "ALERT START{0D}"),
        T(0x0260, 24, "LOUD ALERT LENG{FF}TH{0D}"),
        T(0x0280, 16, "VIBRATE ALERT{0D}"),
        T(0x0290, 16, "AUDIBLE ALERT{0D}"),
        T(0x02A0, 16, "DOUBLE HEIGHT{0D}"),
        T(0x02B0, 16, "AUTO DELETE{0D}"),
        T(0x02C0, 16, "BACKLIGHT{0D}"),
        T(0x02D0, 16, "ON{0D}"),
        T(0x02E0, 16, "OFF{0D}"),
        T(0x02F0, 16, "DISPLAY TIMEOUT{0D}"),
        T(0x0318, 6, " ALARM"),
        T(0x0320, 16, "MEMORY FULL"),
        T(0x0330, 24, "ARCHIVE MEMORY FULL{03}"),
        T(0x0360, 24, "NO ARCHIVED MESSAGES{03}"),
        T(0x0378, 24, "DELETING{03}"),
        T(0x0390, 16, "OFF{0D}"),
        T(0x03A0, 24, "ARCHIVING{03}"),
        T(0x03B8, 24, "REPLACE BATTERY"),
        T(0x03D0, 16, "ARCHIVE{0D}"),
    });

constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "NO MESSAGE{03}"), T(0X1F30, 16, "MENU{0D}"));

}  // namespace

extern constinit const LanguageBlock CyrillicBlock{
    .name = "Cyrillic",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("PROGRAM MODE"),
    .switchOnDefault = Message("QUORVANTA{03}"),
    .languageTableBytes = {0xC8, 0xD7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x08}},
    .permanentOnText = T(0x00F0, 16, "БУДИЛЬНИК/ВРЕМЯ{0D}"),
};

}  // namespace image
