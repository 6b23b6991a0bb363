/*
 * Converts between the pager image and the session's editor texts. The load functions fill the
 * buffers from the image, and the store functions write them back by looking each text up in its
 * field's value list. FieldTexts serves both the option texts and the RIC function texts, so a
 * store is only right after the matching load. Loading the options also normalises two image
 * bytes, and storing the RIC function texts recounts the receiver titles.
 */
#include "image/editor_texts.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "image/character_code.h"
#include "image/field_tables.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "kit/text.h"

namespace image {


namespace {

template <std::size_t N>
std::string_view Text(const char (&buffer)[N]) {
  // A buffer filled without a NUL is still read only to its end. The view points into the buffer
  // and follows later changes to it.
  return std::string_view(buffer, strnlen(buffer, N));
}

template <std::size_t N>
void Put(char (&buffer)[N], std::string_view text) {
  // Longer texts are cut to N - 1 characters, and the rest is zeroed, so the buffer always ends in
  // a NUL.
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(buffer, text.data(), n);
  std::memset(buffer + n, 0, N - n);
}

template <std::size_t N>
void TrimTrailingBlanks(char (&buffer)[N]) {
  Put(buffer, kit::TrimRight(Text(buffer)));
}

bool StartsWithS(const char* text) { return text[0] == 'S'; }

int Choice(ImageSession& s, int entry, ValueList list) { return kit::FindChoice(Text(s.FieldTexts[entry]), list); }

// Pager title bytes up to `length`, stopping before 0x0D or 0.
template <std::size_t N>
void LoadTitle(ImageSession& s, char (&title)[N], int offset, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    const std::uint8_t code = s.PagerImage[offset + i];
    if (code == EndOfLine || code == 0) break;
    text += static_cast<char>(PagerToPc(s, code));
  }
  Put(title, text);
}

// Titles keep 8 for a character without pager code; the editors refuse such characters first.
std::uint8_t TitleCode(ImageSession& s, char c) { return PcToPager(s, static_cast<std::uint8_t>(c)); }

}  // namespace

// The mark is a flag in the second byte of an otherwise empty text. It holds only after
// LoadRicFunctionFields, because LoadOptionFields clears it with the rest of FieldTexts.
bool ServicesAvailable(ImageSession& s) { return s.FieldTexts[ServicesMarkEntry][1] == 1; }

void LoadRicFunctionFields(ImageSession& s) {
  const bool services = LargeMemory(s);
  const bool present = ServicesPresent(s);
  // Entry 2k is row k's decode text and 2k + 1 its beep. Services begin at entry 8, the first of
  // RIC 2: entry 14 is row 7 and service (14 - 8) / 2 = 3.
  for (int n = 0; n < RicFunctionCount; ++n) {
    const FieldDescriptor& field = RicFunctionTable[n];
    const bool serviceRow =
        n >= 8 && n % 2 == 0 && services && present && GetField(s, ServiceFlagTable[(n - 8) / 2]) != 0;
    Put(s.FieldTexts[n], serviceRow ? "S" : ListEntry(field.values, GetField(s, field)));
  }

  // Put zeroes the whole entry, so the flag has to be written after it.
  Put(s.FieldTexts[ServicesMarkEntry], "");
  s.FieldTexts[ServicesMarkEntry][1] = services ? 1 : 0;
  // Without services the service texts are left empty rather than holding a previous image's.
  for (int m = 0; m < ServiceFieldCount; ++m)
    Put(s.FieldTexts[ServiceTextsEntry + m],
        services ? ListEntry(ServiceTable[m].values, GetField(s, ServiceTable[m])) : "");

  for (int ric = 1; ric <= 4; ++ric) {
    for (int fc = 0; fc < 4; ++fc) {
      char (&title)[TitleTextSize] = s.TitleTexts[ric - 1][fc];
      const int k = 4 * (ric - 1) + fc;
      Put(title, "");
      // Relies on the decode texts loaded above: a service's title lies in a different slot from a
      // receiver's.
      if (services && ric >= 2 && StartsWithS(s.FieldTexts[2 * k])) {
        LoadTitle(s, title, ServiceTitleSlot(ric, fc), ServiceTitleSlotSize);
      } else {
        const int slot = ReceiverTitleSlot(ric, fc);
        // Without the mark the slot holds no title, and the text stays empty.
        if (s.PagerImage[slot] == TitleStoredMark) LoadTitle(s, title, slot + 1, ReceiverTitleSlotSize - 1);
      }
      TrimTrailingBlanks(title);
    }
  }
}

