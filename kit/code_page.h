// The code page in force: which glyph each screen byte shows and which byte a typed character
// becomes (the tables themselves are in code_page_table.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/code_page_table.h"

namespace kit {

// Switches the table used for output (the next refresh redraws every cell) and for typed characters.
void SetCodePage(CodePage page);
CodePage CurrentCodePage();

// The Unicode character that byte b shows in the page in force.
char32_t UnicodeForByte(std::uint8_t b);
// The byte that shows Unicode character u in the page in force (0x20-0x7E map to themselves, other
// bytes by the reverse table; a character with two bytes gives the lower one); -1 when none does.
int ByteForUnicode(char32_t u);
// The bytes as UTF-8 through the page in force.
std::string BytesToUtf8(std::string_view bytes);

}  // namespace kit
