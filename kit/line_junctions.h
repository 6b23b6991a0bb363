// Inside the kit only: the arithmetic of joined lines in code page 437. A cell's links say which
// lines meet in it (two bits a direction: 0 none, 1 single, 2 double); the glyph table turns links
// into the junction character and back.
#pragma once
#include <cstdint>

namespace kit::lines {

inline constexpr std::uint8_t kSingle = 0xC4;  // ─
inline constexpr std::uint8_t kDouble = 0xCD;  // ═

inline constexpr int kUp = 0, kDown = 2, kLeftSide = 4, kRightSide = 6;
constexpr std::uint8_t Links(int up, int down, int left, int right) {
  return static_cast<std::uint8_t>(up << kUp | down << kDown | left << kLeftSide | right << kRightSide);
}

// The links a character shows (0 for one that is no line).
std::uint8_t LinksOfGlyph(std::uint8_t ch);
// The character that shows the links: a junction where lines of both directions meet, else the
// plain line of the one direction (a line's end looks like the line).
std::uint8_t GlyphOfLinks(std::uint8_t links);
// Adds the new line's links to a cell's: in the new line's direction its style replaces the old
// one; the other direction keeps what was there.
std::uint8_t MergeLinks(std::uint8_t old, std::uint8_t add, bool horizontal);
// Where a line across the window meets its side border: the left or right end.
std::uint8_t SideJunction(bool doubleSide, bool doubleLine, bool rightSide);

}  // namespace kit::lines
