// The settings record kept in ZEL830.CFG, the table of screen attributes every window takes its
// colours from, and the national-character switch in force for the run.
#pragma once
#include <cstddef>
#include <cstdint>

namespace shell {

// Stored byte for byte as ZEL830.CFG (21 bytes, no other framing).
struct SettingsRecord {
  char header[15];              // "ZEL830 Config:" and a NUL; rewritten on every save, never checked
  std::uint8_t ComPortIndex;    // 0-3: COM1-COM4, the port of the programming adaptor
  std::uint8_t MonoDisplay;     // 1: the monochrome attribute set
  std::uint8_t SettingsChanged; // 1 once a setting changed this run; the file is written at exit only then
  std::uint8_t BiosVideo;       // 1: output through the BIOS (kept for the file; no effect on Linux)
  std::uint8_t SnowCheck;       // 1: CGA snow elimination (kept for the file; no effect on Linux)
  std::uint8_t IntlCharsMode;   // national characters: 0 never, 1 always, 255 if the display can
};
static_assert(sizeof(SettingsRecord) == 21);
static_assert(offsetof(SettingsRecord, ComPortIndex) == 15);
static_assert(offsetof(SettingsRecord, SettingsChanged) == 17);
static_assert(offsetof(SettingsRecord, IntlCharsMode) == 20);

inline constexpr const char* kSettingsFileName = "ZEL830.CFG";
inline constexpr const char kSettingsHeader[15] = "ZEL830 Config:";
inline constexpr int kIntlCharsTest = 255;

// The record for the whole run. Before ReadSettings: all zero, IntlCharsMode 255.
extern SettingsRecord Settings;

// Number of screen attributes in ColourTable.
inline constexpr int kColourCount = 29;
// The attributes in force, by index (background high nibble, foreground low nibble):
//  0 screen clear before a shell   1 shadow (0: none)          2 backdrop border and lines
//  3 backdrop title                4 backdrop text, key lines   5 message/error border, "Error"
//  6 message/error text            7 "OK", error box text       8 welcome/editor/hex/comment border
//  9 hex headings                 10 text of those windows     11 form field
// 12 field being edited, pick rows 13 editor status texts      14 file-name/picker/progress border
// 15 their titles                 16 their text, file-name field 17 file-name field edited, picker bar
// 18 yes/no border                19 yes/no text               20 menu border
// 21 menu text and items          22 hot letters               23 unselectable items
// 24 selection bar                25 help border etc.          26 help text
// 27 cross-references             28 selected cross-reference
extern std::uint8_t ColourTable[kColourCount];
extern const std::uint8_t ColourSet[kColourCount];
extern const std::uint8_t MonochromeSet[kColourCount];

// National characters in force for this run (from IntlCharsMode at start-up); read by the
// national-character support.
extern int IntlCharsOn;

// IntlCharsMode = 255, then the first 21 bytes of ZEL830.CFG from the current directory over the
// record: a missing file keeps the defaults, a shorter one leaves the whole record zero. Then
// SettingsChanged = 0. Nothing is reported; nothing is read while the critical-error flag is set.
void ReadSettings();
// Writes the header and the 21 bytes to ZEL830.CFG; on failure "Write error\n%s" with the reason.
void WriteSettings();

// Start-up values: the record all zero with IntlCharsMode 255, the colour set in force,
// IntlCharsOn 0.
void ResetSettingsState();

}  // namespace shell
