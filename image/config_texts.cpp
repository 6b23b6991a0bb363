/*
 * Turns a configuration record into named UTF-8 texts. A record first becomes the session's
 * working record, with the editor texts cleared and its language's character set selected. The
 * decoding then lets the editor loaders fill the session's text buffers and copies those out.
 * Option texts and RIC function texts share FieldTexts, so the first must be copied before the
 * second are loaded. Both directions of conversion depend on the character set already selected in
 * the session.
 */
#include "image/config_texts.h"

#include <cstring>

#include "image/editor_texts.h"
#include "image/pager_image.h"
#include "kit/code_page_table.h"
#include "kit/text.h"

namespace image {
namespace {

kit::CodePage Page(const image::ImageSession& s) { return static_cast<kit::CodePage>(s.CharacterSetState); }

// Leading blanks go too, so " 90" gives "90"; a text of blanks alone gives an empty string.
std::string TrimBoth(std::string_view text) {
  std::string out = kit::TrimRight(text);
  const std::size_t start = out.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : out.substr(start);
}

}  // namespace

std::string FieldString(const char* field, std::size_t size) {
  std::size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

std::string ToUtf8(const image::ImageSession& s, const std::string& bytes) { return kit::BytesToUtf8(bytes, Page(s)); }

// bytes is cleared first, so it must not be the string passed as text. After a failure it holds
// the characters converted up to the bad one; *bad is written only then.
bool FromUtf8(const image::ImageSession& s, const std::string& text, std::string* bytes, std::size_t* bad) {
  const char32_t* table = kit::CodePageTable(Page(s));
  bytes->clear();
  std::size_t place = 0;
  // i counts bytes and place counts characters: in "aé€" the last character starts at i = 3 but
  // has place 2.
  for (std::size_t i = 0; i < text.size(); ++place) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 gives 0 and is refused.
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t u = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    // Checked before the loop below, so a sequence cut off by the end of the text is never read
    // past it.
    bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = (next & 0xC0) == 0x80;
      // For 0xC3 0xA9, u starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
      u = (u << 6) | (next & 0x3F);
    }
    int byte = -1;
    // Printable ASCII stands for itself; any other character must be found in the table's upper
    // half, where the lowest matching byte wins.
    if (ok && u >= 0x20 && u <= 0x7E) byte = static_cast<int>(u);
    for (int b = 0x80; ok && byte < 0 && b < 0x100; ++b)
      if (table[b] == u) byte = b;
    if (byte < 0) {
      *bad = place;
      return false;
    }
    bytes->push_back(static_cast<char>(byte));
    i += static_cast<std::size_t>(length);
  }
  return true;
}

void UseRecord(image::ImageSession& s, const image::DataFileRecord& record) {
  // The record may be the session's own, which the clearing below leaves alone.
  s.Record = image::DataFileRecord(record);
  // Nothing of a record before is left to the decoding and the editors' steps.
  if (s.TransferMask != nullptr) std::memset(s.TransferMask, 0, image::kTransferBufferSize);
  if (s.PresetValues != nullptr) std::memset(s.PresetValues, 0, image::kImageSize);
  image::ClearEditorTexts(s);
  s.DataEditedFlag = 0;
  s.DefaultDataFlag = 0;
  // A negative id makes LoadOptionFields end the serial number text in "XX".
  s.SoftwareId = -1;
  s.ReceiverTitleCount = 0;
  // Needs the new record in place, since the language is read from its image.
  image::SelectCharacterSet(s, s.PagerImage[image::LanguageCode]);
}

// Decoding overwrites its session's editor texts, so a scratch session keeps those of an open
// editor out of it.
ConfigTexts RecordTexts(const image::DataFileRecord& record) {
  image::ImageSession scratch;
  UseRecord(scratch, record);
  return DecodeConfig(scratch);
}

// index counts from 0: 7 gives 7 / 4 + 1 = 2 and 7 % 4 = 3.
std::string FunctionName(int index) {
  return "RIC " + std::to_string(index / 4 + 1) + " Function Code " + std::to_string(index % 4);
}