// The rows are stored before the titles, because a title's treatment depends on
// InfoServicesPresent as the rows leave it.
void StoreRicFunctionFields(ImageSession& s) {
  // Cleared first and set again by each service row, so turning the last service into a plain row
  // leaves it 0.
  s.PagerImage[InfoServicesPresent] = 0;
  for (int n = 0; n < RicFunctionCount; ++n) {
    const FieldDescriptor& field = RicFunctionTable[n];
    // RIC 1's entries and the beeps, at odd entries, can never make a service.
    if (n < 8 || n % 2 != 0) {
      SetField(s, field, Choice(s, n, field.values));
      continue;
    }
    const int service = (n - 8) / 2;
    if (StartsWithS(s.FieldTexts[n])) {
      SetField(s, field, 3);
      // This flag, not the decode value 3, makes the row load back as "S".
      SetField(s, ServiceFlagTable[service], 1);
      SetField(s, ServiceTable[2 * service], Choice(s, ServiceTextsEntry + 2 * service, LengthList));
      SetField(s, ServiceTable[2 * service + 1], Choice(s, ServiceTextsEntry + 2 * service + 1, NoYesList));
      SetField(s, InfoServicesPresent, 0x0F, 1);
    } else {
      SetField(s, field, Choice(s, n, field.values));
      SetField(s, ServiceTable[2 * service], 0);
      SetField(s, ServiceFlagTable[service], 0);
    }
  }

  s.ReceiverTitleCount = 0;
  for (int ric = 1; ric <= 4; ++ric) {
    for (int fc = 0; fc < 4; ++fc) {
      const std::string_view title = Text(s.TitleTexts[ric - 1][fc]);
      const int k = 4 * (ric - 1) + fc;
      const int receiver = ReceiverTitleSlot(ric, fc);
      if (title.empty()) {
        std::memset(s.PagerImage + receiver, 0, ReceiverTitleSlotSize);
        // While the image has any service, an empty title also empties its service slot: EndOfLine
        // first, then blanks.
        if (ric >= 2 && s.PagerImage[InfoServicesPresent] != 0) {
          const int slot = ServiceTitleSlot(ric, fc);
          s.PagerImage[slot] = EndOfLine;
          std::memset(s.PagerImage + slot + 1, ' ', ServiceTitleSlotSize - 1);
        }
      } else if (ric >= 2 && StartsWithS(s.FieldTexts[2 * k])) {
        const int slot = ServiceTitleSlot(ric, fc);
        const int n = static_cast<int>(title.size()) < ServiceTitleSlotSize ? static_cast<int>(title.size())
                                                                           : ServiceTitleSlotSize;
        for (int i = 0; i < ServiceTitleSlotSize; ++i)
          s.PagerImage[slot + i] = i < n ? TitleCode(s, title[static_cast<std::size_t>(i)]) : ' ';
        // Replaces the blank after the last character: "AB" is stored as A, B, EndOfLine and
        // blanks. A title that fills the slot has no end mark.
        if (n < ServiceTitleSlotSize) s.PagerImage[slot + n] = EndOfLine;
      } else {
        // Counts receiver titles only; service titles are not included.
        ++s.ReceiverTitleCount;
        std::memset(s.PagerImage + receiver, 0, ReceiverTitleSlotSize);
        s.PagerImage[receiver] = TitleStoredMark;
        // The mark takes the slot's first byte, which leaves one less for the title.
        const int room = ReceiverTitleSlotSize - 1;
        const int n = static_cast<int>(title.size()) < room ? static_cast<int>(title.size()) : room;
        for (int i = 0; i < n; ++i) s.PagerImage[receiver + 1 + i] = TitleCode(s, title[static_cast<std::size_t>(i)]);
        if (n < room) s.PagerImage[receiver + 1 + n] = EndOfLine;
      }
    }
  }
}

