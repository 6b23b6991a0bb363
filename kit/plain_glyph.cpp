#include "kit/plain_glyph.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace kit {
namespace {

struct GlyphRow {
  char32_t unicode;
  LineGlyph line;
  char ascii;  // what a terminal without the alternate character shows
};

using G = LineGlyph;

// Sorted by unicode. Double and mixed lines take the single line: the alternate set has no others.
constexpr GlyphRow kLineGlyphs[] = {
    {U'\u00A3', G::kSterling, 'L'},    {U'\u00B0', G::kDegree, 'o'},      {U'\u00B1', G::kPlusMinus, '+'},
    {U'\u00B7', G::kBullet, '.'},      {U'\u03C0', G::kPi, 'p'},          {U'\u2022', G::kBullet, '*'},
    {U'\u2190', G::kArrowLeft, '<'},   {U'\u2191', G::kArrowUp, '^'},     {U'\u2192', G::kArrowRight, '>'},
    {U'\u2193', G::kArrowDown, 'v'},   {U'\u2219', G::kBullet, '.'},      {U'\u221F', G::kLowerLeft, '+'},
    {U'\u2260', G::kNotEqual, '#'},    {U'\u2264', G::kLessEqual, '<'},   {U'\u2265', G::kGreaterEqual, '>'},
    {U'\u2500', G::kHorizontal, '-'},  {U'\u2502', G::kVertical, '|'},    {U'\u250C', G::kUpperLeft, '+'},
    {U'\u2510', G::kUpperRight, '+'},  {U'\u2514', G::kLowerLeft, '+'},   {U'\u2518', G::kLowerRight, '+'},
    {U'\u251C', G::kTeeRight, '+'},    {U'\u2524', G::kTeeLeft, '+'},     {U'\u252C', G::kTeeDown, '+'},
    {U'\u2534', G::kTeeUp, '+'},       {U'\u253C', G::kCross, '+'},       {U'\u2550', G::kHorizontal, '='},
    {U'\u2551', G::kVertical, '|'},    {U'\u2552', G::kUpperLeft, '+'},   {U'\u2553', G::kUpperLeft, '+'},
    {U'\u2554', G::kUpperLeft, '+'},   {U'\u2555', G::kUpperRight, '+'},  {U'\u2556', G::kUpperRight, '+'},
    {U'\u2557', G::kUpperRight, '+'},  {U'\u2558', G::kLowerLeft, '+'},   {U'\u2559', G::kLowerLeft, '+'},
    {U'\u255A', G::kLowerLeft, '+'},   {U'\u255B', G::kLowerRight, '+'},  {U'\u255C', G::kLowerRight, '+'},
    {U'\u255D', G::kLowerRight, '+'},  {U'\u255E', G::kTeeRight, '+'},    {U'\u255F', G::kTeeRight, '+'},
    {U'\u2560', G::kTeeRight, '+'},    {U'\u2561', G::kTeeLeft, '+'},     {U'\u2562', G::kTeeLeft, '+'},
    {U'\u2563', G::kTeeLeft, '+'},     {U'\u2564', G::kTeeDown, '+'},     {U'\u2565', G::kTeeDown, '+'},
    {U'\u2566', G::kTeeDown, '+'},     {U'\u2567', G::kTeeUp, '+'},       {U'\u2568', G::kTeeUp, '+'},
    {U'\u2569', G::kTeeUp, '+'},       {U'\u256A', G::kCross, '+'},       {U'\u256B', G::kCross, '+'},
    {U'\u256C', G::kCross, '+'},       {U'\u2580', G::kBlock, '#'},       {U'\u2584', G::kBlock, '#'},
    {U'\u2588', G::kBlock, '#'},       {U'\u258C', G::kBlock, '#'},       {U'\u2590', G::kBlock, '#'},
    {U'\u2591', G::kShade, ':'},       {U'\u2592', G::kShade, '#'},       {U'\u2593', G::kShade, '#'},
    {U'\u25A0', G::kBlock, '#'},       {U'\u25B2', G::kArrowUp, '^'},     {U'\u25BA', G::kArrowRight, '>'},
    {U'\u25BC', G::kArrowDown, 'v'},   {U'\u25C4', G::kArrowLeft, '<'},   {U'\u2666', G::kDiamond, '*'},
};

// Latin letters and signs of the code pages without their accents, and the nearest ASCII sign.
struct AsciiRow {
  char32_t first;
  const char* ascii;  // one character per code point from first on
};
constexpr AsciiRow kAsciiRuns[] = {
    {U'\u00A0', " !cL$Y|S\"ca<--R-o+23'uP.,1o>423?"},  // U+00A0 ... U+00BF
    {U'\u00C0', "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPs"},   // U+00C0 ... U+00DF
    {U'\u00E0', "aaaaaaaceeeeiiiidnooooo/ouuuuypy"},   // U+00E0 ... U+00FF
    // Cyrillic: one cell a letter, so a transliteration where it is one letter and otherwise a
    // look-alike (Zh *, Ch 4, Sh W, Yu @, Ya 9, E 3 ...) that keeps the 32 capitals apart, and the
    // small letters of the code page 866 screen font (er to ya) apart from each other and from them;
    // YO is & (below), apart from E.
    {U'\u0410', "ABVGDE*ZIJKLMNOPRSTUFXC4WQ\"Y'3@9"},  // Cyrillic capitals A ... YA
    {U'\u0430', "abvgdezzijklmnoprstufxchwq`ybeja"},   // Cyrillic small letters a ... ya
    // Hebrew: the 27 letters each a Latin letter of its own, the five final forms as the small
    // letter of their plain form (kaf K k, mem M m, nun N n, pe P p, tsadi C c).
    {U'\u05D0', "ABGDHVZXUYkKLmMnNSEpPcCQRWT"},        // ALEF ... TAV
    {U'\u0391', "ABGDEZHTIKLMNXOPR?STYFXPO"},          // Greek capitals (U+03A2 is unassigned)
    {U'\u03B1', "abgdezhtiklmnxoprsstyfxpo"},          // Greek small letters
};

constexpr struct {
  char32_t unicode;
  char ascii;
} kAsciiSigns[] = {
    {U'\u0192', 'f'}, {U'\u0401', '&'}, {U'\u0451', 'e'}, {U'\u2017', '='}, {U'\u203C', '!'},
    {U'\u207F', 'n'}, {U'\u20A7', 'P'}, {U'\u2194', '-'}, {U'\u2195', '|'}, {U'\u21A8', '|'},
    {U'\u221A', 'V'}, {U'\u221E', '8'}, {U'\u2229', 'n'}, {U'\u2248', '~'}, {U'\u2261', '='},
    {U'\u2302', '^'}, {U'\u2310', '-'}, {U'\u2320', '('}, {U'\u2321', ')'}, {U'\u25AC', '-'},
    {U'\u25CB', 'o'}, {U'\u25D8', '#'}, {U'\u25D9', 'o'}, {U'\u263A', ':'}, {U'\u263B', ':'},
    {U'\u263C', '*'}, {U'\u2640', '+'}, {U'\u2642', 'o'}, {U'\u2660', '*'}, {U'\u2663', '*'},
    {U'\u2665', '*'}, {U'\u266A', 'd'}, {U'\u266B', 'd'},
};

constexpr bool SortedByUnicode() {
  for (std::size_t i = 1; i < std::size(kLineGlyphs); ++i) {
    if (kLineGlyphs[i - 1].unicode >= kLineGlyphs[i].unicode) return false;
  }
  return true;
}
static_assert(SortedByUnicode());

}  // namespace

PlainGlyph PlainGlyphFor(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return {LineGlyph::kNone, static_cast<char>(u)};
  if (u < 0x20) return {LineGlyph::kNone, ' '};
  const GlyphRow* row = std::lower_bound(std::begin(kLineGlyphs), std::end(kLineGlyphs), u,
                                         [](const GlyphRow& r, char32_t c) { return r.unicode < c; });
  if (row != std::end(kLineGlyphs) && row->unicode == u) return {row->line, row->ascii};
  for (const AsciiRow& run : kAsciiRuns) {
    const std::size_t length = std::char_traits<char>::length(run.ascii);
    if (u >= run.first && u < run.first + length) return {LineGlyph::kNone, run.ascii[u - run.first]};
  }
  for (const auto& sign : kAsciiSigns) {
    if (sign.unicode == u) return {LineGlyph::kNone, sign.ascii};
  }
  return {LineGlyph::kNone, '?'};
}

}  // namespace kit
