// The printed hex dump of the whole working image: a heading, then 16 bytes a row in hexadecimal
// and as plain 7-bit characters, ending in a form feed.
#pragma once
#include "files/file_session.h"
#include <cstdint>
#include <string>

#include "files/print_text.h"

namespace files {

// Bytes the dump covers: 8192 when bit 6 (0x40) of the memory size byte is set, else 2048. (The
// hex display decides by "64 or more" instead; they differ for 128 to 191.)
int HexDumpSize(FileSession& s);

// Characters of one row's hex columns: "XX " for each of its 16 bytes.
inline constexpr int kHexRowTextSize = 16 * 3;
// The hex columns of the 16 bytes from `bytes` into out (kHexRowTextSize characters, capital
// digits, each byte followed by a space), as the dump and the hex display show them.
void HexRowText(const std::uint8_t* bytes, char* out);

void ComposeHexDump(FileSession& s, PrintTarget& target);
// The dump as text.
std::string HexDumpText(FileSession& s);

}  // namespace files