// Clears every entry, so RIC function texts not yet stored are lost. It also changes the image,
// which a caller wanting it untouched must save first.
void LoadOptionFields(ImageSession& s) {
  std::memset(s.FieldTexts, 0, sizeof s.FieldTexts);
  for (int ric = 1; ric <= 4; ++ric) DecodeRic(s, ric, s.RicDigitTexts[ric - 1]);

  DecodeMessage(s, SerialPortMessage, MessageLength, s.SerialPortText);
  DecodeMessage(s, SwitchOnMessage, MessageLength, s.SwitchOnText);
  TrimTrailingBlanks(s.SerialPortText);
  TrimTrailingBlanks(s.SwitchOnText);

  char* out = s.SerialNumberText;
  for (int i = 0; i < SerialNumberLength; ++i) {
    const std::uint8_t b = s.PagerImage[SerialNumber + i];
    *out++ = (b >= '0' && b <= '9') ? static_cast<char>(b) : 'X';
  }
  *out++ = '-';
  // Two characters and a NUL: "XX" for an unknown id, otherwise the low byte in hex, so 0x1A5
  // gives "A5".
  if (s.SoftwareId < 0)
    std::memcpy(out, "XX", 3);
  else
    std::snprintf(out, 3, "%02X", static_cast<unsigned>(s.SoftwareId & 0xFF));

  s.PagerImage[MemoryByte] = LargeMemory(s) ? LargeMemoryMark : 0;
  for (int n = 0; n < OptionCount; ++n) Put(s.FieldTexts[n], ValueText(OptionTable[n], GetField(s, OptionTable[n])));
  // Done after the option texts are read, so they show the byte as the image held it. With bit
  // 0x02 clear, 0xF1 becomes 0x01.
  if ((s.PagerImage[30] & 0x02) == 0) s.PagerImage[30] &= 0x0F;
}

void StoreOptionFields(ImageSession& s) {
  for (int n = 0; n < OptionCount; ++n) SetField(s, OptionTable[n], Choice(s, n, OptionTable[n].values));
  // Leaves one of two values: 0x3F stays 0x3F, while 0x40 becomes 0xFF.
  s.PagerImage[MemoryByte] = s.PagerImage[MemoryByte] > 0x3F ? 0xFF : 0x3F;

  // A message shorter than the slot is ended by 0x03.
  auto store = [&s](int offset, std::string_view text) {
    std::string message(text);
    // A message of exactly MessageLength has no room for the end mark and goes without it.
    if (message.size() != MessageLength) message += static_cast<char>(EndOfText);
    EncodeMessage(s, offset, MessageLength, message.c_str());
  };
  store(SerialPortMessage, Text(s.SerialPortText));
  store(SwitchOnMessage, Text(s.SwitchOnText));

  // Cleared once before the loop, so a bit set for one address is not wiped by the next.
  s.PagerImage[WeakCodewordByte] &= static_cast<std::uint8_t>(~WeakCodewordBit);
  for (int ric = 1; ric <= 4; ++ric) {
    EncodeRic(s, ric, Text(s.RicDigitTexts[ric - 1]));
    CheckCodewordWeight(s, Text(s.RicDigitTexts[ric - 1]), ric);
  }
  // Last, so that it works on the options, messages and addresses just stored.
  FinaliseImage(s);
}

// Covers the text buffers only; UseRecord resets SoftwareId and ReceiverTitleCount itself.
void ClearEditorTexts(ImageSession& s) {
  std::memset(s.FieldTexts, 0, sizeof s.FieldTexts);
  std::memset(s.RicDigitTexts, 0, sizeof s.RicDigitTexts);
  std::memset(s.TitleTexts, 0, sizeof s.TitleTexts);
  std::memset(s.SwitchOnText, 0, sizeof s.SwitchOnText);
  std::memset(s.SerialPortText, 0, sizeof s.SerialPortText);
  std::memset(s.SerialNumberText, 0, sizeof s.SerialNumberText);
}

}  // namespace image
