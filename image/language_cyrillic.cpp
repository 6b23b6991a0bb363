// The Cyrillic block: Russian texts in the capitals А..Я of the pager code (0x60-0x7F); Ё is written
// as Е.
#include "image/language_block_text.h"

namespace image {
namespace {

// Each T call hands this array to PagerText, and CyrillicBlock passes the same array on as
// .nationalCharacters. A changed entry therefore reaches both the converted texts and the
// character code, which keeps the two in agreement.
constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x41, 0x9B, 0x9C, 0x9D, 0x9E, 0x20};

// Binds this file's alphabet and national characters, so that a record states only its offset,
// slot and text. Being consteval, it builds the pager bytes while compiling, and a call that
// cannot be evaluated then stops the build.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(CyrillicAlphabet, kNational, offset, slot, text);
}

// Slots count pager bytes, one per letter, not the longer UTF-8 literal: ЗАМЕНИТЕ БАТАРЕЮ is 8 + 1
// + 7 = 16 and fills 0x0120-0x012F, with no room for an end code. For language code 30
// DisplayTextBlockOf picks the upper-case English records, so an edit here does not show in such
// an image.
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2F, 0x31, 0x2E, 0x6E, 0x01, 0xAE, 0xEE, 0x0A, 0x80, 0x40, 0x71,
     0xB1, 0x2E, 0x6E, 0xAE, 0x2E, 0x6E, 0xAE, 0x2E, 0x6E, 0x02},
    {
        T(0x0050, 11, "ВКЛ{*}"),
        T(0x0060, 16, "1{B2}2{B4}НОВЫЕ ПРОЧТ."),
        T(0x0070, 16, "ТАЙМЕР   {A0}"),
        T(0x0080, 16, "ПОСТОЯННО{A0}"),
        T(0x0090, 8, "СВЕТ{A0}"),
        T(0x0098, 8, "ТИХО{A0}"),
        T(0x00A0, 8, "ГРОМК{*}"),
        T(0x00A8, 8, "8С {A0}"),
        T(0x00B0, 8, "16С{A0}"),
        T(0x00B8, 8, "32С{A0}"),
        T(0x00C0, 8, "ПОСТ{*}"),
        T(0x00D0, 11, "ВЫК{*}"),
        T(0x00E0, 6, "АРХИВ"),
        T(0x00F0, 16, "БУД/РАДИО/ВРЕМЯ"),
        T(0x0100, 16, "ВНЕ ЗОНЫ"),
        T(0x0110, 16, "ПРИЕМ ВЫКЛ"),
        T(0x0120, 16, "ЗАМЕНИТЕ БАТАРЕЮ"),
        T(0x0130, 16, "БЕЗ ЗВУКА"),
        T(0x0140, 24, "НЕТ НОВЫХ СООБЩЕНИЙ{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 НОВОЕ СООБЩ."),
        T(0x0170, 16, "НОВЫХ СООБЩ.{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "НЕТ СООБЩЕНИЙ{03}"),
        T(0x01A0, 16, "УДАЛИТЬ{0D}"),
        T(0x01B0, 16, "БЕЗ ВИБРАЦИИ"),
        T(0x01C0, 16, "В АРХИВ{0D}"),
        T(0x01D0, 16, "ПОКАЗАТЬ{0D}"),
        T(0x01E0, 16, "СИГНАЛ{0D}"),
        T(0x01F0, 16, "ПОВТОРИТЬ{0D}"),
        T(0x0200, 16, "ПРИЕМНИК{0D}"),
        T(0x0210, 16, "ВРЕМЯ И ДАТА{0D}"),
        T(0x0220, 16, "   ЧАС. РЕЖИМ{0D}"),
        T(0x0230, 16, "НАСТРОЙКИ{0D}"),
        T(0x0240, 16, "БУДИЛЬНИК{0D}"),
        T(0x0250, 16, "НАЧАЛО СИГНАЛА{0D}"),
        T(0x0260, 24, "ДЛИТ. ГРОМК. СИГНАЛА{0D}"),
        T(0x0280, 16, "ВИБРОСИГНАЛ{0D}"),
        T(0x0290, 16, "ЗВУК. СИГНАЛ{0D}"),
        T(0x02A0, 16, "ДВОЙНАЯ ВЫСОТА{0D}"),
        T(0x02B0, 16, "АВТОУДАЛЕНИЕ{0D}"),
        T(0x02C0, 16, "ПОДСВЕТКА{0D}"),
        T(0x02D0, 16, "ВКЛ{0D}"),
        T(0x02E0, 16, "ВЫКЛ{0D}"),
        T(0x02F0, 16, "ВРЕМЯ ПОКАЗА{0D}"),
        T(0x0318, 6, " БУД."),
        T(0x0320, 16, "ПАМЯТЬ ПОЛНА"),
        T(0x0330, 24, "АРХИВ ПЕРЕПОЛНЕН{03}"),
        T(0x0360, 24, "АРХИВ ПУСТ{03}"),
        T(0x0378, 24, "УДАЛЕНИЕ{03}"),
        T(0x0390, 16, "ВЫКЛ{0D}"),
        T(0x03A0, 24, "АРХИВАЦИЯ{03}"),
        T(0x03B8, 24, "ЗАМЕНИТЕ БАТАРЕЮ"),
        T(0x03D0, 16, "АРХИВ{0D}"),
    });

// The two slots touch: 0x1F20 + 16 = 0x1F30, so a longer first text would run into the menu title.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "НЕТ СООБЩЕНИЙ{03}"), T(0x1F30, 16, "МЕНЮ{0D}"));

}  // namespace

// The Latin default messages are in capitals because the lower-case letters a-z (0x61-0x7A) fall
// inside 0x60-0x7F, where this block shows Cyrillic. The Permanent On text uses its whole slot: 9
// + 1 + 5 letters and the 0x0D make 16.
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
