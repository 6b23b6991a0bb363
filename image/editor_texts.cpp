/*
 * Converts between the packed fields of PagerImage and the fixed text buffers the editors change
 * in place. A Load function turns field values into list texts, and the matching Store function
 * looks the edited texts up in the same lists and writes their indices back. Both editors share
 * FieldTexts with different entry layouts, so a Store must follow the Load of its own kind.
 * ServicesAvailable reads a mark that LoadRicFunctionFields leaves among those texts.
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

char FieldTexts[FieldTextCount][FieldTextSize];
char RicDigitTexts[4][8];
char TitleTexts[4][4][TitleTextSize];
char SwitchOnText[MessageTextSize];
char SerialPortText[MessageTextSize];
char SerialNumberText[SerialNumberTextSize];

namespace {

// The view points into the buffer itself, so a later Put changes what it shows. strnlen keeps the
// length within N even when no terminator is present.
template <std::size_t N>
std::string_view Text(const char (&buffer)[N]) {
  return std::string_view(buffer, strnlen(buffer, N));
}

// Copies at most N - 1 characters and zeroes all the rest, so the result is always terminated and
// nothing of a longer earlier text remains. "Yes" in a 16-byte entry is 3 characters and 13 zeros.
template <std::size_t N>
void Put(char (&buffer)[N], std::string_view text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(buffer, text.data(), n);
  std::memset(buffer + n, 0, N - n);
}

template <std::size_t N>
void TrimTrailingBlanks(char (&buffer)[N]) {
  Put(buffer, kit::TrimRight(Text(buffer)));
}

bool StartsWithS(const char* text) { return text[0] == 'S'; }

// The reverse of ListEntry: the position of the text in its list is the value to store, so "N" in
// DecodeList gives 2.
int Choice(int entry, ValueList list) { return kit::FindChoice(Text(FieldTexts[entry]), list); }

// Pager title bytes up to `length`, stopping before 0x0D or 0.
template <std::size_t N>
void LoadTitle(char (&title)[N], int offset, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    const std::uint8_t code = PagerImage[offset + i];
    if (code == EndOfLine || code == 0) break;
    text += static_cast<char>(PagerToPc(code));
  }
  Put(title, text);
}

// Titles keep 8 for a character without pager code; the editors refuse such characters first.
std::uint8_t TitleCode(char c) { return PcToPager(static_cast<std::uint8_t>(c)); }

}  // namespace

// The mark sits in byte 1 behind a zero byte 0, so the entry still reads as an empty text.
// LoadOptionFields and ClearEditorTexts zero it too.
bool ServicesAvailable() { return FieldTexts[ServicesMarkEntry][1] == 1; }

void LoadRicFunctionFields() {
  const bool services = LargeMemory();
  const bool present = ServicesPresent();
  for (int n = 0; n < RicFunctionCount; ++n) {
    const FieldDescriptor& field = RicFunctionTable[n];
    // Only the decode entries of RIC 2 to 4 can be services: even n from 8 on. Entry 14 gives
    // service 3, which is RIC 2 FC 3.
    const bool serviceRow =
        n >= 8 && n % 2 == 0 && services && present && GetField(ServiceFlagTable[(n - 8) / 2]) != 0;
    Put(FieldTexts[n], serviceRow ? "S" : ListEntry(field.values, GetField(field)));
  }

  // Put zeroes the whole entry, so the mark has to be written after it.
  Put(FieldTexts[ServicesMarkEntry], "");
  FieldTexts[ServicesMarkEntry][1] = services ? 1 : 0;
  // Without services the service texts are left empty rather than holding a previous image's.
  for (int m = 0; m < ServiceFieldCount; ++m)
    Put(FieldTexts[ServiceTextsEntry + m],
        services ? ListEntry(ServiceTable[m].values, GetField(ServiceTable[m])) : "");

  // Runs after the field texts are filled, because the "S" in a decode text decides which slot the
  // title comes from.
  for (int ric = 1; ric <= 4; ++ric) {
    for (int fc = 0; fc < 4; ++fc) {
      char (&title)[TitleTextSize] = TitleTexts[ric - 1][fc];
      // Decode text of this RIC and FC is entry 2k: RIC 3 FC 1 gives k = 9 and entry 18.
      const int k = 4 * (ric - 1) + fc;
      Put(title, "");
      if (services && ric >= 2 && StartsWithS(FieldTexts[2 * k])) {
        LoadTitle(title, ServiceTitleSlot(ric, fc), ServiceTitleSlotSize);
      } else {
        const int slot = ReceiverTitleSlot(ric, fc);
        // The first byte of a receiver slot is the mark, so the title starts one byte later and
        // has one byte less room. Without the mark the title stays empty.
        if (PagerImage[slot] == TitleStoredMark) LoadTitle(title, slot + 1, ReceiverTitleSlotSize - 1);
      }
      TrimTrailingBlanks(title);
    }
  }
}

void StoreRicFunctionFields() {
  // Clears the low nibble and also the flags of services 0 to 3, which share this byte. The loop
  // sets both again from the texts.
  PagerImage[InfoServicesPresent] = 0;
  for (int n = 0; n < RicFunctionCount; ++n) {
    const FieldDescriptor& field = RicFunctionTable[n];
    if (n < 8 || n % 2 != 0) {
      SetField(field, Choice(n, field.values));
      continue;
    }
    const int s = (n - 8) / 2;
    if (StartsWithS(FieldTexts[n])) {
      // A service is stored with decode value 3, the same as "A"; only its flag bit tells the two
      // apart when loading.
      SetField(field, 3);
      SetField(ServiceFlagTable[s], 1);
      SetField(ServiceTable[2 * s], Choice(ServiceTextsEntry + 2 * s, LengthList));
      SetField(ServiceTable[2 * s + 1], Choice(ServiceTextsEntry + 2 * s + 1, NoYesList));
      SetField(InfoServicesPresent, 0x0F, 1);
    } else {
      SetField(field, Choice(n, field.values));
      SetField(ServiceTable[2 * s], 0);
      SetField(ServiceFlagTable[s], 0);
    }
  }

  // Counted afresh on each store. Titles that go to service slots are not included.
  ReceiverTitleCount = 0;
  for (int ric = 1; ric <= 4; ++ric) {
    for (int fc = 0; fc < 4; ++fc) {
      const std::string_view title = Text(TitleTexts[ric - 1][fc]);
      const int k = 4 * (ric - 1) + fc;
      const int receiver = ReceiverTitleSlot(ric, fc);
      if (title.empty()) {
        std::memset(PagerImage + receiver, 0, ReceiverTitleSlotSize);
        // Relies on the loop above having finished with this byte. With no service stored, the
        // service title slots are left alone.
        if (ric >= 2 && PagerImage[InfoServicesPresent] != 0) {
          const int slot = ServiceTitleSlot(ric, fc);
          PagerImage[slot] = EndOfLine;
          std::memset(PagerImage + slot + 1, ' ', ServiceTitleSlotSize - 1);
        }
      } else if (ric >= 2 && StartsWithS(FieldTexts[2 * k])) {
        const int slot = ServiceTitleSlot(ric, fc);
        const int n = static_cast<int>(title.size()) < ServiceTitleSlotSize ? static_cast<int>(title.size())
                                                                           : ServiceTitleSlotSize;
        for (int i = 0; i < ServiceTitleSlotSize; ++i)
          PagerImage[slot + i] = i < n ? TitleCode(title[static_cast<std::size_t>(i)]) : ' ';
        // A title that fills the slot gets no end byte; LoadTitle then stops at the slot length.
        if (n < ServiceTitleSlotSize) PagerImage[slot + n] = EndOfLine;
      } else {
        ++ReceiverTitleCount;
        std::memset(PagerImage + receiver, 0, ReceiverTitleSlotSize);
        PagerImage[receiver] = TitleStoredMark;
        const int room = ReceiverTitleSlotSize - 1;
        const int n = static_cast<int>(title.size()) < room ? static_cast<int>(title.size()) : room;
        for (int i = 0; i < n; ++i) PagerImage[receiver + 1 + i] = TitleCode(title[static_cast<std::size_t>(i)]);
        if (n < room) PagerImage[receiver + 1 + n] = EndOfLine;
      }
    }
  }
}

void LoadOptionFields() {
  std::memset(FieldTexts, 0, sizeof FieldTexts);
  for (int ric = 1; ric <= 4; ++ric) DecodeRic(ric, RicDigitTexts[ric - 1]);

  DecodeMessage(SerialPortMessage, MessageLength, SerialPortText);
  DecodeMessage(SwitchOnMessage, MessageLength, SwitchOnText);
  TrimTrailingBlanks(SerialPortText);
  TrimTrailingBlanks(SwitchOnText);

  char* out = SerialNumberText;
  for (int i = 0; i < SerialNumberLength; ++i) {
    const std::uint8_t b = PagerImage[SerialNumber + i];
    *out++ = (b >= '0' && b <= '9') ? static_cast<char>(b) : 'X';
  }
  *out++ = '-';
  // Both branches write two characters and a terminator. Ten digits, the dash and these three
  // bytes fill the 14-byte buffer exactly.
  if (SoftwareId < 0)
    std::memcpy(out, "XX", 3);
  else
    std::snprintf(out, 3, "%02X", static_cast<unsigned>(SoftwareId & 0xFF));

  PagerImage[MemoryByte] = LargeMemory() ? LargeMemoryMark : 0;
  for (int n = 0; n < OptionCount; ++n) Put(FieldTexts[n], ValueText(OptionTable[n], GetField(OptionTable[n])));
  // The high nibble of byte 30 is the Call Comparator value. It is zeroed when bit 0x02 is clear,
  // so 0x95 becomes 0x05.
  if ((PagerImage[30] & 0x02) == 0) PagerImage[30] &= 0x0F;
}

void StoreOptionFields() {
  for (int n = 0; n < OptionCount; ++n) SetField(OptionTable[n], Choice(n, OptionTable[n].values));
  // Either of the top two bits makes the whole byte 0xFF: 0x40 gives 0xFF, while 0x00 gives 0x3F.
  PagerImage[MemoryByte] = PagerImage[MemoryByte] > 0x3F ? 0xFF : 0x3F;

  // A message shorter than the slot is ended by 0x03.
  auto store = [](int offset, std::string_view text) {
    std::string message(text);
    if (message.size() != MessageLength) message += static_cast<char>(EndOfText);
    EncodeMessage(offset, MessageLength, message.c_str());
  };
  store(SerialPortMessage, Text(SerialPortText));
  store(SwitchOnMessage, Text(SwitchOnText));

  // Cleared once ahead of the loop, so that the check of a later RIC does not lose the result of
  // an earlier one.
  PagerImage[WeakCodewordByte] &= static_cast<std::uint8_t>(~WeakCodewordBit);
  for (int ric = 1; ric <= 4; ++ric) {
    EncodeRic(ric, Text(RicDigitTexts[ric - 1]));
    CheckCodewordWeight(Text(RicDigitTexts[ric - 1]), ric);
  }
  FinaliseImage();
}

void ClearEditorTexts() {
  std::memset(FieldTexts, 0, sizeof FieldTexts);
  std::memset(RicDigitTexts, 0, sizeof RicDigitTexts);
  std::memset(TitleTexts, 0, sizeof TitleTexts);
  std::memset(SwitchOnText, 0, sizeof SwitchOnText);
  std::memset(SerialPortText, 0, sizeof SerialPortText);
  std::memset(SerialNumberText, 0, sizeof SerialNumberText);
}

}  // namespace image