// Only the image is put back: the session's editor texts are overwritten, so edits not yet stored
// in the image are lost.
ConfigTexts DecodeConfig(image::ImageSession& s) {
  ConfigTexts t;
  // Loading the option texts normalises bytes 65 and 30: the caller's image stays as it was.
  std::uint8_t saved[image::kImageSize];
  std::memcpy(saved, s.PagerImage, sizeof saved);

  image::LoadOptionFields(s);
  for (int n = 0; n < image::OptionCount; ++n) {
    const char* text = s.FieldTexts[n];
    t.options[static_cast<std::size_t>(n)] =
        n == kOverrideOption ? (text[0] == ' ' || text[0] == '\0' ? "No" : "Yes") : ToUtf8(s, TrimBoth(text));
  }
  for (int k = 0; k < 4; ++k) t.addresses[static_cast<std::size_t>(k)] = s.RicDigitTexts[k];
  t.switchOn = ToUtf8(s, s.SwitchOnText);
  t.serialPort = ToUtf8(s, s.SerialPortText);
  // The explicit length leaves out the dash and the software id that follow the digits.
  t.serialNumber = std::string(s.SerialNumberText, image::SerialNumberLength);

  // Refills FieldTexts and sets the mark ServicesAvailable reads, so it stands after the option
  // copies and before that call.
  image::LoadRicFunctionFields(s);
  t.servicesAvailable = image::ServicesAvailable(s);
  for (int k = 0; k < 16; ++k) {
    FunctionTexts& f = t.functions[static_cast<std::size_t>(k)];
    f.decode = TrimBoth(s.FieldTexts[2 * k]);
    f.beep = TrimBoth(s.FieldTexts[2 * k + 1]);
    f.title = ToUtf8(s, s.TitleTexts[k / 4][k % 4]);
    if (t.servicesAvailable && k >= 4 && f.decode == "S") {
      // Services start at RIC 2: row 7 is service 3, with its length at ServiceTextsEntry + 6 and
      // its enable text at + 7.
      const int sv = k - 4;
      f.maxLength = TrimBoth(s.FieldTexts[image::ServiceTextsEntry + 2 * sv]);
      f.enable = TrimBoth(s.FieldTexts[image::ServiceTextsEntry + 2 * sv + 1]);
    }
  }
  std::memcpy(s.PagerImage, saved, sizeof saved);

  // The comments and sales fields come straight from the record and, unlike the option texts, are
  // not trimmed here.
  const image::DataFileRecord& r = s.Record;
  const image::PrintComments& c = r.printComments;
  t.comments.operatorName = ToUtf8(s, FieldString(c.operatorName, sizeof c.operatorName));
  t.comments.date = ToUtf8(s, FieldString(c.date, sizeof c.date));
  t.comments.fileReference = ToUtf8(s, FieldString(c.fileReference, sizeof c.fileReference));
  for (std::size_t i = 0; i < 5; ++i) t.comments.lines[i] = ToUtf8(s, FieldString(c.comments[i], sizeof c.comments[i]));
  const image::SalesSpecification& sp = r.salesSpecification;
  t.sales.orderNumber = ToUtf8(s, FieldString(sp.salesOrderNumber, sizeof sp.salesOrderNumber));
  t.sales.itemNumber = ToUtf8(s, FieldString(sp.salesItemNumber, sizeof sp.salesItemNumber));
  t.sales.customerName = ToUtf8(s, FieldString(sp.customerName, sizeof sp.customerName));
  t.sales.receiverFrequency = ToUtf8(s, FieldString(sp.receiverFrequency, sizeof sp.receiverFrequency));
  t.sales.productNumber = ToUtf8(s, FieldString(sp.productNumber, sizeof sp.productNumber));
  for (std::size_t i = 0; i < 4; ++i) {
    t.sales.startAddresses[i] = ToUtf8(s, FieldString(sp.addresses[i].startAddress, sizeof sp.addresses[i].startAddress));
    t.sales.incrementFlags[i] = ToUtf8(s, FieldString(sp.addresses[i].incrementFlag, sizeof sp.addresses[i].incrementFlag));
  }
  t.sales.totalQuantity = ToUtf8(s, FieldString(sp.totalQuantity, sizeof sp.totalQuantity));
  t.sales.dateRequired = ToUtf8(s, FieldString(sp.dateRequired, sizeof sp.dateRequired));
  t.sales.comment = ToUtf8(s, FieldString(sp.comment, sizeof sp.comment));
  return t;
}

}  // namespace image
