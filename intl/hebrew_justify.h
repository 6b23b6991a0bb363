// Right-aligning a Hebrew text when the user leaves its field.
#pragma once
#include <string>
#include <string_view>

namespace intl {

// The text as the field keeps it under a Hebrew language: when its first capital Latin letter or
// Hebrew letter (0x80-0x9A) is Hebrew, the trailing blanks move to the front; otherwise unchanged.
std::string JustifiedHebrew(std::string_view text);

// Exit hook of every national text field: under language 22 the current field is right-aligned as
// JustifiedHebrew says and redrawn; then ClearCharacterHint.
void JustifyHebrewText();

}  // namespace intl
