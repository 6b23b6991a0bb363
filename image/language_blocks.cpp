// The language list, the language table (code to block), and writing a block into an image.
#include "image/language_blocks.h"

#include <cstring>

#include "image/character_code.h"
#include "image/pager_image.h"

namespace image {

static_assert(NationalCharacterCount == NationalCount);
// The language table bytes end exactly at image offset 1024, where the copy in ApplyLanguageTexts
// stops.
static_assert(LanguageTableBytes + LanguageTableByteCount == 1024);

namespace {

// One row per LanguageCode 0..32: its name in the list and the block it uses. Codes without a name
// use the English block. 30 and 31 are the Cyrillic and Hebrew pagers set to show the upper-case
// English texts.
struct LanguageTableRow {
  // Shown in the language list; "" for a code without a name, never nullptr.
  const char* name;
  // Index into LanguageBlocks.
  LanguageBlockNumber block;
};

// The row position is the language code stored in the image, so rows may not be moved or removed;
// the numbers in the margin are only comments.
constexpr LanguageTableRow kLanguageTable[LanguageListCount] = {
    /*  0 */ {"English", EnglishBlockNumber},
    /*  1 */ {"", EnglishBlockNumber},
    /*  2 */ {"French", FrenchBlockNumber},
    /*  3 */ {"", EnglishBlockNumber},
    /*  4 */ {"German", GermanBlockNumber},
    /*  5 */ {"", EnglishBlockNumber},
    /*  6 */ {"Dutch", DutchBlockNumber},
    /*  7 */ {"", EnglishBlockNumber},
    /*  8 */ {"Portuguese", PortugueseBlockNumber},
    /*  9 */ {"", EnglishBlockNumber},
    /* 10 */ {"Italian", ItalianBlockNumber},
    /* 11 */ {"", EnglishBlockNumber},
    /* 12 */ {"Spanish", SpanishBlockNumber},
    /* 13 */ {"", EnglishBlockNumber},
    /* 14 */ {"", EnglishBlockNumber},
    /* 15 */ {"", EnglishBlockNumber},
    /* 16 */ {"Turkish", TurkishBlockNumber},
    /* 17 */ {"Swedish", SwedishBlockNumber},
    /* 18 */ {"CYRILLIC", CyrillicBlockNumber},
    /* 19 */ {"", EnglishBlockNumber},
    /* 20 */ {"Norwegian", NorwegianBlockNumber},
    /* 21 */ {"", EnglishBlockNumber},
    /* 22 */ {"HEBREW", HebrewBlockNumber},
    /* 23 */ {"", EnglishBlockNumber},
    /* 24 */ {"", EnglishBlockNumber},
    /* 25 */ {"", EnglishBlockNumber},
    /* 26 */ {"", EnglishBlockNumber},
    /* 27 */ {"", EnglishBlockNumber},
    /* 28 */ {"", EnglishBlockNumber},
    /* 29 */ {"", EnglishBlockNumber},
    /* 30 */ {"CYRILLIC (UCE)", CyrillicBlockNumber},
    /* 31 */ {"HEBREW   (UCE)", HebrewBlockNumber},
    /* 32 */ {"USA", UsaBlockNumber},
};

// A missing row would be zero-filled; every row names itself, even if only with "".
static_assert([] {
  for (const LanguageTableRow& row : kLanguageTable)
    if (row.name == nullptr) return false;
  return true;
}());

constexpr bool ShowsUpperCaseEnglish(int languageCode) { return languageCode == 30 || languageCode == 31; }

// Stops at the first record with offset 0 or after `slots` records, so a completely filled list
// needs no end record. This is why PagerText refuses offset 0 for a real text.
void WriteList(std::uint8_t* image, const DisplayTextRecord* records, int slots) {
  for (int i = 0; i < slots && records[i].offset != 0; ++i) WriteDisplayText(image, records[i]);
}

}  // namespace

// The names again as a plain list closed by nullptr, the form ListEntry needs for the Language
// Status option. Position equals language code, as in the table.
const char* const LanguageList[LanguageListCount + 1] = {
    kLanguageTable[0].name,  kLanguageTable[1].name,  kLanguageTable[2].name,  kLanguageTable[3].name,
    kLanguageTable[4].name,  kLanguageTable[5].name,  kLanguageTable[6].name,  kLanguageTable[7].name,
    kLanguageTable[8].name,  kLanguageTable[9].name,  kLanguageTable[10].name, kLanguageTable[11].name,
    kLanguageTable[12].name, kLanguageTable[13].name, kLanguageTable[14].name, kLanguageTable[15].name,
    kLanguageTable[16].name, kLanguageTable[17].name, kLanguageTable[18].name, kLanguageTable[19].name,
    kLanguageTable[20].name, kLanguageTable[21].name, kLanguageTable[22].name, kLanguageTable[23].name,
    kLanguageTable[24].name, kLanguageTable[25].name, kLanguageTable[26].name, kLanguageTable[27].name,
    kLanguageTable[28].name, kLanguageTable[29].name, kLanguageTable[30].name, kLanguageTable[31].name,
    kLanguageTable[32].name, nullptr};

// The order has to follow the LanguageBlockNumber values, as LanguageBlockOf indexes with them
// directly. UpperCaseEnglishBlock is not in here; DisplayTextBlockOf picks it by language code.
const LanguageBlock* const LanguageBlocks[LanguageBlockCount] = {
    &EnglishBlock,   &FrenchBlock,   &GermanBlock,    &DutchBlock,    &PortugueseBlock,
    &ItalianBlock,   &SpanishBlock,  &TurkishBlock,   &SwedishBlock,  &CyrillicBlock,
    &NorwegianBlock, &HebrewBlock,   &UsaBlock};

const char* LanguageName(int languageCode) {
  if (languageCode < 0 || languageCode >= LanguageListCount) return "";
  return kLanguageTable[languageCode].name;
}

// A code outside 0 to 32 falls back to the English block, so LanguageBlockOf can index without a
// check of its own.
int BlockNumberOfLanguage(int languageCode) {
  if (languageCode < 0 || languageCode >= LanguageListCount) return EnglishBlockNumber;
  return kLanguageTable[languageCode].block;
}

const LanguageBlock& LanguageBlockOf(int languageCode) {
  return *LanguageBlocks[BlockNumberOfLanguage(languageCode)];
}

// Codes 30 and 31 take their display texts from the upper-case English block, while
// LanguageBlockOf still gives the Cyrillic or Hebrew block for them.
const LanguageBlock& DisplayTextBlockOf(int languageCode) {
  return ShowsUpperCaseEnglish(languageCode) ? UpperCaseEnglishBlock : LanguageBlockOf(languageCode);
}

const DisplayTextRecord& PermanentOnTextOf(int languageCode) {
  return DisplayTextBlockOf(languageCode).permanentOnText;
}

// The result always has DefaultMessageLength characters. The text ends at the first end byte or 0
// and blanks fill the rest: "HELLO" followed by EndOfText gives 5 letters and 19 blanks.
std::string DefaultMessageText(const DefaultMessage& message) {
  std::string text;
  for (std::uint8_t byte : message) {
    if (byte == EndOfText || byte == EndOfLine || byte == 0) break;
    text += static_cast<char>(byte);
  }
  text.resize(DefaultMessageLength, ' ');
  return text;
}

void WriteDisplayText(std::uint8_t* image, const DisplayTextRecord& record) {
  if (record.offset + record.length > kImageSize) return;  // every block's records lie inside
  // Copies only the record's own slot length, already padded with blanks, so the whole previous
  // text in that slot is replaced.
  std::memcpy(image + record.offset, record.text.data(), record.length);
}

// The buffer must hold a full image of kImageSize bytes, as that is the limit WriteDisplayText
// checks against.
void ApplyLanguageTexts(std::uint8_t* image, int languageCode, bool infoServicesPresent) {
  const LanguageBlock& texts = DisplayTextBlockOf(languageCode);
  WriteList(image, texts.mainList->data(), MainListSlots);
  // Without information services the places of the service texts keep what they held.
  if (infoServicesPresent) WriteList(image, texts.serviceList->data(), ServiceListSlots);
  // Looked up separately from the texts: for code 30 the display texts are upper-case English, but
  // the language table bytes come from the Cyrillic block.
  const LanguageBlock& block = LanguageBlockOf(languageCode);
  std::memcpy(image + LanguageTableBytes, block.languageTableBytes.data(), LanguageTableByteCount);
}

void ApplyLanguageTexts(ImageSession& s, int languageCode, bool infoServicesPresent) {
  ApplyLanguageTexts(s.PagerImage, languageCode, infoServicesPresent);
}

}  // namespace image
