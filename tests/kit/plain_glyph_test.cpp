// The plain form of the screen's characters outside a UTF-8 locale: lines, corners and shades of
// every code page take the terminal's line-drawing set, letters lose their accents, national
// letters keep stand-ins of their own, and nothing a code page can show ever comes out above 0x7E.
#include "kit/plain_glyph.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "kit/code_page.h"

namespace {

using kit::LineGlyph;

TEST(PlainGlyph, LinesTakeTheLineDrawingSetAndLettersTheirBaseLetter) {
  const struct {
    char32_t unicode;
    LineGlyph line;
    char ascii;
  } cases[] = {
      {U'A', LineGlyph::kNone, 'A'},           {U'~', LineGlyph::kNone, '~'},
      {U'\u2500', LineGlyph::kHorizontal, '-'}, {U'\u2550', LineGlyph::kHorizontal, '='},
      {U'\u2551', LineGlyph::kVertical, '|'},  {U'\u2554', LineGlyph::kUpperLeft, '+'},
      {U'\u2518', LineGlyph::kLowerRight, '+'}, {U'\u255D', LineGlyph::kLowerRight, '+'},
      {U'\u251C', LineGlyph::kTeeRight, '+'},  {U'\u2562', LineGlyph::kTeeLeft, '+'},
      {U'\u2592', LineGlyph::kShade, '#'},     {U'\u2591', LineGlyph::kShade, ':'},
      {U'\u25C4', LineGlyph::kArrowLeft, '<'}, {U'\u2588', LineGlyph::kBlock, '#'},
      {U'\u00E9', LineGlyph::kNone, 'e'},      {U'\u00C4', LineGlyph::kNone, 'A'},
      {U'\u00DF', LineGlyph::kNone, 's'},      {U'\u00F1', LineGlyph::kNone, 'n'},
      {U'\u0416', LineGlyph::kNone, '*'},      {U'\u0417', LineGlyph::kNone, 'Z'},
      {U'\u03A3', LineGlyph::kNone, 'S'},      {U'\u00A0', LineGlyph::kNone, ' '},
      {U'\u05D0', LineGlyph::kNone, 'A'},      {U'\u263A', LineGlyph::kNone, ':'},
      {U'\u05EA', LineGlyph::kNone, 'T'},      {U'\u05DA', LineGlyph::kNone, 'k'},
  };
  for (const auto& c : cases) {
    const kit::PlainGlyph g = kit::PlainGlyphFor(c.unicode);
    EXPECT_EQ(g.line, c.line) << static_cast<unsigned>(c.unicode);
    EXPECT_EQ(g.ascii, c.ascii) << static_cast<unsigned>(c.unicode);
  }
}

TEST(PlainGlyph, EveryCharacterOfEveryCodePageHasAPrintableAsciiStandIn) {
  for (const kit::CodePage page : {kit::CodePage::kLatin, kit::CodePage::kCyrillic, kit::CodePage::kHebrew}) {
    const char32_t* table = kit::CodePageTable(page);
    int lines = 0;
    for (int b = 0; b < 256; ++b) {
      const kit::PlainGlyph g = kit::PlainGlyphFor(table[b]);
      EXPECT_GE(g.ascii, 0x20) << b;
      EXPECT_LE(g.ascii, 0x7E) << b;
      if (g.line != LineGlyph::kNone) ++lines;
    }
    // 0xB0-0xDF: the shades, the single and double lines and the blocks of every page.
    for (int b = 0xB0; b <= 0xDF; ++b) EXPECT_NE(kit::PlainGlyphFor(table[b]).line, LineGlyph::kNone) << b;
    EXPECT_GE(lines, 48);
  }
}

// Outside a UTF-8 locale the letters of a national screen font must still be told apart: no two
// that the font draws differently come out as the same stand-in.
TEST(PlainGlyph, TheLettersOfEachNationalFontKeepStandInsOfTheirOwn) {
  const struct {
    kit::CodePage page;
    std::vector<std::pair<int, int>> letters;  // byte ranges of the font's letters
  } cases[] = {
      {kit::CodePage::kCyrillic, {{0x80, 0x9F}, {0xE0, 0xF0}}},  // A ... YA, er ... ya, YO
      {kit::CodePage::kHebrew, {{0x80, 0x9A}}},                  // ALEF ... TAV
  };
  for (const auto& c : cases) {
    const char32_t* table = kit::CodePageTable(c.page);
    std::map<char, int> seen;
    for (const auto& [first, last] : c.letters) {
      for (int b = first; b <= last; ++b) {
        const kit::PlainGlyph g = kit::PlainGlyphFor(table[b]);
        EXPECT_EQ(g.line, LineGlyph::kNone) << b;
        EXPECT_NE(g.ascii, '?') << b;
        const auto [at, fresh] = seen.emplace(g.ascii, b);
        EXPECT_TRUE(fresh) << "bytes " << at->second << " and " << b << " both show as " << g.ascii;
      }
    }
  }
}

}  // namespace
