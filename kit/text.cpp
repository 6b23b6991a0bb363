/*
 * Measures, pads, trims and matches byte strings without shared state.
 */
#include "kit/text.h"

#include <algorithm>

namespace kit {
namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// For "ab\ncde" the running width goes 1, 2, restarts at 1 and climbs to 4, giving one line feed
// and width 4.
TextSize TextExtent(std::string_view text) {
  TextSize size{0, 0};
  int running = 0;
  for (char c : text) {
    if (c == '\n') {
      ++size.lineFeeds;
      running = 1;
    } else if (c == '\r') {
      running = 1;
    } else {
      ++running;
    }
    size.width = std::max(size.width, running);
  }
  return size;
}

std::string FillString(char ch, int count) { return std::string(static_cast<size_t>(std::max(count, 0)), ch); }

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

int FindChoice(std::string_view text, const char* const* list) {
  if (list == nullptr) return 0;
  std::string wanted = TrimRight(text.substr(0, std::min<size_t>(text.size(), 79)));
  for (int i = 0; list[i] != nullptr; ++i) {
    std::string_view entry(list[i]);
    // Only the text was trimmed, not the entry, so an entry ending in a blank cannot match. Equal
    // lengths also keep std::equal within wanted.
    if (entry.size() != wanted.size()) continue;
    if (std::equal(entry.begin(), entry.end(), wanted.begin(),
                   [](char a, char b) { return FoldAscii(a) == FoldAscii(b); }))
      return i;
  }
  return 0;
}

}  // namespace kit
