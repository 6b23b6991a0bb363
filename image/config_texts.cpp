#include "image/config_texts.h"

#include <cstring>

#include "image/editor_texts.h"
#include "image/pager_image.h"
#include "kit/code_page_table.h"
#include "kit/text.h"

namespace image {
namespace {



kit::CodePage Page() { return static_cast<kit::CodePage>(CharacterSetState); }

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

std::string ToUtf8(const std::string& bytes) { return kit::BytesToUtf8(bytes, Page()); }

bool FromUtf8(const std::string& text, std::string* bytes, std::size_t* bad) {
  const char32_t* table = kit::CodePageTable(Page());
  bytes->clear();
  std::size_t place = 0;
  for (std::size_t i = 0; i < text.size(); ++place) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t u = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = (next & 0xC0) == 0x80;
      u = (u << 6) | (next & 0x3F);
    }
    int byte = -1;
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

void UseRecord(const DataFileRecord& record) {
  // The record may be the working record itself, which the reset clears.
  const DataFileRecord copy = record;
  ResetImageState();
  TheDataFileRecord() = copy;
  SelectCharacterSet(PagerImage[LanguageCode]);
}

std::string FunctionName(int index) {
  return "RIC " + std::to_string(index / 4 + 1) + " Function Code " + std::to_string(index % 4);
}

ConfigTexts DecodeConfig() {
  ConfigTexts t;
  // Loading the option texts normalises bytes 65 and 30: the caller's image stays as it was.
  std::uint8_t saved[kImageSize];
  std::memcpy(saved, PagerImage, sizeof saved);

  LoadOptionFields();
  for (int n = 0; n < OptionCount; ++n) {
    const char* text = FieldTexts[n];
    t.options[static_cast<std::size_t>(n)] =
        n == kOverrideOption ? (text[0] == ' ' || text[0] == '\0' ? "No" : "Yes") : ToUtf8(TrimBoth(text));
  }
  for (int k = 0; k < 4; ++k) t.addresses[static_cast<std::size_t>(k)] = RicDigitTexts[k];
  t.switchOn = ToUtf8(SwitchOnText);
  t.serialPort = ToUtf8(SerialPortText);
  t.serialNumber = std::string(SerialNumberText, SerialNumberLength);

  LoadRicFunctionFields();
  t.servicesAvailable = ServicesAvailable();
  for (int k = 0; k < 16; ++k) {
    FunctionTexts& f = t.functions[static_cast<std::size_t>(k)];
    f.decode = TrimBoth(FieldTexts[2 * k]);
    f.beep = TrimBoth(FieldTexts[2 * k + 1]);
    f.title = ToUtf8(TitleTexts[k / 4][k % 4]);
    if (t.servicesAvailable && k >= 4 && f.decode == "S") {
      const int s = k - 4;
      f.maxLength = TrimBoth(FieldTexts[ServiceTextsEntry + 2 * s]);
      f.enable = TrimBoth(FieldTexts[ServiceTextsEntry + 2 * s + 1]);
    }
  }
  std::memcpy(PagerImage, saved, sizeof saved);

  const DataFileRecord& r = TheDataFileRecord();
  const PrintComments& c = r.printComments;
  t.comments.operatorName = ToUtf8(FieldString(c.operatorName, sizeof c.operatorName));
  t.comments.date = ToUtf8(FieldString(c.date, sizeof c.date));
  t.comments.fileReference = ToUtf8(FieldString(c.fileReference, sizeof c.fileReference));
  for (std::size_t i = 0; i < 5; ++i) t.comments.lines[i] = ToUtf8(FieldString(c.comments[i], sizeof c.comments[i]));
  const SalesSpecification& s = r.salesSpecification;
  t.sales.orderNumber = ToUtf8(FieldString(s.salesOrderNumber, sizeof s.salesOrderNumber));
  t.sales.itemNumber = ToUtf8(FieldString(s.salesItemNumber, sizeof s.salesItemNumber));
  t.sales.customerName = ToUtf8(FieldString(s.customerName, sizeof s.customerName));
  t.sales.receiverFrequency = ToUtf8(FieldString(s.receiverFrequency, sizeof s.receiverFrequency));
  t.sales.productNumber = ToUtf8(FieldString(s.productNumber, sizeof s.productNumber));
  for (std::size_t i = 0; i < 4; ++i) {
    t.sales.startAddresses[i] = ToUtf8(FieldString(s.addresses[i].startAddress, sizeof s.addresses[i].startAddress));
    t.sales.incrementFlags[i] = ToUtf8(FieldString(s.addresses[i].incrementFlag, sizeof s.addresses[i].incrementFlag));
  }
  t.sales.totalQuantity = ToUtf8(FieldString(s.totalQuantity, sizeof s.totalQuantity));
  t.sales.dateRequired = ToUtf8(FieldString(s.dateRequired, sizeof s.dateRequired));
  t.sales.comment = ToUtf8(FieldString(s.comment, sizeof s.comment));
  return t;
}

}  // namespace image
