// The one configuration record: the content of a .830 file and, in memory, the home of the working
// pager image, the sales specification and the printout comments. Every member is a byte array, so
// the struct has no padding and is written and read as it stands. Words are 16-bit little-endian.
// Its fixed fields, its checksum and the older layouts are made and checked here alone, for the
// program's file steps and the companion alike.
#pragma once
#include <cstddef>
#include <cstdint>

namespace image {

inline constexpr int kImageSize = 8192;
inline constexpr int kRecordSize = 8684;

// Carried with the record; no screen shows it. All fields are NUL-terminated texts.
struct SalesSpecification {
  char salesOrderNumber[11];
  char salesItemNumber[11];
  char customerName[21];
  char receiverFrequency[10];
  char productNumber[24];
  struct AddressEntry {
    char startAddress[8];   // 7 digits or blanks and a NUL
    char incrementFlag[8];  // "No" or "Yes" and a NUL, rest unused
  } addresses[4];
  char totalQuantity[6];
  char dateRequired[11];
  char comment[68];
};

// The engineer's comments of the configuration sheet.
struct PrintComments {
  char operatorName[21];
  char date[11];
  char fileReference[11];
  char comments[5][41];
};

struct DataFileRecord {
  char signature[7];        // "ZEL830" and a NUL, written by every save
  std::uint8_t reserved[6];
  std::uint8_t image[kImageSize];
  SalesSpecification salesSpecification;
  PrintComments printComments;
  std::uint8_t version;     // always 1
  std::uint8_t length[2];   // always 8684
  std::uint8_t checksum[2]; // of bytes 0..8681
};

static_assert(sizeof(SalesSpecification) == 226);
static_assert(offsetof(SalesSpecification, addresses) == 8282 - 8205);
static_assert(offsetof(SalesSpecification, comment) == 8363 - 8205);
static_assert(sizeof(PrintComments) == 248);
static_assert(offsetof(PrintComments, comments) == 8474 - 8431);
static_assert(offsetof(DataFileRecord, reserved) == 7);
static_assert(offsetof(DataFileRecord, image) == 13);
static_assert(offsetof(DataFileRecord, salesSpecification) == 8205);
static_assert(offsetof(DataFileRecord, printComments) == 8431);
static_assert(offsetof(DataFileRecord, version) == 8679);
static_assert(offsetof(DataFileRecord, length) == 8680);
static_assert(offsetof(DataFileRecord, checksum) == 8682);
static_assert(sizeof(DataFileRecord) == kRecordSize);


// Bytes 0..8681 are summed into the checksum.
inline constexpr std::size_t kChecksummedBytes = 8682;
// The two older layouts still read: 8611 bytes (159 bytes between the image and the comments that
// are no longer kept, no reserved bytes), and 8678 bytes (the present layout without the 6
// reserved bytes; a longer file that is still short of a record is read as it).
inline constexpr std::size_t kOldShortLength = 8611;
inline constexpr std::size_t kOldLongLength = 8678;

// The 16-bit checksum of the record's bytes ("abc" gives 0x00AB).
std::uint16_t FileChecksum(const std::uint8_t* bytes, std::size_t count);
// The checksum of the record as it stands (what its checksum field should hold).
std::uint16_t RecordSum(const DataFileRecord& record);
// A word field of the record.
std::uint16_t RecordWord(const std::uint8_t (&field)[2]);

// The fields every save writes: signature, version 1, length 8684, checksum.
void CompleteRecord(DataFileRecord& record);
// Whether a load takes the record: version 1, length 8684 and its checksum right.
bool RecordValid(const DataFileRecord& record);

// Whether a file of that many bytes is one of the older layouts.
bool OldLayoutLength(std::size_t size);
// The record an older layout's first bytes give (size is the file's length; at least the layout's
// bytes are there): its parts in their places, the rest zero, the length and checksum made up to
// date, the version as the file holds it. false, the record zeroed, when the size is no old layout.
bool RecordFromOldLayout(const std::uint8_t* bytes, std::size_t size, DataFileRecord& record);
// How many of a file's first bytes RecordFromOldLayout takes for that size (0 for no old layout).
std::size_t OldLayoutBytes(std::size_t size);

}  // namespace image
