// Small text routines shared by dialogs, editors, the field codecs and the help compiler; they need
// no terminal (library zel_kit_text, which links no curses). Texts are code page 437 bytes.
#pragma once
#include <string>
#include <string_view>

namespace kit {

struct TextSize {
  int lineFeeds;  // number of '\n' in the text; lines shown = lineFeeds + 1
  int width;      // widest running width (a later line counts one more, as the dialogs expect)
};

// Walks the text: '\n' counts a line and restarts the running width at 1, '\r' restarts it at 1
// without counting a line, every other byte adds 1. The width is the largest running width seen.
TextSize TextExtent(std::string_view text);

// count copies of ch (the C routine wrote them followed by a NUL; a std::string carries its own).
std::string FillString(char ch, int count);

// The text without trailing blanks.
std::string TrimRight(std::string_view text);

// Index of the first entry of a null-terminated list equal to the text (at most 79 characters of it,
// trailing blanks removed), letters a-z compared without regard to case; 0 when none matches.
int FindChoice(std::string_view text, const char* const* list);

}  // namespace kit
