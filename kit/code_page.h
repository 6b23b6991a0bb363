// The code page in force: which glyph each screen byte shows and which byte a typed character
// becomes. Latin is code page 437; Cyrillic has the code page 866 letters at 0x80-0x9F and
// 0xE0-0xEF, Hebrew the code page 862 letters at 0x80-0x9A; both national pages show the pager's
// special glyphs at 0xA0-0xAC. 0x00-0x1F and 0x7F show the code page 437 pictures (0x00 blank).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// Numbered as the image's CharacterSetState.
enum class CodePage : int { kLatin = 0, kCyrillic = 1, kHebrew = 2 };

// Switches the table used for output (the next refresh redraws every cell) and for typed characters.
void SetCodePage(CodePage page);
CodePage CurrentCodePage();

// The 256-entry Unicode table of a code page; every entry is one column wide.
const char32_t* CodePageTable(CodePage page);
// The Unicode character that byte b shows in the page in force.
char32_t UnicodeForByte(std::uint8_t b);
// The byte that shows Unicode character u in the page in force (0x20-0x7E map to themselves, other
// bytes by the reverse table; a character with two bytes gives the lower one); -1 when none does.
int ByteForUnicode(char32_t u);
// The bytes as UTF-8 through the page in force, or through the page given (tests and diagnostics).
std::string BytesToUtf8(std::string_view bytes);
std::string BytesToUtf8(std::string_view bytes, CodePage page);

}  // namespace kit
