// "Hex Display": the working image as a read-only hexadecimal and character dump, 256 bytes a
// page, PgUp and PgDn wrapping both ways, F5 printing the whole dump.
#pragma once
#include "files/file_session.h"

namespace screens {

void HexDisplay(files::FileSession& s);

// Bytes the screen pages through: 8192 when the memory size byte is 64 or more, else 2048 (the
// printed dump decides by bit 6: they differ for 128 to 191).
int HexDisplaySize(files::FileSession& s);

inline constexpr int kHexTop = 1, kHexLeft = 2, kHexBottom = 23, kHexRight = 78;
inline constexpr int kHexPageBytes = 256;
inline constexpr int kHexFirstRow = 3;     // window rows 3 to 18 hold the page
inline constexpr int kHexByteCol = 8;      // + 3 x column
inline constexpr int kHexCharCol = 58;     // + column
inline constexpr const char* kHexTitle = "Hex Display";

}  // namespace screens
