#include "files/hex_dump.h"

#include "image/pager_image.h"

namespace files {

int HexDumpSize() { return (image::PagerImage[image::MemoryByte] & 0x40) != 0 ? image::kImageSize : 2048; }

void ComposeHexDump(PrintTarget& out) {
  PrintText(out, "%s V%s %s  -  %s\n\n%s    ", kProductTitle, kProductVersion, kProductDate, "Hex Display", "Addr");
  for (int digit = 0; digit < 16; ++digit) PrintText(out, "%1X  ", digit);
  PrintText(out, "  ASCII");

  const int size = HexDumpSize();
  for (int row = 0; row < size; row += 16) {
    PrintText(out, "\n%04X   ", row);
    for (int i = 0; i < 16; ++i) PrintText(out, "%02X ", image::PagerImage[row + i]);
    PrintText(out, "  ");
    // Plain 7-bit characters: the printer knows nothing of the pager's national letters.
    for (int i = 0; i < 16; ++i) {
      const int c = image::PagerImage[row + i] & 0x7F;
      PrintText(out, "%c", c < 0x20 ? '.' : c);
    }
  }
  PrintText(out, "\n\f");
}

std::string HexDumpText() {
  TextTarget text;
  ComposeHexDump(text);
  return text.Text();
}

}  // namespace files
