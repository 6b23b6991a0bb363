/*
 * Reads a configuration record from disk and lists what is unusual about it, and writes one back.
 * Reading keeps two outcomes apart: no usable record, told in *error, and a record that was read
 * but has findings. The checks after the read do not depend on each other, so one file can collect
 * several findings.
 */
#include "tools/companion/config_file.h"

#include <cstdio>
#include <cstring>

#include "files/data_file.h"
#include "tools/companion/config_backup.h"

namespace companion {
namespace {

using image::DataFileRecord;
using image::kRecordSize;

std::string Hex4(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

}  // namespace

std::string ReasonLine(files::FileResult result) {
  std::string text = files::ReasonText(result.reason);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The result is reset first, so a ConfigFile used before for another path carries no old findings
// or loadable flag over.
bool ReadConfigFile(const std::string& path, ConfigFile* file, std::string* error) {
  *file = ConfigFile{};
  DataFileRecord& r = file->record;
  std::size_t size = 0;
  // Plain calls: a fault is a reason to tell here, not a question to ask.
  if (const files::FileResult read = files::ReadRecordFile(path, r, &size); !read) {
    *error = read.reason == files::kNotValidFile && size < static_cast<std::size_t>(kRecordSize)
                 ? "not a .830 file: " + std::to_string(size) + (size == 1 ? " byte" : " bytes")
                 : ReasonLine(read);
    return false;
  }
  if (size > static_cast<std::size_t>(kRecordSize))
    file->findings.push_back({"length", std::to_string(size) + " bytes; only the first 8684 are the record"});
  // A shorter file gets this far only when ReadRecordFile accepted its size; one refused as not
  // valid was told above with its byte count.
  if (size < static_cast<std::size_t>(kRecordSize))
    file->findings.push_back({"layout", "an older layout of " + std::to_string(size) +
                                            " bytes; a save writes the present one of 8684"});
  if (std::memcmp(r.signature, "ZEL830", sizeof r.signature) != 0)
    file->findings.push_back({"signature", "not \"ZEL830\""});
  if (r.version != 1) file->findings.push_back({"version", std::to_string(r.version) + ", not 1"});
  if (image::RecordWord(r.length) != kRecordSize)
    file->findings.push_back({"length", "the record says " + std::to_string(image::RecordWord(r.length)) + ", not 8684"});
  const std::uint16_t sum = image::RecordSum(r);
  if (sum != image::RecordWord(r.checksum))
    file->findings.push_back(
        {"checksum", "stored " + Hex4(image::RecordWord(r.checksum)) + ", the record sums to " + Hex4(sum)});
  // Decided by RecordValid and not by the findings, so a file with a finding, such as surplus
  // bytes after the record, can still be loadable.
  file->loadable = image::RecordValid(r);
  return true;
}

bool WriteConfigFile(const std::string& path, DataFileRecord& r, std::string* error) {
  return ReplaceConfigFile(path, r, error, false);
}

}  // namespace companion
