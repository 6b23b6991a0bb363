#include "tools/companion/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/data_file.h"
#include "host/fresh_file.h"

namespace companion {
namespace {

using image::DataFileRecord;
using image::kRecordSize;

std::uint8_t* Bytes(DataFileRecord& r) { return reinterpret_cast<std::uint8_t*>(&r); }

std::string Hex4(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

// Reads exactly count bytes from the start of the file with plain calls (no disk-fault prompt to
// answer here); the reason of the call that failed, EIO for a file that came up short.
files::FileResult ReadStart(const std::string& path, std::uint8_t* bytes, std::size_t count) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return files::Failure(errno);
  int failure = 0;
  for (std::size_t got = 0; got < count && failure == 0;) {
    const ssize_t n = read(fd, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : EIO;
    } else {
      got += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  return failure == 0 ? files::FileResult{} : files::Failure(failure);
}

}  // namespace

std::string ReasonLine(files::FileResult result) {
  std::string text = files::ReasonText(result.reason);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool ReadConfigFile(const std::string& path, ConfigFile* file, std::string* error) {
  *file = ConfigFile{};
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    *error = ReasonLine(files::Failure(errno));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = ReasonLine(files::Failure(EISDIR));
    return false;
  }
  // A pipe or a device could hold the tool for ever.
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  DataFileRecord& r = file->record;
  if (size >= static_cast<std::size_t>(kRecordSize)) {
    if (const files::FileResult read = ReadStart(path, Bytes(r), kRecordSize); !read) {
      *error = ReasonLine(read);
      return false;
    }
    if (size > static_cast<std::size_t>(kRecordSize))
      file->findings.push_back({"length", std::to_string(size) + " bytes; only the first 8684 are the record"});
  } else if (image::OldLayoutLength(size)) {
    std::vector<std::uint8_t> bytes(image::OldLayoutBytes(size));
    if (const files::FileResult read = ReadStart(path, bytes.data(), bytes.size()); !read) {
      *error = ReasonLine(read);
      return false;
    }
    image::RecordFromOldLayout(bytes.data(), size, r);
    file->findings.push_back({"layout", "an older layout of " + std::to_string(size) +
                                            " bytes; a save writes the present one of 8684"});
  } else {
    *error = "not a .830 file: " + std::to_string(size) + (size == 1 ? " byte" : " bytes");
    return false;
  }
  if (std::memcmp(r.signature, "ZEL830", sizeof r.signature) != 0)
    file->findings.push_back({"signature", "not \"ZEL830\""});
  if (r.version != 1) file->findings.push_back({"version", std::to_string(r.version) + ", not 1"});
  if (image::RecordWord(r.length) != kRecordSize)
    file->findings.push_back({"length", "the record says " + std::to_string(image::RecordWord(r.length)) + ", not 8684"});
  const std::uint16_t sum = image::RecordSum(r);
  if (sum != image::RecordWord(r.checksum))
    file->findings.push_back(
        {"checksum", "stored " + Hex4(image::RecordWord(r.checksum)) + ", the record sums to " + Hex4(sum)});
  file->loadable = image::RecordValid(r);
  return true;
}

bool StageConfigFile(const std::string& path, DataFileRecord& r, std::string* temporary, std::string* error) {
  image::CompleteRecord(r);
  *temporary = path + ".tmp";
  // Plain calls: a full disk is an error to report here, not a fault to ask about.
  if (const int failure = host::WriteFreshFile(*temporary, &r, kRecordSize); failure != 0) {
    *error = *temporary + ": " + ReasonLine(files::Failure(failure));
    return false;
  }
  return true;
}

bool PlaceConfigFile(const std::string& temporary, const std::string& path, std::string* error) {
  if (const int failure = host::PutFileInPlace(temporary, path); failure != 0) {
    *error = path + ": " + ReasonLine(files::Failure(failure));
    return false;
  }
  return true;
}

bool WriteConfigFile(const std::string& path, DataFileRecord& r, std::string* error) {
  std::string temporary;
  return StageConfigFile(path, r, &temporary, error) && PlaceConfigFile(temporary, path, error);
}

}  // namespace companion
