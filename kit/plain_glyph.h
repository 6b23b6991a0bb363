// What a terminal whose locale is not UTF-8 shows for a screen character: the terminal's own
// line-drawing set (VT100 alternate characters, "ACS") for lines, corners, shades, arrows and a few
// symbols, a plain ASCII stand-in for everything else, so no byte above 0x7F is ever sent.
#pragma once
#include <cstdint>

namespace kit {

// The alternate characters a terminal may have; kNone: none, use the ASCII stand-in.
enum class LineGlyph : std::uint8_t {
  kNone,
  kHorizontal, kVertical,
  kUpperLeft, kUpperRight, kLowerLeft, kLowerRight,
  kTeeRight, kTeeLeft, kTeeDown, kTeeUp, kCross,  // tees named by the way their stem points
  kShade, kBlock, kBullet, kDegree, kPlusMinus, kDiamond,
  kArrowLeft, kArrowRight, kArrowUp, kArrowDown,
  kLessEqual, kGreaterEqual, kPi, kNotEqual, kSterling,
};

struct PlainGlyph {
  LineGlyph line;  // drawn with the terminal's alternate character when not kNone
  char ascii;      // otherwise this, always 0x20..0x7E
};

// The plain form of Unicode character u (ASCII characters stand for themselves).
PlainGlyph PlainGlyphFor(char32_t u);

}  // namespace kit
