// EEPROM images on disk for the simulator: a configuration record (.830, 8684 bytes, image at
// offset 13) or a raw 8192-byte image.
#pragma once
#include <string>
#include <vector>

#include "sim/adaptor.h"

namespace sim {

inline constexpr int kRecordSize = 8684;
inline constexpr int kRecordImageOffset = 13;
inline constexpr int kRecordVersionOffset = 8679;
inline constexpr int kRecordLengthOffset = 8680;
inline constexpr int kRecordChecksumOffset = 8682;

struct PagerFile {
  Eeprom eeprom{};
  std::vector<std::uint8_t> record;  // the whole record when one was loaded, else empty
};

// Loads either format. Returns 1, or 0 with *error set (unreadable file, other length).
int LoadPagerFile(const std::string& path, PagerFile* file, std::string* error);

// Saves the EEPROM: as a record when one was loaded (its other blocks kept) or when the name ends
// in ".830", else as a raw image. Writes a temporary file beside it and renames it into place.
// Returns 1, or 0 with *error set.
int SavePagerFile(const std::string& path, const PagerFile& file, std::string* error);

// Where a pager of a series is saved: path with "-" and its serial number put in before the file
// name's extension ("out.830" -> "out-0012345679.830"), or at its end when the name has none.
std::string SeriesSavePath(const std::string& path, const std::string& serial);

// The record checksum of bytes [0, n): shift left within 16 bits, add into the low byte,
// XOR 0xA097 when bit 15 was set.
std::uint16_t RecordChecksum(const std::uint8_t* bytes, int n);

}  // namespace sim
