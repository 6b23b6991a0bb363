#include "image/field_tables.h"

#include <bit>
#include <iterator>

#include "image/language_blocks.h"
#include "image/pager_image.h"

namespace image {

const char* const DecodeList[] = {"D", "T", "N", "A", nullptr};
const char* const DecodeWithServiceList[] = {"D", "T", "N", "A", "S", nullptr};
// The two empty texts keep "N" at 2 and "A" at 3, the same values as in DecodeList.
const char* const FirstDecodeList[] = {"", "", "N", "A", nullptr};
const char* const BeepList[] = {" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7",
                                " 8", " 9", "10", "11", "12", "13", "14", "15", nullptr};
const char* const NoYesList[] = {"No", "Yes", nullptr};
// The reverse order matters: a field with this list stores "Yes" as 0, whereas NoYesList stores it
// as 1.
const char* const YesNoList[] = {"Yes", "No", nullptr};
const char* const AlertList[] = {"None", "Visual Only", "", "Visual + Audio", nullptr};
// The gaps hold the positions of values without a name: "32 secs" is 1, "2 mins" is 4 and "5 mins"
// is 10.
const char* const TimeoutList[] = {"", "32 secs", "", "", "2 mins", "", "", "", "", "", "5 mins", nullptr};
const char* const ComparatorList[] = {"No", "", "", "", "2 mins", "", "", "", "", "5 mins", "", "", nullptr};
const char* const DeleteList[] = {"2 days", "7 days", nullptr};
const char* const OverrideList[] = {" ", "\xFB", nullptr};  // a blank or the check mark
const char* const MemoryList[] = {"1k", "7k", nullptr};
const char* const BaudList[] = {"512", "1200", nullptr};
const char* const RecoveryList[] = {"Disabled", "Enabled", nullptr};
const char* const PolarityList[] = {"Inverted", "Normal", nullptr};
const char* const DisplayList[] = {"On Demand", "Continuous", nullptr};
// Named values are multiples of three: " 90" is 3, "180" is 6 and "460" is 15.
const char* const LengthList[] = {"", "", "", " 90", "", "", "180", "", "", "270", "", "", "360", "", "", "460", nullptr};

// The sizes include the closing nullptr. A dropped or extra empty text would shift the values of
// all texts after it, and this catches it at build time.
static_assert(std::size(BeepList) == 17 && std::size(LengthList) == 17);
static_assert(std::size(TimeoutList) == 12 && std::size(ComparatorList) == 13);

// The row number is also the FieldTexts entry, and LanguageOption and PermanentOnOption name rows
// by number. Several rows share a byte with separate masks; byte 31, for example, holds VIBRATE,
// Out of Range, Info.Serv.Stamping, Silent Disable and Fast Data Recovery.
const FieldDescriptor OptionTable[OptionCount] = {
    // name                           values          highest offset bits
    {"VIBRATE",                       YesNoList,      2,      31,    0x10},
    {"BAUD",                          BaudList,       2,      28,    0x40},
    {"MEMORY",                        MemoryList,     2,      65,    0x40},
    {"DATA POLARITY",                 PolarityList,   2,      28,    0x80},
    {"2nd Address Silent Override",   OverrideList,   2,      6,     0x80},
    {"Out of Range",                  AlertList,      4,      31,    0xC0},
    {"Extended Alert",                NoYesList,      2,      29,    0x04},
    {"OOR Timeout",                   TimeoutList,    10,     29,    0xF0},
    {"Low Battery Warn",              AlertList,      4,      30,    0x0C},
    {"Time/Date Stamping",            NoYesList,      2,      30,    0x01},
    {"Call Comparator",               ComparatorList, 11,     30,    0xF0},
    {"Info.Serv.Stamping",            NoYesList,      2,      31,    0x08},
    {"Language Status",               LanguageList,   33,     221,   0xFF},
    {"Silent Disable",                NoYesList,      2,      31,    0x20},
    {"Data Detect",                   NoYesList,      2,      28,    0x10},
    {"Permanent On",                  NoYesList,      2,      14,    0x08},
    {"Fast Data Recovery",            RecoveryList,   2,      31,    0x01},
    {"Autoview Mode",                 NoYesList,      2,      29,    0x01},
    {"Display Type",                  DisplayList,    2,      14,    0x40},
    {"Auto Delete",                   DeleteList,     2,      29,    0x02},
    {"Test Mode",                     NoYesList,      2,      29,    0x08},
};

namespace {

// Decode type of RIC r, FC f: two bits of byte 16 + (r - 1).
constexpr FieldDescriptor Decode(int r, int f) {
  // RIC 3 FC 2 gives byte 18 with mask 0x30.
  return {" ", (r == 1 && f == 0) ? FirstDecodeList : DecodeList, 4,
          static_cast<std::uint16_t>(16 + (r - 1)), static_cast<std::uint8_t>(0x03 << (2 * f))};
}
// Beep type of RIC r, FC f: a nibble of byte 20 + 2 (r - 1) + f / 2, low for even f.
constexpr FieldDescriptor Beep(int r, int f) {
  // RIC 3 FC 2 gives byte 25 with mask 0x0F, and FC 3 the high nibble of the same byte.
  return {" ", BeepList, 16, static_cast<std::uint16_t>(20 + 2 * (r - 1) + f / 2),
          static_cast<std::uint8_t>(f % 2 == 0 ? 0x0F : 0xF0)};
}
// Services s = 0..11 have one bit each from bit 4 of byte `base` on.
constexpr std::uint16_t ServiceBitByte(int base, int s) { return static_cast<std::uint16_t>(base + (s + 4) / 8); }
// Services 0 to 3 take bits 4 to 7 of the base byte and 4 to 11 the whole next byte. In the
// InfoServicesPresent byte this leaves the low nibble free for the value StoreRicFunctionFields
// puts there.
constexpr std::uint8_t ServiceBit(int s) { return static_cast<std::uint8_t>(1 << ((s + 4) % 8)); }

constexpr FieldDescriptor MaxLength(int s) {
  return {" ", LengthList, 16, static_cast<std::uint16_t>(ServiceMaxLength + s), 0xFF};
}
constexpr FieldDescriptor Enable(int s) {
  return {" ", NoYesList, 2, ServiceBitByte(ServiceEnableByte, s), ServiceBit(s)};
}
// A flag has no texts, so ListEntry would give "" for it; it is read and written as a number.
constexpr FieldDescriptor Flag(int s) {
  return {" ", nullptr, 0, ServiceBitByte(InfoServicesPresent, s), ServiceBit(s)};
}

}  // namespace

// Eight entries per RIC, decode and beep in turn, so RIC 2 starts at entry 8. The loops in the RIC
// function load and store compute their indices from this order.
const FieldDescriptor RicFunctionTable[RicFunctionCount] = {
    Decode(1, 0), Beep(1, 0), Decode(1, 1), Beep(1, 1), Decode(1, 2), Beep(1, 2), Decode(1, 3), Beep(1, 3),
    Decode(2, 0), Beep(2, 0), Decode(2, 1), Beep(2, 1), Decode(2, 2), Beep(2, 2), Decode(2, 3), Beep(2, 3),
    Decode(3, 0), Beep(3, 0), Decode(3, 1), Beep(3, 1), Decode(3, 2), Beep(3, 2), Decode(3, 3), Beep(3, 3),
    Decode(4, 0), Beep(4, 0), Decode(4, 1), Beep(4, 1), Decode(4, 2), Beep(4, 2), Decode(4, 3), Beep(4, 3),
};

const FieldDescriptor ServiceTable[ServiceFieldCount] = {
    MaxLength(0), Enable(0), MaxLength(1),  Enable(1),  MaxLength(2),  Enable(2),
    MaxLength(3), Enable(3), MaxLength(4),  Enable(4),  MaxLength(5),  Enable(5),
    MaxLength(6), Enable(6), MaxLength(7),  Enable(7),  MaxLength(8),  Enable(8),
    MaxLength(9), Enable(9), MaxLength(10), Enable(10), MaxLength(11), Enable(11),
};

const FieldDescriptor ServiceFlagTable[ServiceFlagCount] = {
    Flag(0), Flag(1), Flag(2), Flag(3), Flag(4),  Flag(5),
    Flag(6), Flag(7), Flag(8), Flag(9), Flag(10), Flag(11),
};

// These check the offset formulas at the ends of the tables and where the service bits cross into
// the next byte, between services 3 and 4.
static_assert(Decode(4, 3).offset == 19 && Decode(4, 3).bits == 0xC0);
static_assert(Beep(4, 3).offset == 27 && Beep(4, 3).bits == 0xF0);
static_assert(Enable(0).offset == 992 && Enable(0).bits == 0x10);
static_assert(Enable(4).offset == 993 && Enable(4).bits == 0x01);
static_assert(Flag(11).offset == 995 && Flag(11).bits == 0x80);

namespace {
// Shifts the masked bits down by the mask's trailing zeros: byte 0xA4 with mask 0xF0 gives 10. An
// offset outside the image or an empty mask gives 0, which a caller cannot tell from a field
// holding 0.
int FieldIn(const std::uint8_t* bytes, int offset, std::uint8_t mask) {
  if (offset < 0 || offset >= kImageSize || mask == 0) return 0;
  return (bytes[offset] & mask) >> std::countr_zero(mask);
}
}  // namespace

int GetField(ImageSession& s, int offset, std::uint8_t mask) { return FieldIn(s.PagerImage, offset, mask); }

void SetField(ImageSession& s, int offset, std::uint8_t mask, int value) {
  if (offset < 0 || offset >= kImageSize || mask == 0) return;
  const unsigned shifted = static_cast<unsigned>(value) << std::countr_zero(mask);
  s.PagerImage[offset] = static_cast<std::uint8_t>((s.PagerImage[offset] & ~mask) | (mask & shifted));
}

int GetField(ImageSession& s, const FieldDescriptor& field) { return GetField(s, field.offset, field.bits); }
int GetField(const FieldDescriptor& field, const std::uint8_t* bytes) { return FieldIn(bytes, field.offset, field.bits); }
void SetField(ImageSession& s, const FieldDescriptor& field, int value) { SetField(s, field.offset, field.bits, value); }

// Walks up to the value rather than indexing at once, because the list's length is known only from
// its nullptr. For DecodeList, value 4 meets the nullptr at the end and value 5 is stopped in the
// loop; both give "". The result is never nullptr.
const char* ListEntry(ValueList list, int value) {
  if (list == nullptr || value < 0) return "";
  for (int i = 0; i < value; ++i)
    if (list[i] == nullptr) return "";
  return list[value] != nullptr ? list[value] : "";
}

const char* ValueText(const FieldDescriptor& field, int value) {
  if (value > field.highest) return "";
  return ListEntry(field.values, value);
}

}  // namespace image
