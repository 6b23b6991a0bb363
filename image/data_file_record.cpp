/*
 * Fills in and checks a record's fixed fields, and moves files of two older layouts into the
 * present one. The checksum covers the bytes before it, including version and length, so both
 * writers here compute it last.
 */
#include "image/data_file_record.h"

#include <cstring>


namespace image {
namespace {

constexpr std::size_t kHeadBytes = 7;        // the signature
constexpr std::size_t kOldSkipped = 159;     // between the image and the comments, 8611 layout
constexpr std::size_t kOldTailBytes = 253;   // the comments, version, length and checksum
constexpr std::size_t kOldBodyBytes = 8671;  // from the image to the end, 8678 layout
// The old tail ends where the record ends, so one copy brings comments, version, length and
// checksum together.
static_assert(offsetof(DataFileRecord, printComments) + kOldTailBytes == kRecordSize);
static_assert(offsetof(DataFileRecord, image) + kOldBodyBytes == kRecordSize);
static_assert(kHeadBytes + kImageSize + kOldSkipped + kOldTailBytes == kOldShortLength);
static_assert(kHeadBytes + kOldBodyBytes == kOldLongLength);

std::uint8_t* Bytes(DataFileRecord& r) { return reinterpret_cast<std::uint8_t*>(&r); }
const std::uint8_t* Bytes(const DataFileRecord& r) { return reinterpret_cast<const std::uint8_t*>(&r); }

// Low byte first: 8684 is 0x21EC and is stored as EC 21.
void PutWord(std::uint8_t (&field)[2], std::uint16_t value) {
  field[0] = static_cast<std::uint8_t>(value & 0xFF);
  field[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint16_t FileChecksum(const std::uint8_t* bytes, std::size_t count) {
  unsigned r = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The top bit is kept before the shift loses it; it decides whether 0xA097 is mixed in.
    const bool top = (r & 0x8000) != 0;
    r = (r << 1) & 0xFFFF;
    // The byte is added to the low half only and its carry dropped: for "ab", 0xC2 + 0x62 = 0x124
    // leaves 0x24.
    r = (r & 0xFF00) | ((r + bytes[i]) & 0xFF);
    if (top) r ^= 0xA097;
  }
  return static_cast<std::uint16_t>(r);
}

std::uint16_t RecordSum(const DataFileRecord& r) { return FileChecksum(Bytes(r), kChecksummedBytes); }

std::uint16_t RecordWord(const std::uint8_t (&field)[2]) { return static_cast<std::uint16_t>(field[0] | (field[1] << 8)); }

void CompleteRecord(DataFileRecord& r) {
  std::memcpy(r.signature, "ZEL830", sizeof r.signature);
  r.version = 1;
  PutWord(r.length, static_cast<std::uint16_t>(kRecordSize));
  PutWord(r.checksum, RecordSum(r));
}

bool RecordValid(const DataFileRecord& r) {
  return r.version == 1 && RecordSum(r) == RecordWord(r.checksum) && RecordWord(r.length) == kRecordSize;
}

bool OldLayoutLength(std::size_t size) { return OldLayoutBytes(size) != 0; }

std::size_t OldLayoutBytes(std::size_t size) {
  if (size == kOldShortLength) return kOldShortLength;
  // Sizes 8678 to 8683 count as the long layout, and bytes past 8678 are ignored.
  if (size >= kOldLongLength && size < static_cast<std::size_t>(kRecordSize)) return kOldLongLength;
  return 0;
}

bool RecordFromOldLayout(const std::uint8_t* bytes, std::size_t size, DataFileRecord& r) {
  // Cleared before the size is judged, so bytes must not point into r.
  r = DataFileRecord{};
  const std::size_t layout = OldLayoutBytes(size);
  if (layout == 0) return false;
  std::memcpy(r.signature, bytes, kHeadBytes);
  if (layout == kOldShortLength) {
    // The short layout brings no sales specification, so that part stays zero, as do the reserved
    // bytes.
    std::memcpy(r.image, bytes + kHeadBytes, kImageSize);
    std::memcpy(Bytes(r) + offsetof(DataFileRecord, printComments), bytes + kHeadBytes + kImageSize + kOldSkipped,
                kOldTailBytes);
  } else {
    std::memcpy(Bytes(r) + offsetof(DataFileRecord, image), bytes + kHeadBytes, kOldBodyBytes);
  }
  // The copied length and checksum belong to the old layout and are replaced. The version is kept,
  // so RecordValid still refuses a converted record whose version is not 1.
  PutWord(r.length, static_cast<std::uint16_t>(kRecordSize));
  PutWord(r.checksum, RecordSum(r));
  return true;
}

}  // namespace image
