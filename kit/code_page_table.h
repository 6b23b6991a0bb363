// The code pages' glyph tables: which Unicode character each screen byte shows. Latin is code page
// 437; Cyrillic has the code page 866 letters at 0x80-0x9F and 0xE0-0xEF, Hebrew the code page 862
// letters at 0x80-0x9A; both national pages show the pager's special glyphs at 0xA0-0xAC. 0x00-0x1F
// and 0x7F show the code page 437 pictures (0x00 blank). No state and no curses (zel_kit_text).
#pragma once
#include <string>
#include <string_view>

namespace kit {

// Numbered as the image's CharacterSetState.
enum class CodePage : int { kLatin = 0, kCyrillic = 1, kHebrew = 2 };

// The 256-entry Unicode table of a code page; every entry is one column wide.
const char32_t* CodePageTable(CodePage page);
// The bytes as UTF-8 through the page given.
std::string BytesToUtf8(std::string_view bytes, CodePage page);

}  // namespace kit
