/*
 * Works out which box-drawing character a cell needs when lines cross or touch. A cell's character
 * is turned into packed links, a new line's links are merged in, and the result is turned back
 * into a character. Both conversions search the same table, so they agree on each character it
 * holds.
 */
#include "kit/line_junctions.h"

#include <algorithm>

namespace kit::lines {
namespace {

// The direction constants are themselves shift counts: for links 0xA5, kLeftSide (4) gives 0xA5 >>
// 4 = 0xA, and & 3 leaves 2, a double line.
int LinkAt(std::uint8_t links, int dir) { return (links >> dir) & 3; }

struct LineGlyph {
  std::uint8_t ch;
  std::uint8_t links;
};

// The line characters of code page 437 and the lines each one joins.
constexpr LineGlyph kLineGlyphs[] = {
    {0xB3, Links(1, 1, 0, 0)}, {0xB4, Links(1, 1, 1, 0)}, {0xB5, Links(1, 1, 2, 0)}, {0xB6, Links(2, 2, 1, 0)},
    {0xB7, Links(0, 2, 1, 0)}, {0xB8, Links(0, 1, 2, 0)}, {0xB9, Links(2, 2, 2, 0)}, {0xBA, Links(2, 2, 0, 0)},
    {0xBB, Links(0, 2, 2, 0)}, {0xBC, Links(2, 0, 2, 0)}, {0xBD, Links(2, 0, 1, 0)}, {0xBE, Links(1, 0, 2, 0)},
    {0xBF, Links(0, 1, 1, 0)}, {0xC0, Links(1, 0, 0, 1)}, {0xC1, Links(1, 0, 1, 1)}, {0xC2, Links(0, 1, 1, 1)},
    {0xC3, Links(1, 1, 0, 1)}, {0xC4, Links(0, 0, 1, 1)}, {0xC5, Links(1, 1, 1, 1)}, {0xC6, Links(1, 1, 0, 2)},
    {0xC7, Links(2, 2, 0, 1)}, {0xC8, Links(2, 0, 0, 2)}, {0xC9, Links(0, 2, 0, 2)}, {0xCA, Links(2, 0, 2, 2)},
    {0xCB, Links(0, 2, 2, 2)}, {0xCC, Links(2, 2, 0, 2)}, {0xCD, Links(0, 0, 2, 2)}, {0xCE, Links(2, 2, 2, 2)},
    {0xCF, Links(1, 0, 2, 2)}, {0xD0, Links(2, 0, 1, 1)}, {0xD1, Links(0, 1, 2, 2)}, {0xD2, Links(0, 2, 1, 1)},
    {0xD3, Links(2, 0, 0, 1)}, {0xD4, Links(1, 0, 0, 2)}, {0xD5, Links(0, 1, 0, 2)}, {0xD6, Links(0, 2, 0, 1)},
    {0xD7, Links(2, 2, 1, 1)}, {0xD8, Links(1, 1, 2, 2)}, {0xD9, Links(1, 0, 1, 0)}, {0xDA, Links(0, 1, 0, 1)},
};

}  // namespace

std::uint8_t LinksOfGlyph(std::uint8_t ch) {
  for (const LineGlyph& g : kLineGlyphs)
    if (g.ch == ch) return g.links;
  return 0;
}

std::uint8_t GlyphOfLinks(std::uint8_t links) {
  for (const LineGlyph& g : kLineGlyphs)
    if (g.links == links) return g.ch;
  // No exact glyph, as for a line's end: Links(0, 0, 0, 1) becomes the plain 0xC4. Horizontal
  // links win over vertical ones here, and links of 0 come out as 0xB3.
  const int horizontal = std::max(LinkAt(links, kLeftSide), LinkAt(links, kRightSide));
  if (horizontal != 0) return horizontal == 2 ? kDouble : kSingle;
  return std::max(LinkAt(links, kUp), LinkAt(links, kDown)) == 2 ? 0xBA : 0xB3;
}

std::uint8_t MergeLinks(std::uint8_t old, std::uint8_t add, bool horizontal) {
  // One style serves both sides, since no glyph mixes single and double within a direction. An add
  // of 0 would give style 0 and erase the old links in that direction.
  const int style = std::max({LinkAt(add, kUp), LinkAt(add, kDown), LinkAt(add, kLeftSide), LinkAt(add, kRightSide)});
  const int a = horizontal ? kLeftSide : kUp, b = horizontal ? kRightSide : kDown;
  const int keepA = horizontal ? kUp : kLeftSide, keepB = horizontal ? kDown : kRightSide;
  auto side = [&](int dir) { return (LinkAt(old, dir) != 0 || LinkAt(add, dir) != 0) ? style : 0; };
  std::uint8_t out = 0;
  // Example: a double horizontal line (0xA0) over 0xB3 (links 0x05) sets left and right to 2, then
  // up and down stay 1, giving 0xA5, glyph 0xD8.
  out = static_cast<std::uint8_t>(out | side(a) << a | side(b) << b);
  out = static_cast<std::uint8_t>(out | LinkAt(old, keepA) << keepA | LinkAt(old, keepB) << keepB);
  return out;
}

std::uint8_t SideJunction(bool doubleSide, bool doubleLine, bool rightSide) {
  // [double side][double line] = {left, right}
  static constexpr std::uint8_t kJunctions[2][2][2] = {
      {{0xC3, 0xB4}, {0xC6, 0xB5}},  // single side: ├ ┤, ╞ ╡
      {{0xC7, 0xB6}, {0xCC, 0xB9}},  // double side: ╟ ╢, ╠ ╣
  };
  return kJunctions[doubleSide ? 1 : 0][doubleLine ? 1 : 0][rightSide ? 1 : 0];
}

}  // namespace kit::lines
