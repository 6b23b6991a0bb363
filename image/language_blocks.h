// The language blocks: for every pager language, the display texts that the pager shows, the
// language-dependent configuration bytes, the two default messages, and the PC characters that stand
// at the language-dependent positions of the pager character code.
//
// The blocks are constant data (one file per language, image/language_<name>.cpp). FinaliseImage
// writes the block of the image's LanguageCode into the image on every run; the options editor takes
// the default messages from it when the language changes; the character code takes the national
// characters from it.
#pragma once
#include "image/image_session.h"
#include <array>
#include <cstdint>
#include <string>

namespace image {

// ---- The language list --------------------------------------------------------------------------

// LanguageCode 0..32 have an entry in the language list; an empty name is never offered.
inline constexpr int LanguageListCount = 33;

// The value texts of LanguageCode 0..32 ("" where a code has no name), then a null pointer.
extern const char* const LanguageList[LanguageListCount + 1];

// The name of a language code: LanguageList[code] for 0..32, "" for any other value.
const char* LanguageName(int languageCode);

// ---- Records ------------------------------------------------------------------------------------

// Longest display text slot in any block.
inline constexpr int DisplayTextCapacity = 24;

// A text and the image offset it is written to. The bytes are pager code and are written byte for
// byte (0x0D ends a line, 0x03 ends a text, bit 7 marks the last character of a short item). An empty
// text writes one 0 byte: it is stored as length 1 with text[0] = 0. An offset of 0 ends a list.
struct DisplayTextRecord {
  std::uint16_t offset;
  std::uint8_t length;
  std::array<std::uint8_t, DisplayTextCapacity> text;
};

// Records 0..79 of a block form the main list: 21 one-byte values (records 0..20, one for each of
// SingleByteOffsets in that order), then the display texts, ended by the first record whose offset
// is 0. Records 80..82 are the information-service list (0x1F20, 0x1F30, end).
inline constexpr int MainListSlots = 80;
inline constexpr int ServiceListSlots = 3;
using MainTextList = std::array<DisplayTextRecord, MainListSlots>;
using ServiceTextList = std::array<DisplayTextRecord, ServiceListSlots>;

inline constexpr int SingleByteCount = 21;
inline constexpr std::uint16_t SingleByteOffsets[SingleByteCount] = {
    32, 34, 36, 38, 39, 40, 42, 44, 46, 60, 66, 68, 70, 71, 72, 73, 74, 75, 76, 77, 78};

// The seven bit presets a language puts on the configuration bytes (applied after the fixed ones),
// one mask/value pair for each of these offsets, in this order.
inline constexpr int LanguagePresetCount = 7;
inline constexpr std::uint16_t LanguagePresetOffsets[LanguagePresetCount] = {14, 41, 47, 50, 51, 54, 55};
struct LanguagePreset {
  std::uint8_t mask;
  std::uint8_t value;
};

inline constexpr int LanguageTableByteCount = 14;     // written to image offsets 1010..1023
inline constexpr int NationalCharacterCount = 13;     // one per national position of the pager code
inline constexpr std::uint16_t PermanentOnTextOffset = 0x00F0;

// A default message: 24 bytes, exactly as the block holds them (every block's are ASCII, so they
// read the same as PC characters and as pager code).
inline constexpr int DefaultMessageLength = 24;
using DefaultMessage = std::array<std::uint8_t, DefaultMessageLength>;

struct LanguageBlock {
  const char* name;                   // for diagnostics and tests ("French", "upper-case English")
  const MainTextList* mainList;
  const ServiceTextList* serviceList;
  DefaultMessage serialPortDefault;
  DefaultMessage switchOnDefault;
  std::array<std::uint8_t, LanguageTableByteCount> languageTableBytes;
  // PC characters: entries 0..12 belong to the national positions of the pager code in their order;
  // entry 13, a blank in every block, is shown only by the language-characters picker.
  std::array<std::uint8_t, NationalCharacterCount + 1> nationalCharacters;
  LanguagePreset presets[LanguagePresetCount];
  DisplayTextRecord permanentOnText;  // the alternative text for offset 0x00F0 (Permanent On)
};

// ---- The blocks ---------------------------------------------------------------------------------

// Block numbers 0..12 of the language table. The upper-case English block has no number: only
// DisplayTextBlockOf reaches it.
enum LanguageBlockNumber : int {
  EnglishBlockNumber,
  FrenchBlockNumber,
  GermanBlockNumber,
  DutchBlockNumber,
  PortugueseBlockNumber,
  ItalianBlockNumber,
  SpanishBlockNumber,
  TurkishBlockNumber,
  SwedishBlockNumber,
  CyrillicBlockNumber,
  NorwegianBlockNumber,
  HebrewBlockNumber,
  UsaBlockNumber,
  LanguageBlockCount
};

extern const LanguageBlock UpperCaseEnglishBlock;  // English with letters a-z upper-cased
extern const LanguageBlock EnglishBlock;
extern const LanguageBlock FrenchBlock;
extern const LanguageBlock GermanBlock;
extern const LanguageBlock DutchBlock;
extern const LanguageBlock PortugueseBlock;
extern const LanguageBlock ItalianBlock;
extern const LanguageBlock SpanishBlock;
extern const LanguageBlock TurkishBlock;
extern const LanguageBlock SwedishBlock;
extern const LanguageBlock CyrillicBlock;
extern const LanguageBlock NorwegianBlock;
extern const LanguageBlock HebrewBlock;
extern const LanguageBlock UsaBlock;

// Indexed by block number.
extern const LanguageBlock* const LanguageBlocks[LanguageBlockCount];

// ---- Lookups by language code (any int; codes without a block of their own get English) ----------

// The block number of a language code: 30 gives the Cyrillic block, 31 the Hebrew one.
int BlockNumberOfLanguage(int languageCode);

// Block B of a language code: the source of LanguageTableBytes, the presets, the default messages
// and the national characters.
const LanguageBlock& LanguageBlockOf(int languageCode);

// The block whose records (one-byte values, display texts, service texts, Permanent On text) are
// written for a language code: upper-case English for 30 and 31, otherwise LanguageBlockOf(code).
const LanguageBlock& DisplayTextBlockOf(int languageCode);

// The alternative Permanent On text of a language code (from DisplayTextBlockOf).
const DisplayTextRecord& PermanentOnTextOf(int languageCode);

// A default message as the options editor offers it: its bytes up to the first 0x03, 0x0D or 0,
// padded with blanks to 24 characters.
std::string DefaultMessageText(const DefaultMessage& message);

// ---- Writing into an image (8192 bytes) --------------------------------------------------------

// Writes one record's bytes from its offset.
void WriteDisplayText(std::uint8_t* image, const DisplayTextRecord& record);

// The language step of FinaliseImage: writes the main list of DisplayTextBlockOf(code) up to its end
// record, its two service texts (0x1F20, 0x1F30) when infoServicesPresent, and the 14
// LanguageTableBytes of LanguageBlockOf(code) to 1010..1023. Nothing else in the image changes.
void ApplyLanguageTexts(std::uint8_t* image, int languageCode, bool infoServicesPresent);
// The same on the PagerImage; FinaliseImage passes LanguageCode and ServicesPresent().
void ApplyLanguageTexts(ImageSession& s, int languageCode, bool infoServicesPresent);

}  // namespace image
