// The image half of one pager link's session: the configuration record with the working image,
// the image's companion buffers and flags, the editors' texts, and the person the session talks
// to. The file steps' and the link's sessions build on it (files/file_session.h,
// link/session.h); every operation of the image takes the session it works on.
#pragma once
#include <cstdint>

#include "image/data_file_record.h"
#include "image/person.h"

namespace image {

using ImageBytes = std::uint8_t[kImageSize];

inline constexpr int FieldTextCount = 64;
inline constexpr int FieldTextSize = 16;      // 15 characters and the terminator
inline constexpr int ServicesMarkEntry = 32;  // an empty text whose second byte is the mark
inline constexpr int ServiceTextsEntry = 33;  // 33 + 2s maximum length, 34 + 2s enable
inline constexpr int TitleTextSize = 40;
inline constexpr int MessageTextSize = 25;
inline constexpr int SerialNumberTextSize = 14;

// Buffers one spare byte beyond the image (TransferMask, ReadBuffer).
inline constexpr int kTransferBufferSize = kImageSize + 1;

// The calendar year ProgramYear is taken from; nullptr is the system date.
using YearSource = int (*)();

struct ImageSession {
  // A new session: the whole record zero, the buffers allocated and clear (null where memory ran
  // out; the program's start-up allocates them again and says so), the flags as at start, the
  // texts empty, the quiet person.
  ImageSession();
  ~ImageSession();
  ImageSession(const ImageSession&) = delete;
  ImageSession& operator=(const ImageSession&) = delete;

  // The one configuration record; its image block is the PagerImage.
  DataFileRecord Record{};
  ImageBytes& PagerImage = Record.image;

  // Companion buffers (AllocateImageBuffers; null when memory ran out).
  std::uint8_t* TransferMask = nullptr;  // per byte: the bits taking part in the next transfer or preset
  std::uint8_t* ReadBuffer = nullptr;    // bytes as read from the pager, at their image offsets
  std::uint8_t* PresetValues = nullptr;  // the bit values ApplyPresets forces where the mask is set

  int DataEditedFlag = 0;      // 1 when the image differs from what was last saved or programmed
  int DefaultDataFlag = 0;     // 1 while the image holds the built-in defaults
  int SoftwareId = -1;         // the pager's software identification byte; -1 until identified
  int CharacterSetState = 0;   // 0 Latin, 1 Cyrillic, 2 Hebrew; set only by SelectCharacterSet
  int ReceiverTitleCount = 0;  // receiver titles stored by the last title write

  // The texts the two editors and the configuration sheet work on (editor_texts.h). Options
  // editor: OptionTable texts. RIC function editor: RicFunctionTable texts in 0..31, the
  // services-available mark in 32, ServiceTable texts in 33..56.
  char FieldTexts[FieldTextCount][FieldTextSize] = {};
  char RicDigitTexts[4][8] = {};              // [RIC - 1]
  char TitleTexts[4][4][TitleTextSize] = {};  // [RIC - 1][FC]
  char SwitchOnText[MessageTextSize] = {};
  char SerialPortText[MessageTextSize] = {};
  char SerialNumberText[SerialNumberTextSize] = {};  // ten digits, "-", two hex digits

  // Where ProgramYear comes from (tests fix the year).
  YearSource Year = nullptr;

  // The person at the bench: the front end's, or the quiet one.
  Person& ThePerson() { return person_ != nullptr ? *person_ : quiet_; }
  // The front end's person (nullptr: the quiet one again); the caller keeps it alive while the
  // session uses it. Gives back the one before.
  Person* SetPerson(Person* person) {
    Person* const before = person_;
    person_ = person;
    return before;
  }

 private:
  QuietPerson quiet_;
  Person* person_ = nullptr;
};

}  // namespace image
