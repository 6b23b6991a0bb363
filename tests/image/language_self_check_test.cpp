// Walks every language block once and holds its records against the layout rules: every record in
// its area and clear of the bytes that mean something else, no two records on the same byte, the
// lists complete, every text byte showable in its language, every translation in the English slot.
#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "image/character_code.h"
#include "image/pager_image.h"
#include "tests/image/language_test_blocks.h"

namespace image::testing {
namespace {

constexpr int kDisplayFirst = 80;
constexpr int kDisplayEnd = 1008;  // one past the area
constexpr int kServiceFirst = 0x1F20;
constexpr int kServiceEnd = 0x1F40;

// Bytes inside the display-text area that hold something else: bytes forced by the fix-up, the
// identity and language bytes, the two messages, the service settings.
struct ByteRange {
  int first, last;
};
constexpr ByteRange kReserved[] = {
    {91, 95},   {200, 207}, {219, 219}, {220, 223}, {230, 239}, {392, 399},
    {632, 639}, {768, 791}, {798, 799}, {840, 863}, {992, 1007},
};

bool Reserved(int offset) {
  for (const ByteRange& r : kReserved)
    if (offset >= r.first && offset <= r.last) return true;
  return false;
}

std::vector<const DisplayTextRecord*> DisplayTexts(const LanguageBlock& block) {
  std::vector<const DisplayTextRecord*> texts;
  const int n = ListLength(block.mainList->data(), MainListSlots);
  for (int i = SingleByteCount; i < n; ++i) texts.push_back(&(*block.mainList)[static_cast<std::size_t>(i)]);
  return texts;
}

TEST(LanguageSelfCheck, MainListHoldsTheOneByteValuesThenTheDisplayTexts) {
  for (const BlockCase& c : AllBlocks) {
    SCOPED_TRACE(c.block->name);
    const MainTextList& list = *c.block->mainList;
    const int n = ListLength(list.data(), MainListSlots);
    EXPECT_GE(n, 74);
    EXPECT_LE(n, 76);
    EXPECT_LT(n, MainListSlots) << "the list needs its end record";
    for (int i = 0; i < SingleByteCount; ++i) {
      EXPECT_EQ(list[static_cast<std::size_t>(i)].offset, SingleByteOffsets[i]) << "record " << i;
      EXPECT_EQ(list[static_cast<std::size_t>(i)].length, 1) << "record " << i;
    }
  }
}

TEST(LanguageSelfCheck, DisplayTextsStayInTheAreaAndClearOfReservedBytes) {
  for (const BlockCase& c : AllBlocks) {
    SCOPED_TRACE(c.block->name);
    std::vector<const DisplayTextRecord*> texts = DisplayTexts(*c.block);
    texts.push_back(&c.block->permanentOnText);
    for (const DisplayTextRecord* r : texts) {
      SCOPED_TRACE("offset " + std::to_string(r->offset));
      ASSERT_GE(r->length, 1);
      ASSERT_LE(r->length, DisplayTextCapacity);
      EXPECT_GE(r->offset, kDisplayFirst);
      EXPECT_LE(r->offset + r->length, kDisplayEnd);
      for (int i = 0; i < r->length; ++i) EXPECT_FALSE(Reserved(r->offset + i)) << "byte " << r->offset + i;
    }
    // The alternative text replaces the text of its own slot and reaches no further.
    EXPECT_EQ(c.block->permanentOnText.offset, PermanentOnTextOffset);
    EXPECT_LE(c.block->permanentOnText.length, 16);
  }
}

TEST(LanguageSelfCheck, ServiceListHoldsTwoTextsInTheServiceArea) {
  for (const BlockCase& c : AllBlocks) {
    SCOPED_TRACE(c.block->name);
    const ServiceTextList& list = *c.block->serviceList;
    ASSERT_EQ(ListLength(list.data(), ServiceListSlots), 2);
    EXPECT_EQ(list[0].offset, kServiceFirst);
    EXPECT_EQ(list[1].offset, 0x1F30);
    for (const DisplayTextRecord& r : {list[0], list[1]}) {
      EXPECT_GE(r.length, 1);
      EXPECT_LE(r.offset + r.length, kServiceEnd);
    }
  }
}

TEST(LanguageSelfCheck, NoTwoRecordsWriteTheSameByte) {
  for (const BlockCase& c : AllBlocks) {
    SCOPED_TRACE(c.block->name);
    std::bitset<kImageSize> covered;
    auto cover = [&](const DisplayTextRecord& r) {
      for (int i = 0; i < r.length && r.offset + i < kImageSize; ++i) {
        EXPECT_FALSE(covered[static_cast<std::size_t>(r.offset + i)]) << "byte " << r.offset + i;
        covered.set(static_cast<std::size_t>(r.offset + i));
      }
    };
    const int n = ListLength(c.block->mainList->data(), MainListSlots);
    for (int i = 0; i < n; ++i) cover((*c.block->mainList)[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 2; ++i) cover((*c.block->serviceList)[static_cast<std::size_t>(i)]);
  }
}

// Each text byte, without its last-character mark, must be a pager code that the language shows:
// an end byte or a code with a PC character, which converts back. Checked under every code of the language list, with
// the character set and national characters that code brings (30 and 31 show the upper-case
// English texts in the Latin set with the Cyrillic or Hebrew national characters).
TEST(LanguageSelfCheck, EveryTextByteShowsAsACharacterOfItsLanguage) {
  for (int code = 0; code < LanguageListCount; ++code) {
    const LanguageBlock& block = DisplayTextBlockOf(code);
    SCOPED_TRACE("code " + std::to_string(code) + " " + block.name);
    ImageSession s;  // each language on a session as the program starts it
    s.PagerImage[LanguageCode] = static_cast<std::uint8_t>(code);
    SelectCharacterSet(s, code);
    std::vector<const DisplayTextRecord*> texts = DisplayTexts(block);
    texts.push_back(&(*block.serviceList)[0]);
    texts.push_back(&(*block.serviceList)[1]);
    texts.push_back(&block.permanentOnText);
    for (const DisplayTextRecord* r : texts) {
      for (int i = 0; i < r->length; ++i) {
        const std::uint8_t code7 = r->text[static_cast<std::size_t>(i)] & 0x7F;
        const std::uint8_t pc = PagerToPc(s, code7);
        EXPECT_NE(pc, NoEquivalent) << "offset " << r->offset << " byte " << i << " code " << static_cast<int>(code7);
        // Typed back, the character gets a code that shows the same (not always the same code:
        // a national letter may also be a glyph).
        EXPECT_EQ(PagerToPc(s, PcToPager(s, pc)), pc) << "offset " << r->offset << " byte " << i;
      }
    }
    const LanguageBlock& defaults = LanguageBlockOf(code);
    for (const DefaultMessage* m : {&defaults.switchOnDefault, &defaults.serialPortDefault})
      for (std::uint8_t byte : *m) EXPECT_NE(PagerToPc(s, byte), NoEquivalent) << static_cast<int>(byte);
  }
}

// The PC character each letter of the alphabets stands for (code page 437; the Norwegian O-slash
// letters where the Norwegian code page puts them; Cyrillic capitals in the Cyrillic font).
struct LetterCase {
  const char* utf8;
  std::uint8_t pc;
};
constexpr LetterCase kPcLetters[] = {
    {"à", 0x85}, {"â", 0x83}, {"ç", 0x87}, {"é", 0x82}, {"è", 0x8A}, {"ù", 0x97}, {"ì", 0x8D},
    {"ò", 0x95}, {"á", 0xA0}, {"í", 0xA1}, {"ó", 0xA2}, {"ú", 0xA3}, {"ñ", 0xA4}, {"Ñ", 0xA5},
    {"ä", 0x84}, {"ö", 0x94}, {"ü", 0x81}, {"Ä", 0x8E}, {"Ö", 0x99}, {"Ü", 0x9A}, {"ß", 0xE1},
    {"É", 0x90}, {"å", 0x86}, {"Å", 0x8F}, {"æ", 0x91}, {"Æ", 0x92}, {"ø", 0x9B}, {"Ø", 0x9D},
};

TEST(LanguageSelfCheck, EveryAlphabetLetterShowsAsThatLetter) {
  for (const BlockCase& c : AllBlocks) {
    SCOPED_TRACE(c.block->name);
    ImageSession s;  // each language on a session as the program starts it
    s.PagerImage[LanguageCode] = static_cast<std::uint8_t>(c.languageCode);
    s.CharacterSetState = c.characterSet;
    int index = 0;
    for (const PagerLetter& letter : c.alphabet->letters) {
      SCOPED_TRACE(std::string(letter.utf8));
      const std::uint8_t shown = PagerToPc(s, letter.code);
      if (c.characterSet == 1) {
        // А..Я in order; the pager code of А is a national position that shows a Latin A.
        EXPECT_TRUE(shown == 0x80 + index || (index == 0 && shown == 'A')) << static_cast<int>(shown);
      } else {
        int expected = -1;
        for (const LetterCase& l : kPcLetters)
          if (letter.utf8 == l.utf8) expected = l.pc;
        ASSERT_NE(expected, -1) << "letter missing from the test's table";
        EXPECT_EQ(shown, expected);
      }
      ++index;
    }
  }
}

// A translation keeps the slot of the English record it translates: same offset and length, the
// same end byte (0x0D or 0x03, blanks after it) or none, and for the short items without an end
// byte the last-character marks on the same positions.
struct Shape {
  int end;             // index of the first 0x0D or 0x03, -1 for none
  std::uint8_t endByte;
  std::string marks;   // for items without an end byte: 'x' where bit 7 is set
  bool blanksAfterEnd;
};

Shape ShapeOf(const DisplayTextRecord& r) {
  Shape s{-1, 0, std::string(r.length, '.'), true};
  for (int i = 0; i < r.length; ++i) {
    const std::uint8_t b = r.text[static_cast<std::size_t>(i)];
    if (s.end < 0 && (b == EndOfLine || b == EndOfText)) {
      s.end = i;
      s.endByte = b;
    } else if (s.end >= 0 && b != ' ') {
      s.blanksAfterEnd = false;
    }
    if (b & LastCharacterBit) s.marks[static_cast<std::size_t>(i)] = 'x';
  }
  if (s.end >= 0) s.marks.clear();
  return s;
}

TEST(LanguageSelfCheck, TranslationsKeepTheEnglishSlotsAndEndBytes) {
  const std::vector<const DisplayTextRecord*> english = DisplayTexts(EnglishBlock);
  for (const BlockCase& c : AllBlocks) {
    SCOPED_TRACE(c.block->name);
    std::vector<const DisplayTextRecord*> texts = DisplayTexts(*c.block);
    ASSERT_EQ(texts.size(), english.size());
    std::vector<const DisplayTextRecord*> theirs = english;
    texts.push_back(&(*c.block->serviceList)[0]);
    texts.push_back(&(*c.block->serviceList)[1]);
    theirs.push_back(&(*EnglishBlock.serviceList)[0]);
    theirs.push_back(&(*EnglishBlock.serviceList)[1]);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const DisplayTextRecord& t = *texts[i];
      const DisplayTextRecord& e = *theirs[i];
      SCOPED_TRACE("offset " + std::to_string(e.offset));
      EXPECT_EQ(t.offset, e.offset);
      EXPECT_EQ(t.length, e.length);
      const Shape ts = ShapeOf(t), es = ShapeOf(e);
      EXPECT_EQ(ts.end >= 0, es.end >= 0);
      EXPECT_EQ(ts.endByte, es.endByte);
      EXPECT_TRUE(ts.blanksAfterEnd);
      EXPECT_EQ(ts.marks, es.marks);
      if (es.end == 0) {
        EXPECT_EQ(ts.end, 0);  // a record that is only an end byte stays so
      }
    }
  }
}

TEST(LanguageSelfCheck, UpperCaseEnglishIsEnglishWithCapitalLetters) {
  auto upper = [](std::uint8_t b) {
    const int letter = b & 0x7F;
    return static_cast<std::uint8_t>(letter >= 'a' && letter <= 'z' ? b - 0x20 : b);
  };
  auto expectUpper = [&](const DisplayTextRecord& u, const DisplayTextRecord& e) {
    ASSERT_EQ(u.offset, e.offset);
    ASSERT_EQ(u.length, e.length);
    for (int i = 0; i < e.length; ++i)
      EXPECT_EQ(u.text[static_cast<std::size_t>(i)], upper(e.text[static_cast<std::size_t>(i)]))
          << "offset " << e.offset << " byte " << i;
  };
  const MainTextList& u = *UpperCaseEnglishBlock.mainList;
  const MainTextList& e = *EnglishBlock.mainList;
  const int n = ListLength(e.data(), MainListSlots);
  ASSERT_EQ(ListLength(u.data(), MainListSlots), n);
  for (int i = 0; i < SingleByteCount; ++i) {
    // one-byte values are not letters: 0x72 stays 0x72
    EXPECT_EQ(u[static_cast<std::size_t>(i)].text[0], e[static_cast<std::size_t>(i)].text[0]);
  }
  for (int i = SingleByteCount; i < n; ++i) expectUpper(u[static_cast<std::size_t>(i)], e[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 2; ++i)
    expectUpper((*UpperCaseEnglishBlock.serviceList)[static_cast<std::size_t>(i)],
                (*EnglishBlock.serviceList)[static_cast<std::size_t>(i)]);
  expectUpper(UpperCaseEnglishBlock.permanentOnText, EnglishBlock.permanentOnText);
  // The marked s of "Continuous" keeps its mark: 0xF3 becomes 0xD3.
  EXPECT_EQ(u[SingleByteCount + 3].offset, 0x0080);
  EXPECT_EQ(u[SingleByteCount + 3].text[9], 0xD3);

  // Hebrew pagers show exactly the upper-case records.
  EXPECT_EQ(HebrewBlock.mainList, UpperCaseEnglishBlock.mainList);
  EXPECT_EQ(HebrewBlock.serviceList, UpperCaseEnglishBlock.serviceList);
  expectUpper(HebrewBlock.permanentOnText, EnglishBlock.permanentOnText);
}

}  // namespace
}  // namespace image::testing
