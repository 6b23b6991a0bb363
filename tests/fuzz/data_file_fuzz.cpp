// The .830 loader over files of every accepted length (8611, 8678 to 8684 and longer) and lengths
// around them. A file that loads passes the version, checksum and length rules and its image,
// comments and sales block are the file's own bytes by its layout; a valid file is never refused;
// a refused file leaves the working data as it was and says why. And the companion's export of a
// loaded record, imported unchanged, gives back what a save of that record writes, byte for byte;
// the printed sheet of it leaves it as it was.
//
// Input: byte 0 picks the length (an accepted one, a little over or under it, or the input's
// own), byte 1 bit 0 asks for the file to be made valid for its layout; the rest is the content,
// repeated to the length.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "files/file_session.h"
#include "files/printout_sheet.h"
#include "fuzz_support.h"
#include "image/data_file_record.h"
#include "image/pager_image.h"
#include "tests/common/fixed_year.h"
#include "tools/companion/config_json.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kRecord = 8684;
constexpr std::size_t kShortOld = 8611;
constexpr std::size_t kLengths[] = {8611, 8678, 8679, 8680, 8681, 8682, 8683, 8684};

std::size_t PickLength(std::uint8_t pick, std::size_t own) {
  const std::size_t base = kLengths[pick % 8];
  const std::size_t off = 1 + (pick >> 5) % 4;
  switch ((pick >> 3) & 3) {
    case 0:
      return base;
    case 1:
      return base + off;
    case 2:
      return base - off;
    default:
      return own;
  }
}

void PutWord(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
unsigned Word(const std::uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }

// Where the version byte of each layout is in the file; npos for a length no layout has.
std::size_t VersionAt(std::size_t length) {
  if (length >= kRecord) return 8679;
  if (length == kShortOld) return 8606;
  if (length >= 8678) return 8673;
  return SIZE_MAX;
}

void MakeValid(Bytes& file) {
  const std::size_t at = VersionAt(file.size());
  if (at == SIZE_MAX) return;
  file[at] = 1;
  if (file.size() >= kRecord) {
    PutWord(file, 8680, kRecord);
    PutWord(file, 8682, files::FileChecksum(file.data(), 8682));
  }
}

bool Same(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }
bool AllZero(const std::uint8_t* a, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScratchDirectory();
  if (size < 2) return 0;
  const std::size_t length = PickLength(data[0], size - 2);
  if (length > 4 * kRecord) return 0;
  const bool makeValid = (data[1] & 1) != 0;
  Bytes file(length, 0);
  if (size > 2)
    for (std::size_t i = 0; i < length; ++i) file[i] = data[2 + i % (size - 2)];
  if (makeValid) MakeValid(file);
  {
    std::ofstream out("F.830", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  // Each input on a session of its own, in the fixed program year.
  files::FileSession s;
  s.Year = test_common::FixedYear;
  image::DataFileRecord& record = s.Record;
  auto* rec = reinterpret_cast<std::uint8_t*>(&record);
  std::memset(rec, 0xA5, kRecord);
  const Bytes before(rec, rec + kRecord);

  const files::FileResult loaded = files::LoadDataFile(s, "F");
  const bool valid = VersionAt(length) != SIZE_MAX && file[VersionAt(length)] == 1 &&
                     (length < kRecord || (Word(&file[8680]) == kRecord &&
                                           Word(&file[8682]) == files::FileChecksum(file.data(), 8682)));
  FUZZ_CHECK(loaded.Ok() == valid);
  if (!loaded) {
    FUZZ_CHECK(loaded.reason == files::kNotValidFile);
    FUZZ_CHECK(Same(rec, before.data(), kRecord));
    return 0;
  }
  // The rules every loaded record passes.
  FUZZ_CHECK(record.version == 1);
  FUZZ_CHECK(Word(record.length) == kRecord);
  FUZZ_CHECK(Word(record.checksum) == files::FileChecksum(rec, 8682));
  // And the bytes are the file's by its layout.
  if (length >= kRecord) {
    FUZZ_CHECK(Same(rec, file.data(), kRecord));
  } else if (length == kShortOld) {
    FUZZ_CHECK(Same(rec, file.data(), 7));
    FUZZ_CHECK(AllZero(rec + 7, 6));
    FUZZ_CHECK(Same(rec + 13, file.data() + 7, 8192));
    FUZZ_CHECK(AllZero(rec + 8205, 226));
    FUZZ_CHECK(Same(rec + 8431, file.data() + 8358, 249));
  } else {
    FUZZ_CHECK(Same(rec, file.data(), 7));
    FUZZ_CHECK(AllZero(rec + 7, 6));
    FUZZ_CHECK(Same(rec + 13, file.data() + 7, 8667));
  }

  // Printing the sheet of any loaded record reads it and changes none of it.
  const Bytes loadedBytes(rec, rec + kRecord);
  files::SheetText(s);
  FUZZ_CHECK(Same(rec, loadedBytes.data(), kRecord));

  image::DataFileRecord saved = record;
  image::CompleteRecord(saved);
  const std::string document = companion::ExportConfig(s);
  image::DataFileRecord back{};
  std::vector<std::string> problems;
  const bool imported = companion::ImportConfig(s, document, &back, &problems);
  if (!imported) std::fprintf(stderr, "import refused its own export: %s\n", problems.empty() ? "" : problems[0].c_str());
  FUZZ_CHECK(imported);
  image::CompleteRecord(back);
  FUZZ_CHECK(std::memcmp(&back, &saved, kRecord) == 0);
  return 0;
}
