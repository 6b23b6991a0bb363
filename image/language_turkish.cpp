// The Turkish block. ç ö ü Ü are glyphs; ş ğ ı and the capitals Ç Ö have no pager code and are
// written as s g i C O, as on the pager's own display.
#include "image/language_block_text.h"

namespace image {
namespace {

// Equal, entry for entry, to the USA table. The two are separate definitions, so changing one
// leaves the other as it is.
constexpr NationalCharacters kNational = {
    0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E, 0x20};

// TurkishAlphabet is what sets this wrapper apart from the ones in the other language files;
// offset, slot and text pass through unchanged. An unpaired change of alphabet or table would
// affect every record below.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(TurkishAlphabet, kNational, offset, slot, text);
}

// The tenth value, the one for 60, is 0x00 here, while the Norwegian, Portuguese, Spanish and
// Swedish lists have 0x40. Slots are as narrow as elsewhere: "Alarm/Radyo/Saat" uses all 16 places
// at 0x00F0, and the record at 0x0060 needs 4 places for digits and codes plus 12 for "Yeni
// Okundu".
constexpr MainTextList kMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2F, 0x32, 0x31, 0x71, 0x01, 0xB0, 0xF1, 0x06, 0x80, 0x00, 0x72,
     0xB1, 0x31, 0x70, 0xB1, 0x31, 0x70, 0xB1, 0x30, 0x71, 0x00},
    {
        T(0x0050, 11, "Açk{*}"),
        T(0x0060, 16, "1{B2}2{B4}Yeni  Okundu"),
        T(0x0070, 16, "Süreli   {A0}"),
        T(0x0080, 16, "Sürekli  {A0}"),
        T(0x0090, 8, "Lamba{*}"),
        T(0x0098, 8, "Kisik{*}"),
        T(0x00A0, 8, "Yüks.{*}"),
        T(0x00A8, 8, "8sn{A0}"),
        T(0x00B0, 8, "16sn{*}"),
        T(0x00B8, 8, "32sn{*}"),
        T(0x00C0, 8, "Sür.{*}"),
        T(0x00D0, 11, "Kpl{*}"),
        T(0x00E0, 6, "Arsiv"),
        T(0x00F0, 16, "Alarm/Radyo/Saat"),
        T(0x0100, 16, "Kapsama disi"),
        T(0x0110, 16, "Radyo kapali"),
        T(0x0120, 16, "Pili degistir"),
        T(0x0130, 16, "Sessiz"),
        T(0x0140, 24, "Okunmamis mesaj yok{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 yeni mesaj"),
        T(0x0170, 16, "yeni mesaj{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "Mesaj yok{03}"),
        T(0x01A0, 16, "Sil{0D}"),
        T(0x01B0, 16, "Titresim yok"),
        T(0x01C0, 16, "Arsivle{0D}"),
        T(0x01D0, 16, "Ekran{0D}"),
        T(0x01E0, 16, "Uyari{0D}"),
        T(0x01F0, 16, "Tekrar göster{0D}"),
        T(0x0200, 16, "Radyo{0D}"),
        T(0x0210, 16, "Saat ve tarih{0D}"),
        T(0x0220, 16, "   saat modu{0D}"),
        T(0x0230, 16, "Seçenekler{0D}"),
        T(0x0240, 16, "Alarm{0D}"),
        T(0x0250, 16, "Uyari basi{0D}"),
        T(0x0260, 24, "Yüksek uyari süresi{0D}"),
        T(0x0280, 16, "Titresim uyari{0D}"),
        T(0x0290, 16, "Sesli uyari{0D}"),
        T(0x02A0, 16, "Cift yükseklik{0D}"),
        T(0x02B0, 16, "Otomatik silme{0D}"),
        T(0x02C0, 16, "Arka isik{0D}"),
        T(0x02D0, 16, "Açik{0D}"),
        T(0x02E0, 16, "Kapali{0D}"),
        T(0x02F0, 16, "Ekran süresi{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Hafiza dolu"),
        T(0x0330, 24, "Arsiv hafizasi dolu{03}"),
        T(0x0360, 24, "Arsivde mesaj yok{03}"),
        T(0x0378, 24, "Siliniyor{03}"),
        T(0x0390, 16, "Kapali{0D}"),
        T(0x03A0, 24, "Arsivleniyor{03}"),
        T(0x03B8, 24, "Pili degistir"),
        T(0x03D0, 16, "Arsiv{0D}"),
    });

// Same offsets and slots as the other service lists here; only the words differ. "Mesaj yok{03}"
// needs 10 of its 16 places.
constexpr ServiceTextList kServiceList =
    MakeServiceList(T(0x1F20, 16, "Mesaj yok{03}"), T(0x1F30, 16, "Menü{0D}"));

}  // namespace

// Two presets differ from the other blocks here. {0x20, 0x20} sets its bit where the others clear
// it, so 0x41 becomes 0x61, and the last, {0x1F, 0x00}, clears the low five bits, so 0xE9 becomes
// 0xE0. FinaliseImage applies them after the forced bits, so they win on a shared byte.
extern constinit const LanguageBlock TurkishBlock{
    .name = "Turkish",
    .mainList = &kMainList,
    .serviceList = &kServiceList,
    .serialPortDefault = Message("Program Mode"),
    .switchOnDefault = Message("Quorvanta{03}"),
    .languageTableBytes = {0xFF, 0xD7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x20}, {0x03, 0x01}, {0x01, 0x01}, {0xE0, 0x00}, {0x1F, 0x07}, {0xE0, 0x00}, {0x1F, 0x00}},
    .permanentOnText = T(0x00F0, 16, "Alarm/Zaman{0D}"),
};

}  // namespace image
