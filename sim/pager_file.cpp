/*
 * Reads a pager's memory from disk and writes it back, telling the two formats apart by exact file
 * size. Loading keeps the whole record beside the image, so that a later save replaces only the
 * image and the checksum. A failed load leaves the caller's PagerFile untouched.
 */
#include "sim/pager_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/fresh_file.h"

namespace sim {
namespace {

bool EndsWith830(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return tail == ".830";
}

// Stores the low byte first: 8684 (0x21EC) becomes EC 21.
void PutWord(std::vector<std::uint8_t>& r, int at, unsigned value) {
  r[at] = static_cast<std::uint8_t>(value & 0xFF);
  r[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::uint16_t RecordChecksum(const std::uint8_t* bytes, int n) {
  unsigned r = 0;
  for (int i = 0; i < n; ++i) {
    const bool high = (r & 0x8000) != 0;
    r = (r << 1) & 0xFFFF;
    // The carry out of the low byte is dropped: bytes FF 02 give 0x0100, not 0x0200.
    r = (r & 0xFF00) | ((r + bytes[i]) & 0xFF);
    if (high) r ^= 0xA097;
  }
  return static_cast<std::uint16_t>(r);
}

int LoadPagerFile(const std::string& path, PagerFile* file, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = path + ": " + std::strerror(errno);
    return 0;
  }
  // The one spare byte makes a file longer than a record read as 8685 bytes, so it matches neither
  // size.
  std::vector<std::uint8_t> data(kRecordSize + 1);
  const std::size_t n = std::fread(data.data(), 1, data.size(), f);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    *error = path + ": read error";
    return 0;
  }
  if (n == kRecordSize) {
    data.resize(kRecordSize);
    std::memcpy(file->eeprom.data(), data.data() + kRecordImageOffset, kEepromSize);
    file->record = std::move(data);
    return 1;
  }
  if (n == kEepromSize) {
    std::memcpy(file->eeprom.data(), data.data(), kEepromSize);
    // An empty record marks a raw image; one left from an earlier load would turn the next save
    // into a record.
    file->record.clear();
    return 1;
  }
  *error = path + ": neither an 8684-byte configuration record nor an 8192-byte image";
  return 0;
}

std::string SeriesSavePath(const std::string& path, const std::string& serial) {
  const std::size_t name = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  const std::size_t dot = path.rfind('.');
  // A dot in a directory name or at the start of the file name begins no extension: "a.b/out" gets
  // the serial at its end.
  const std::size_t at = dot != std::string::npos && dot > name ? dot : path.size();
  return path.substr(0, at) + "-" + serial + path.substr(at);
}

int SavePagerFile(const std::string& path, const PagerFile& file, std::string* error) {
  std::vector<std::uint8_t> out;
  if (!file.record.empty() || EndsWith830(path)) {
    out = file.record;
    if (out.size() != kRecordSize) {
      out.assign(kRecordSize, 0);
      // Seven bytes, so the terminating zero is copied too.
      std::memcpy(out.data(), "ZEL830", 7);
      out[kRecordVersionOffset] = 1;
      PutWord(out, kRecordLengthOffset, kRecordSize);
    }
    std::memcpy(out.data() + kRecordImageOffset, file.eeprom.data(), kEepromSize);
    // Must come last, as the sum covers every byte before its own two, the image included.
    PutWord(out, kRecordChecksumOffset, RecordChecksum(out.data(), kRecordChecksumOffset));
  } else {
    out.assign(file.eeprom.begin(), file.eeprom.end());
  }
  // Never through whatever stands at the temporary name: a link there is not followed and a FIFO
  // does not hold the simulator in open() past its stop signal.
  const std::string temp = path + ".tmp";
  if (const int failure = host::WriteFreshFile(temp, out.data(), out.size()); failure != 0) {
    *error = temp + ": " + std::strerror(failure);
    return 0;
  }
  if (const int failure = host::PutFileInPlace(temp, path); failure != 0) {
    *error = path + ": " + std::strerror(failure);
    return 0;
  }
  return 1;
}

}  // namespace sim
