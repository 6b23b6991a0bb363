// A configuration as named texts, the way the editors and the configuration sheet show it: options
// by their names and value texts, addresses, messages, the function codes with their titles and
// information services, the comments and the sales specification. Texts are UTF-8, through the
// code page of the configuration's language. The names are the ones the JSON export and the diff use.
#pragma once
#include <array>
#include <string>

#include "image/data_file_record.h"
#include "image/field_tables.h"
#include "image/image_session.h"

namespace image {

inline constexpr const char* kAddressNames[4] = {"1st Address", "2nd Address", "3rd Address", "4th Address"};
inline constexpr const char* kSwitchOnName = "Switch on Message";
inline constexpr const char* kSerialPortName = "Serial Port Message";
inline constexpr int kOverrideOption = 4;  // "2nd Address Silent Override": a blank or a check mark

struct FunctionTexts {
  std::string decode;     // "D", "T", "N", "A", or "S" for an information service
  std::string beep;       // "0".."15"
  std::string title;      // the receiver title, or the information title of a service
  std::string maxLength;  // services only: "90", "180", "270", "360", "460"
  std::string enable;     // services only: "No", "Yes"
  friend bool operator==(const FunctionTexts&, const FunctionTexts&) = default;
};

struct SalesTexts {
  std::string orderNumber, itemNumber, customerName, receiverFrequency, productNumber;
  std::array<std::string, 4> startAddresses, incrementFlags;
  std::string totalQuantity, dateRequired, comment;
  friend bool operator==(const SalesTexts&, const SalesTexts&) = default;
};

struct CommentTexts {
  std::string operatorName, date, fileReference;
  std::array<std::string, 5> lines;
  friend bool operator==(const CommentTexts&, const CommentTexts&) = default;
};

struct ConfigTexts {
  std::array<std::string, OptionCount> options;  // the override as "No" or "Yes"
  std::array<std::string, 4> addresses;                  // seven digits
  std::string switchOn, serialPort;
  std::string serialNumber;                              // the ten bytes at 230, non-digits as X
  bool servicesAvailable = false;                        // an 8 KB pager
  std::array<FunctionTexts, 16> functions;               // [4 (RIC - 1) + FC]
  CommentTexts comments;
  SalesTexts sales;
};

// Puts the record into the session as its working record, the rest of the image state as a new
// session has it (unedited, not the defaults, the texts and the mask clear), and selects its
// language.
void UseRecord(image::ImageSession& s, const image::DataFileRecord& record);
// The texts of the session's working record. The image is left as it was (the decoding normalises
// two bytes).
ConfigTexts DecodeConfig(image::ImageSession& s);
// The texts of a record, decoded in a session of their own.
ConfigTexts RecordTexts(const image::DataFileRecord& record);

// "RIC 2 Function Code 3".
std::string FunctionName(int index);

// Between record bytes (code page of the session's working record's language) and UTF-8.
std::string ToUtf8(const image::ImageSession& s, const std::string& bytes);
// false when a character has no byte in that code page; *bad is the character's place (from 0).
bool FromUtf8(const image::ImageSession& s, const std::string& text, std::string* bytes, std::size_t* bad);
// A NUL-terminated text field of the record as a string (never past its size).
std::string FieldString(const char* field, std::size_t size);

}  // namespace image
