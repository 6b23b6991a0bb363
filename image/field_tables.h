// The editable bit fields of the image, described by table: which byte and bits hold a field, and
// the value texts the editors and the printout show for it.
#pragma once
#include "image/image_session.h"
#include <cstdint>

namespace image {

// Value texts are indexed by the field value; a list ends with nullptr, and an empty text means
// the value has no name.
using ValueList = const char* const*;

struct FieldDescriptor {
  const char* name;     // as shown on screen and printed; " " for fields without a name
  ValueList values;     // nullptr for fields without value texts
  std::int16_t highest; // the highest value the options editor looks up a text for
  std::uint16_t offset; // image offset of the byte that holds the field
  std::uint8_t bits;    // the field's bits within that byte
};

extern const char* const DecodeList[];
extern const char* const DecodeWithServiceList[];  // the RIC editor's toggle only
extern const char* const FirstDecodeList[];        // RIC 1 FC 0 cannot be "D" or "T"
extern const char* const BeepList[];
extern const char* const NoYesList[];
extern const char* const YesNoList[];
extern const char* const AlertList[];
extern const char* const TimeoutList[];
extern const char* const ComparatorList[];
extern const char* const DeleteList[];
extern const char* const OverrideList[];
extern const char* const MemoryList[];
extern const char* const BaudList[];
extern const char* const RecoveryList[];
extern const char* const PolarityList[];
extern const char* const DisplayList[];
extern const char* const LengthList[];

inline constexpr int OptionCount = 21;
inline constexpr int HardwareOptionCount = 4;  // VIBRATE, BAUD, MEMORY, DATA POLARITY come first
inline constexpr int RicFunctionCount = 32;
inline constexpr int ServiceFieldCount = 24;
inline constexpr int ServiceFlagCount = 12;

extern const FieldDescriptor OptionTable[OptionCount];
// Entry 2k the decode type, 2k + 1 the beep type of k = 4 (RIC - 1) + FC.
extern const FieldDescriptor RicFunctionTable[RicFunctionCount];
// Entry 2s the maximum length, 2s + 1 the enable flag of service s = 4 (RIC - 2) + FC.
extern const FieldDescriptor ServiceTable[ServiceFieldCount];
extern const FieldDescriptor ServiceFlagTable[ServiceFlagCount];

// Option indices that other modules name.
inline constexpr int LanguageOption = 12;
inline constexpr int PermanentOnOption = 15;

int GetField(ImageSession& s, int offset, std::uint8_t mask);
void SetField(ImageSession& s, int offset, std::uint8_t mask, int value);
int GetField(ImageSession& s, const FieldDescriptor& field);
// The field's value in another copy of the image's bytes (the ReadBuffer holding a pager's).
int GetField(const FieldDescriptor& field, const std::uint8_t* bytes);
void SetField(ImageSession& s, const FieldDescriptor& field, int value);

// Entry `value` of the list, or "" past its end, for a negative value or without a list.
const char* ListEntry(ValueList list, int value);
// The value text, "" when the value is above `highest` or has no text.
const char* ValueText(const FieldDescriptor& field, int value);

}  // namespace image
