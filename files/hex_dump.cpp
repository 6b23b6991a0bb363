#include "files/hex_dump.h"

#include <cstring>
#include <string_view>

#include "files/file_session.h"
#include "image/pager_image.h"

namespace files {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kAddressGap[] = "   ";
constexpr char kColumnGap[] = "  ";

}  // namespace

int HexDumpSize(FileSession& s) { return (s.PagerImage[image::MemoryByte] & 0x40) != 0 ? image::kImageSize : 2048; }

void HexRowText(const std::uint8_t* bytes, char* out) {
  for (int i = 0; i < 16; ++i) {
    out[3 * i] = kHexDigits[bytes[i] >> 4];
    out[3 * i + 1] = kHexDigits[bytes[i] & 0x0F];
    out[3 * i + 2] = ' ';
  }
}

// A row is put together in place and sent as one piece: the dump is 512 rows, and a formatted
// call for each of its bytes was most of what it cost.
void ComposeHexDump(FileSession& s, PrintTarget& out) {
  PrintText(out, "%s V%s %s  -  %s\n\n%s    ", kProductTitle, kProductVersion, kProductDate, "Hex Display", "Addr");
  for (int digit = 0; digit < 16; ++digit) PrintText(out, "%1X  ", digit);
  PrintText(out, "  ASCII");

  const int size = HexDumpSize(s);
  // "\nAAAA   " + hex columns + "  " + 16 characters.
  char row[1 + 4 + sizeof kAddressGap - 1 + kHexRowTextSize + sizeof kColumnGap - 1 + 16];
  for (int at = 0; at < size; at += 16) {
    char* p = row;
    *p++ = '\n';
    for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHexDigits[(at >> shift) & 0x0F];
    p = static_cast<char*>(std::memcpy(p, kAddressGap, sizeof kAddressGap - 1)) + sizeof kAddressGap - 1;
    HexRowText(&s.PagerImage[at], p);
    p += kHexRowTextSize;
    p = static_cast<char*>(std::memcpy(p, kColumnGap, sizeof kColumnGap - 1)) + sizeof kColumnGap - 1;
    // Plain 7-bit characters: the printer knows nothing of the pager's national letters.
    for (int i = 0; i < 16; ++i) {
      const int c = s.PagerImage[at + i] & 0x7F;
      *p++ = static_cast<char>(c < 0x20 ? '.' : c);
    }
    out.Send(std::string_view(row, static_cast<std::size_t>(p - row)));
  }
  PrintText(out, "\n\f");
}

std::string HexDumpText(FileSession& s) {
  TextTarget text;
  ComposeHexDump(s, text);
  return text.Text();
}

}  // namespace files
