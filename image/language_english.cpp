// The English block, and the upper-case English block made from it: the same records with the
// letters a-z of every text upper-cased (a bit-7 mark stays on its letter), the same one-byte values
// and configuration bytes. Hebrew pagers and the "(UCE)" languages show the upper-case texts.
#include "image/language_block_text.h"

namespace image {
namespace {

// The upper-case block is copied from the English one and so carries these characters too.
constexpr NationalCharacters kNational = {
    0x9C, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E, 0x20};

// PagerText receives the ASCII alphabet here, and a code in braces gives one byte by its
// hexadecimal value, such as {0D} for the end of a line.
consteval DisplayTextRecord T(std::uint16_t offset, int slot, std::string_view text) {
  return PagerText(AsciiAlphabet, kNational, offset, slot, text);
}

}  // namespace

// The first row of values serves offsets 32 to 66 and the second starts at 68, so 0x2C goes to 32
// and 0xB0 to 68; a value dropped in the middle would move those after it. The 54 texts bring the
// list to 75 of its 80 records, and at least one must stay free as the end record. The last slot
// ends at 0x03DF, below the language table bytes at 1010 (0x03F2). "Extern" gives the constexpr
// list external linkage.
extern constexpr MainTextList EnglishMainList = MakeMainList(
    // one-byte values for 32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71 .. 78
    {0x2C, 0x30, 0x32, 0x72, 0x01, 0xB2, 0xF2, 0x06, 0x80, 0x40, 0x70,
     0xB0, 0x32, 0x72, 0xB2, 0x32, 0x72, 0xB2, 0x32, 0x72, 0x00},
    {
        T(0x0050, 11, "On{A0}"),
        T(0x0060, 16, "1{B2}2{B4}Unread  Read"),
        T(0x0070, 16, "Timed    {A0}"),
        T(0x0080, 16, "Continuou{F3}"),
        T(0x0090, 8, "Lamp{A0}"),
        T(0x0098, 8, "Quie{F4}"),
        T(0x00A0, 8, "Loud{A0}"),
        T(0x00A8, 8, "8s {A0}"),
        T(0x00B0, 8, "16s{A0}"),
        T(0x00B8, 8, "32s{A0}"),
        T(0x00C0, 8, "Con{F4}"),
        T(0x00D0, 11, "Of{E6}"),
        T(0x00E0, 6, "Archiv"),
        T(0x00F0, 16, "Alarm/Radio/Time"),
        T(0x0100, 16, "Out of Range"),
        T(0x0110, 16, "Radio Off"),
        T(0x0120, 16, "Replace Battery"),
        T(0x0130, 16, "Silent"),
        T(0x0140, 24, "No Unread Messages{0D}"),
        T(0x0158, 8, "{0D}"),
        T(0x0160, 16, "1 Unread Message"),
        T(0x0170, 16, "Unread Messages{0D}"),
        T(0x0180, 8, ""),
        T(0x0190, 16, "No Messages{03}"),
        T(0x01A0, 16, "Delete{0D}"),
        T(0x01B0, 16, "No Vibrate"),
        T(0x01C0, 16, "Archive{0D}"),
        T(0x01D0, 16, "Display{0D}"),
        T(0x01E0, 16, "Alert{0D}"),
        T(0x01F0, 16, "View Again{0D}"),
        T(0x0200, 16, "Radio{0D}"),
        T(0x0210, 16, "Time and Date{0D}"),
        T(0x0220, 16, "   Hour Mode{0D}"),
        T(0x0230, 16, "Options{0D}"),
        T(0x0240, 16, "Alarm{0D}"),
        T(0x0250, 16, "Alert Start{0D}"),
        T(0x0260, 24, "Loud Alert Leng{FF}th{0D}"),
        T(0x0280, 16, "Vibrate Alert{0D}"),
        T(0x0290, 16, "Audible Alert{0D}"),
        T(0x02A0, 16, "Double Height{0D}"),
        T(0x02B0, 16, "Auto Delete{0D}"),
        T(0x02C0, 16, "Backlight{0D}"),
        T(0x02D0, 16, "On{0D}"),
        T(0x02E0, 16, "Off{0D}"),
        T(0x02F0, 16, "Display Timeout{0D}"),
        T(0x0318, 6, " Alarm"),
        T(0x0320, 16, "Memory Full"),
        T(0x0330, 24, "Archive Memory Full{03}"),
        T(0x0360, 24, "No Archived Messages{03}"),
        T(0x0378, 24, "Deleting{03}"),
        T(0x0390, 16, "Off{0D}"),
        T(0x03A0, 24, "Archiving{03}"),
        T(0x03B8, 24, "Replace Battery"),
        T(0x03D0, 16, "Archive{0D}"),
    });

// Both texts include their end codes in the slot: "No Message" takes 10 + 1 of its 16 bytes.
extern constexpr ServiceTextList EnglishServiceList =
    MakeServiceList(T(0x1F20, 16, "No Message{03}"), T(0x1F30, 16, "Menu{0D}"));

namespace {

// Kept outside the main list because it shares offset 0x00F0 with "Alarm/Radio/Time"; only one of
// the two can stand in the image.
constexpr DisplayTextRecord kPermanentOnText = T(0x00F0, 16, "Alarm/Time{0D}");

// ---- Upper case ---------------------------------------------------------------------------------

consteval std::uint8_t UpperCaseByte(std::uint8_t byte) {
  // Bit 7 is masked off for the test only, so a marked last letter is still recognised as a
  // letter.
  const int letter = byte & 0x7F;
  // Subtracting 0x20 from the whole byte leaves bit 7 alone: 0xF3, a marked "s", becomes 0xD3, a
  // marked "S". Digits, blanks and the codes 0x03, 0x0D and 0xFF fall outside a-z and pass
  // through.
  return letter >= 'a' && letter <= 'z' ? static_cast<std::uint8_t>(byte - 0x20) : byte;
}

// Works on a copy and changes text bytes only. Offset and length stay, so the result lands on the
// same image bytes and an end record still ends its list.
consteval DisplayTextRecord UpperCased(DisplayTextRecord record) {
  for (std::size_t i = 0; i < record.length; ++i) record.text[i] = UpperCaseByte(record.text[i]);
  return record;
}

consteval DefaultMessage UpperCased(DefaultMessage message) {
  // All 24 bytes can be visited without looking for the end of the message, since an end code is
  // not a letter.
  for (std::uint8_t& byte : message) byte = UpperCaseByte(byte);
  return message;
}

// The one-byte values (records 0..20) are values, not letters, and stay as they are.
template <std::size_t N>
consteval std::array<DisplayTextRecord, N> UpperCasedTexts(std::array<DisplayTextRecord, N> list,
                                                           std::size_t first) {
  // Starting at 0 would damage the main list: the value 0x72 for offset 38 equals the code of "r"
  // and would turn into 0x52.
  for (std::size_t i = first; i < N; ++i) list[i] = UpperCased(list[i]);
  return list;
}

constexpr DefaultMessage kSerialPortDefault = Message("Program Mode");
constexpr DefaultMessage kSwitchOnDefault = Message("Quorvanta{03}");

}  // namespace

// External linkage is needed here because the Hebrew block points to this list from its own file.
extern constexpr MainTextList UpperCaseEnglishMainList = UpperCasedTexts(EnglishMainList, SingleByteCount);
// The service list has no one-byte values in front, hence the start at 0.
extern constexpr ServiceTextList UpperCaseEnglishServiceList = UpperCasedTexts(EnglishServiceList, 0);

namespace {

// A constexpr copy is needed because UpperCased has to read the block during compilation, which
// the constinit const EnglishBlock would not allow.
constexpr LanguageBlock kEnglishBlock{
    .name = "English",
    .mainList = &EnglishMainList,
    .serviceList = &EnglishServiceList,
    .serialPortDefault = kSerialPortDefault,
    .switchOnDefault = kSwitchOnDefault,
    .languageTableBytes = {0xC8, 0xD7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    .nationalCharacters = kNational,
    .presets = {{0x20, 0x00}, {0x03, 0x01}, {0x01, 0x00}, {0xE0, 0x60}, {0x1F, 0x06}, {0xE0, 0x00}, {0x1F, 0x08}},
    .permanentOnText = kPermanentOnText,
};

// Table bytes, national characters and presets stay the English ones.
consteval LanguageBlock UpperCased(LanguageBlock block) {
  block.name = "upper-case English";
  // The block holds only pointers to its lists, so upper-casing the copied block means pointing it
  // at the converted lists; the messages and the Permanent On text are held by value and are
  // converted in place.
  block.mainList = &UpperCaseEnglishMainList;
  block.serviceList = &UpperCaseEnglishServiceList;
  block.serialPortDefault = UpperCased(block.serialPortDefault);
  block.switchOnDefault = UpperCased(block.switchOnDefault);
  block.permanentOnText = UpperCased(block.permanentOnText);
  return block;
}

}  // namespace

// The constinit keyword makes the build fail if the block would need run-time initialisation, so
// static objects in other files can read it during start-up.
extern constinit const LanguageBlock EnglishBlock = kEnglishBlock;
extern constinit const LanguageBlock UpperCaseEnglishBlock = UpperCased(kEnglishBlock);

}  // namespace image
