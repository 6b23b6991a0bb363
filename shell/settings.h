// The settings record kept in ZEL830.CFG and the national-character switch in force for the run.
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
// The name the file is written under before it takes its own.
inline constexpr const char* kSettingsTemporaryName = "ZEL830.CF$";
inline constexpr const char kSettingsHeader[15] = "ZEL830 Config:";
inline constexpr int kIntlCharsTest = 255;

// The record for the whole run. Before ReadSettings: all zero, IntlCharsMode 255.
extern SettingsRecord Settings;

// National characters in force for this run (from IntlCharsMode at start-up); read by the
// national-character support.
extern int IntlCharsOn;

// IntlCharsMode = 255, then the first 21 bytes of ZEL830.CFG from the current directory over the
// record: a missing file, or anything under the name that is no regular file, keeps the defaults;
// a shorter one leaves the whole record zero. Then
// SettingsChanged = 0. Nothing is reported; nothing is read while the critical-error flag is set.
void ReadSettings();
// Writes the header and the 21 bytes to ZEL830.CFG through ZEL830.CF$ (files::ReplaceWholeFile);
// on failure "Write error\n%s" with the reason.
void WriteSettings();

// Start-up values: the record all zero with IntlCharsMode 255, IntlCharsOn 0.
void ResetSettingsState();

}  // namespace shell
