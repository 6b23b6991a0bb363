/*
 * Keeps the page in force in one variable and translates bytes and characters through that page's
 * table.
 */
#include "kit/code_page.h"

#include "kit/kit_state.h"

namespace kit {
namespace {

CodePage g_page = CodePage::kLatin;

}  // namespace

void SetCodePage(CodePage page) {
  // Compared before the assignment, so setting the same page again marks nothing.
  if (page != g_page) detail::MarkScreenChanged();
  g_page = page;
}
CodePage CurrentCodePage() { return g_page; }

char32_t UnicodeForByte(std::uint8_t b) { return CodePageTable(g_page)[b]; }

int ByteForUnicode(char32_t u) {
  if (u >= 0x20 && u <= 0x7E) return static_cast<int>(u);
  const char32_t* t = CodePageTable(g_page);
  for (int b = 0; b < 256; ++b) {
    if (t[b] == u) return b;
  }
  return -1;
}

std::string BytesToUtf8(std::string_view bytes) { return BytesToUtf8(bytes, g_page); }

}  // namespace kit
