#include "tools/companion/config_json.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "image/address_rules.h"
#include "image/character_code.h"
#include "image/editor_closing.h"
#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "tools/companion/config_texts.h"

namespace companion {
namespace {

using image::DataFileRecord;
using nlohmann::json;

constexpr int kLineBytes = 16;
constexpr std::size_t kReceiverTitleLimit = 24;  // the RIC editor's receiver title field
constexpr std::size_t kServiceTitleLimit = 16;
constexpr const char* kOverrideMark = "\xFB";

// ---- raw parts ----------------------------------------------------------------------------------

std::string HexLine(const std::uint8_t* bytes, std::size_t n) {
  std::string out;
  char two[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    if (i > 0) out += ' ';
    out += two;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Hexadecimal digit pairs, blanks allowed between pairs.
bool ParseHex(const std::string& text, std::vector<std::uint8_t>* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0) return false;
    out->push_back(static_cast<std::uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
    i += 2;
  }
  return true;
}

json ImageLines(const std::uint8_t* image) {
  json lines = json::array();
  for (int offset = 0; offset < image::kImageSize; offset += kLineBytes) {
    char head[16];
    std::snprintf(head, sizeof head, "%04X: ", static_cast<unsigned>(offset));
    lines.push_back(head + HexLine(image + offset, kLineBytes));
  }
  return lines;
}

// ---- the import's reading of fields -------------------------------------------------------------

struct Reader {
  std::vector<std::string>* problems;
  void Problem(const std::string& field, const std::string& message) { problems->push_back(field + ": " + message); }

  // The object under key, or nullptr (absent or null); a wrong type is a problem.
  const json* Object(const json& parent, const char* key, const std::string& name) {
    const auto it = parent.find(key);
    if (it == parent.end() || it->is_null()) return nullptr;
    if (!it->is_object()) {
      Problem(name, "not an object");
      return nullptr;
    }
    return &*it;
  }
  // The text under key; false when absent or not a text (the latter a problem).
  bool Text(const json& parent, const std::string& key, const std::string& name, std::string* out) {
    const auto it = parent.find(key);
    if (it == parent.end() || it->is_null()) return false;
    if (!it->is_string()) {
      Problem(name, "not a text");
      return false;
    }
    *out = it->get<std::string>();
    return true;
  }
  // Keys of an object that are not among the known ones.
  void Unknown(const json& object, const std::vector<std::string>& known, const std::string& group) {
    for (const auto& item : object.items()) {
      bool found = false;
      for (const std::string& k : known) found = found || k == item.key();
      if (!found) Problem(group + "." + item.key(), "no such field");
    }
  }
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// The entry of the list whose (trimmed) text is the value, -1 when none.
int ListIndex(image::ValueList list, int highest, const std::string& value) {
  const std::string wanted = Trim(value);
  for (int i = 0; list[i] != nullptr && i <= highest; ++i)
    if (list[i][0] != '\0' && SameIgnoringCase(Trim(list[i]), wanted) && !wanted.empty()) return i;
  return -1;
}

std::string ListTexts(image::ValueList list, int highest) {
  std::string out;
  for (int i = 0; list[i] != nullptr && i <= highest; ++i) {
    const std::string t = Trim(list[i]);
    if (t.empty()) continue;
    if (!out.empty()) out += ", ";
    out += t;
  }
  return out;
}

// A pager text in the language in force: PC bytes, every one with a pager code.
bool PagerText(Reader& in, const std::string& name, const std::string& text, std::size_t limit, std::string* bytes) {
  std::size_t bad = 0;
  if (!FromUtf8(text, bytes, &bad)) {
    in.Problem(name, "character " + std::to_string(bad + 1) + " has no place in the language's character set");
    return false;
  }
  if (bytes->size() > limit) {
    in.Problem(name, "longer than " + std::to_string(limit) + " characters");
    return false;
  }
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    if (image::PcToPager(static_cast<std::uint8_t>((*bytes)[i])) == image::NoEquivalent) {
      in.Problem(name, "character " + std::to_string(i + 1) + " cannot be shown in the pager's language");
      return false;
    }
  }
  return true;
}

// A record text field: at most size - 1 characters of the language's code page.
bool RecordText(Reader& in, const std::string& name, const std::string& text, std::size_t size, std::string* bytes) {
  std::size_t bad = 0;
  if (!FromUtf8(text, bytes, &bad)) {
    in.Problem(name, "character " + std::to_string(bad + 1) + " has no place in the language's character set");
    return false;
  }
  if (bytes->size() > size - 1) {
    in.Problem(name, "longer than " + std::to_string(size - 1) + " characters");
    return false;
  }
  return true;
}

// A text into a buffer or record field of `size` bytes: terminated, the rest zero.
void CopyText(char* to, std::size_t size, const std::string& bytes) {
  std::memset(to, 0, size);
  std::memcpy(to, bytes.data(), std::min(bytes.size(), size - 1));
}

}  // namespace

// ---- export -------------------------------------------------------------------------------------

std::string ExportConfig() {
  const ConfigTexts t = DecodeConfig();
  const DataFileRecord& r = image::TheDataFileRecord();
  json doc = json::object();
  doc["format"] = kJsonFormat;
  doc["format_version"] = kJsonFormatVersion;

  json options = json::object();
  for (int n = 0; n < image::OptionCount; ++n) options[image::OptionTable[n].name] = t.options[static_cast<std::size_t>(n)];
  doc["options"] = options;
  doc["messages"] = {{kSwitchOnName, t.switchOn}, {kSerialPortName, t.serialPort}};
  json addresses = json::object();
  for (int k = 0; k < 4; ++k) addresses[kAddressNames[k]] = t.addresses[static_cast<std::size_t>(k)];
  doc["addresses"] = addresses;
  doc["serial_number"] = t.serialNumber;

  json functions = json::object();
  for (int k = 0; k < 16; ++k) {
    const FunctionTexts& f = t.functions[static_cast<std::size_t>(k)];
    json entry = {{"decode", f.decode}, {"beep", f.beep}, {"title", f.title}};
    if (f.decode == "S" && t.servicesAvailable) {
      entry["max_len"] = f.maxLength;
      entry["enable"] = f.enable;
    }
    functions[FunctionName(k)] = entry;
  }
  doc["functions"] = functions;

  doc["comments"] = {{"Operator Name", t.comments.operatorName},
                     {"Date", t.comments.date},
                     {"File Reference", t.comments.fileReference},
                     {"Comments", t.comments.lines}};
  json sales = {{"Sales Order Number", t.sales.orderNumber},     {"Sales Item Number", t.sales.itemNumber},
                {"Customer Name", t.sales.customerName},         {"Receiver Frequency", t.sales.receiverFrequency},
                {"Product Number", t.sales.productNumber},       {"Total Quantity", t.sales.totalQuantity},
                {"Date Required", t.sales.dateRequired},         {"Comment", t.sales.comment}};
  json salesAddresses = json::array();
  for (std::size_t i = 0; i < 4; ++i)
    salesAddresses.push_back({{"Start Address", t.sales.startAddresses[i]}, {"Increment", t.sales.incrementFlags[i]}});
  sales["Addresses"] = salesAddresses;
  doc["sales_specification"] = sales;

  doc["raw"] = {
      {"reserved", HexLine(r.reserved, sizeof r.reserved)},
      {"image", ImageLines(r.image)},
      {"sales_specification",
       HexLine(reinterpret_cast<const std::uint8_t*>(&r.salesSpecification), sizeof r.salesSpecification)},
      {"print_comments", HexLine(reinterpret_cast<const std::uint8_t*>(&r.printComments), sizeof r.printComments)}};
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// ---- import -------------------------------------------------------------------------------------

namespace {

bool ReadRaw(Reader& in, const json& doc, DataFileRecord* record) {
  *record = DataFileRecord{};
  const json* raw = in.Object(doc, "raw", "raw");
  if (raw == nullptr) {
    if (in.problems->empty()) in.Problem("raw", "missing: the raw image is where an import starts");
    return false;
  }
  const auto image = raw->find("image");
  if (image == raw->end() || !image->is_array() || image->size() != image::kImageSize / kLineBytes) {
    in.Problem("raw.image", "not a list of 512 lines of 16 bytes");
    return false;
  }
  for (std::size_t line = 0; line < image->size(); ++line) {
    const json& l = (*image)[line];
    std::vector<std::uint8_t> bytes;
    char head[16];
    std::snprintf(head, sizeof head, "%04X: ", static_cast<unsigned>(line * kLineBytes));
    const bool ok = l.is_string() && l.get<std::string>().rfind(head, 0) == 0 &&
                    ParseHex(l.get<std::string>().substr(6), &bytes) && bytes.size() == kLineBytes;
    if (!ok) {
      in.Problem("raw.image", std::string("line ") + head + "is not its offset and 16 bytes in hexadecimal");
      return false;
    }
    std::memcpy(record->image + line * kLineBytes, bytes.data(), kLineBytes);
  }
  struct Part {
    const char* key;
    std::uint8_t* place;
    std::size_t size;
  } parts[] = {{"reserved", record->reserved, sizeof record->reserved},
               {"sales_specification", reinterpret_cast<std::uint8_t*>(&record->salesSpecification),
                sizeof record->salesSpecification},
               {"print_comments", reinterpret_cast<std::uint8_t*>(&record->printComments), sizeof record->printComments}};
  bool ok = true;
  for (const Part& p : parts) {
    std::string text;
    if (!in.Text(*raw, p.key, std::string("raw.") + p.key, &text)) continue;
    std::vector<std::uint8_t> bytes;
    if (!ParseHex(text, &bytes) || bytes.size() != p.size) {
      in.Problem(std::string("raw.") + p.key, "not " + std::to_string(p.size) + " bytes in hexadecimal");
      ok = false;
      continue;
    }
    std::memcpy(p.place, bytes.data(), p.size);
  }
  return ok;
}

// What the document asks to change, already checked, as the editors' texts.
struct Changes {
  bool options = false;  // the options editor's group: options, messages, addresses
  bool functions = false;
  std::string optionTexts[image::OptionCount];
  bool optionChanged[image::OptionCount] = {};
  int language = -1;
  bool messageChanged[2] = {};
  std::string messageBytes[2];
  bool addressChanged[4] = {};
  std::string addresses[4];
  bool decodeChanged[16] = {}, beepChanged[16] = {}, titleChanged[16] = {}, maxChanged[16] = {}, enableChanged[16] = {};
  std::string decode[16], beep[16], title[16], maxLength[16], enable[16];
  bool serialChanged = false;
  std::string serial;
};

void ReadOptions(Reader& in, const json& doc, const ConfigTexts& was, Changes& c) {
  const json* options = in.Object(doc, "options", "options");
  if (options == nullptr) return;
  std::vector<std::string> known;
  for (const image::FieldDescriptor& d : image::OptionTable) known.emplace_back(d.name);
  in.Unknown(*options, known, "options");
  for (int n = 0; n < image::OptionCount; ++n) {
    const image::FieldDescriptor& d = image::OptionTable[n];
    const std::string name = std::string("options.") + d.name;
    std::string value;
    if (!in.Text(*options, d.name, name, &value)) continue;
    // Left as exported: neither checked nor stored again (a pager may hold a value without a name).
    if (value == was.options[static_cast<std::size_t>(n)]) continue;
    std::string text;
    if (n == kOverrideOption) {
      if (!SameIgnoringCase(Trim(value), "No") && !SameIgnoringCase(Trim(value), "Yes")) {
        in.Problem(name, "\"" + value + "\" is not one of: No, Yes");
        continue;
      }
      text = SameIgnoringCase(Trim(value), "Yes") ? "Yes" : "No";
    } else {
      const int index = ListIndex(d.values, d.highest, value);
      if (index < 0) {
        in.Problem(name, "\"" + value + "\" is not one of: " + ListTexts(d.values, d.highest));
        continue;
      }
      text = Trim(d.values[index]);
      if (n == image::LanguageOption) c.language = index;
    }
    if (text == was.options[static_cast<std::size_t>(n)]) continue;
    c.options = c.optionChanged[n] = true;
    c.optionTexts[n] = n == kOverrideOption ? (text == "Yes" ? kOverrideMark : " ") : d.values[ListIndex(d.values, d.highest, text)];
  }
}

void ReadMessagesAndAddresses(Reader& in, const json& doc, const ConfigTexts& was, Changes& c) {
  if (const json* messages = in.Object(doc, "messages", "messages")) {
    in.Unknown(*messages, {kSwitchOnName, kSerialPortName}, "messages");
    const char* names[2] = {kSwitchOnName, kSerialPortName};
    const std::string* olds[2] = {&was.switchOn, &was.serialPort};
    for (int m = 0; m < 2; ++m) {
      std::string value;
      const std::string name = std::string("messages.") + names[m];
      if (!in.Text(*messages, names[m], name, &value)) continue;
      std::string bytes;
      if (value == *olds[m] || !PagerText(in, name, value, image::MessageLength, &bytes)) continue;
      c.options = c.messageChanged[m] = true;
      c.messageBytes[m] = bytes;
    }
  }
  if (const json* addresses = in.Object(doc, "addresses", "addresses")) {
    in.Unknown(*addresses, {kAddressNames[0], kAddressNames[1], kAddressNames[2], kAddressNames[3]}, "addresses");
    for (int k = 0; k < 4; ++k) {
      std::string value;
      const std::string name = std::string("addresses.") + kAddressNames[k];
      if (!in.Text(*addresses, kAddressNames[k], name, &value)) continue;
      // Left as exported, even when its bytes decode to no address ("00000=4").
      if (value == was.addresses[static_cast<std::size_t>(k)]) continue;
      const std::string digits = Trim(value);
      bool ok = !digits.empty() && digits.size() <= 7;
      for (char ch : digits) ok = ok && ch >= '0' && ch <= '9';
      if (!ok) {
        in.Problem(name, "\"" + value + "\" is not an address of up to seven digits");
        continue;
      }
      const std::string padded = std::string(7 - digits.size(), '0') + digits;
      if (image::AddressTextFault(padded) == image::AddressFault::kRefused) {
        in.Problem(name, image::RefusedAddressText(padded));
        continue;
      }
      if (padded == was.addresses[static_cast<std::size_t>(k)]) continue;
      c.options = c.addressChanged[k] = true;
      c.addresses[k] = padded;
    }
  }
  // The record of the pager the file was read from, written into the file only: programming never
  // writes a pager's identity bytes.
  std::string serial;
  if (in.Text(doc, "serial_number", "serial_number", &serial) && serial != was.serialNumber) {
    bool digits = serial.size() == static_cast<std::size_t>(image::SerialNumberLength);
    for (char ch : serial) digits = digits && ch >= '0' && ch <= '9';
    if (digits) {
      c.serialChanged = true;
      c.serial = serial;
    } else {
      in.Problem("serial_number", "\"" + serial + "\" is not a serial number of ten digits");
    }
  }
}

void ReadFunctions(Reader& in, const json& doc, const ConfigTexts& was, Changes& c) {
  const json* functions = in.Object(doc, "functions", "functions");
  if (functions == nullptr) return;
  std::vector<std::string> known;
  for (int k = 0; k < 16; ++k) known.push_back(FunctionName(k));
  in.Unknown(*functions, known, "functions");
  for (int k = 0; k < 16; ++k) {
    const std::string base = "functions." + FunctionName(k);
    const json* entry = in.Object(*functions, FunctionName(k).c_str(), base);
    if (entry == nullptr) continue;
    in.Unknown(*entry, {"decode", "beep", "title", "max_len", "enable"}, base);
    const FunctionTexts& old = was.functions[static_cast<std::size_t>(k)];
    std::string decode = old.decode;
    std::string value;
    // Fields left as exported are neither checked nor stored again.
    if (in.Text(*entry, "decode", base + ".decode", &value) && value != old.decode) {
      const bool serviceAllowed = k >= 4 && was.servicesAvailable;
      image::ValueList list = k == 0 ? image::FirstDecodeList : serviceAllowed ? image::DecodeWithServiceList : image::DecodeList;
      const int index = ListIndex(list, 4, value);
      if (index < 0) {
        in.Problem(base + ".decode", "\"" + value + "\" is not one of: " + ListTexts(list, 4));
      } else {
        decode = Trim(list[index]);
        if (decode != old.decode) {
          c.functions = c.decodeChanged[k] = true;
          c.decode[k] = decode;
        }
      }
    }
    if (in.Text(*entry, "beep", base + ".beep", &value) && value != old.beep) {
      const int index = ListIndex(image::BeepList, 15, value);
      if (index < 0) {
        in.Problem(base + ".beep", "\"" + value + "\" is not a beep type from 0 to 15");
      } else if (Trim(image::BeepList[index]) != old.beep) {
        c.functions = c.beepChanged[k] = true;
        c.beep[k] = image::BeepList[index];
      }
    }
    const bool service = decode == "S";
    if (in.Text(*entry, "title", base + ".title", &value)) {
      std::string bytes;
      if (value != old.title &&
          PagerText(in, base + ".title", value, service ? kServiceTitleLimit : kReceiverTitleLimit, &bytes)) {
        c.functions = c.titleChanged[k] = true;
        c.title[k] = bytes;
      }
    }
    const struct {
      const char* key;
      image::ValueList list;
      int highest;
      const std::string* old;
      bool* changed;
      std::string* text;
    } serviceFields[] = {{"max_len", image::LengthList, 15, &old.maxLength, &c.maxChanged[k], &c.maxLength[k]},
                         {"enable", image::NoYesList, 1, &old.enable, &c.enableChanged[k], &c.enable[k]}};
    for (const auto& f : serviceFields) {
      if (!in.Text(*entry, f.key, base + "." + f.key, &value) || value == *f.old) continue;
      if (!service) {
        in.Problem(base + "." + f.key, "only a function code that carries an information service (decode S) has it");
        continue;
      }
      const int index = ListIndex(f.list, f.highest, value);
      if (index < 0) {
        in.Problem(base + "." + f.key, "\"" + value + "\" is not one of: " + ListTexts(f.list, f.highest));
      } else if (Trim(f.list[index]) != *f.old) {
        c.functions = *f.changed = true;
        *f.text = f.list[index];
      }
    }
  }
}

// The RIC function editor's pass: opened as the editor opens, the edits, closed as it closes.
void ApplyFunctions(const Changes& c) {
  image::OpenRicFunctionTexts();
  for (int k = 0; k < 16; ++k) {
    if (c.decodeChanged[k]) CopyText(image::FieldTexts[2 * k], image::FieldTextSize, c.decode[k]);
    if (c.beepChanged[k]) CopyText(image::FieldTexts[2 * k + 1], image::FieldTextSize, c.beep[k]);
    if (c.titleChanged[k]) CopyText(image::TitleTexts[k / 4][k % 4], image::TitleTextSize, c.title[k]);
    const int s = k - 4;
    if (s < 0) continue;
    if (c.maxChanged[k]) CopyText(image::FieldTexts[image::ServiceTextsEntry + 2 * s], image::FieldTextSize, c.maxLength[k]);
    if (c.enableChanged[k]) CopyText(image::FieldTexts[image::ServiceTextsEntry + 2 * s + 1], image::FieldTextSize, c.enable[k]);
  }
  image::CloseRicFunctionTexts();
}

// The options editor's pass: load, the edits (the language first, as its hook does), store.
void ApplyOptions(const Changes& c) {
  image::LoadOptionFields();
  if (c.optionChanged[image::LanguageOption]) {
    image::PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(c.language);
    image::SelectCharacterSet(c.language);
  }
  for (int n = 0; n < image::OptionCount; ++n)
    if (c.optionChanged[n]) CopyText(image::FieldTexts[n], image::FieldTextSize, c.optionTexts[n]);
  if (c.messageChanged[0]) CopyText(image::SwitchOnText, image::MessageTextSize, c.messageBytes[0]);
  if (c.messageChanged[1]) CopyText(image::SerialPortText, image::MessageTextSize, c.messageBytes[1]);
  for (int k = 0; k < 4; ++k)
    if (c.addressChanged[k]) CopyText(image::RicDigitTexts[k], sizeof image::RicDigitTexts[k], c.addresses[k]);
  image::CloseOptionTexts();
}

void ReadRecordTexts(Reader& in, const json& doc, const ConfigTexts& was, DataFileRecord& r) {
  struct Field {
    const char* group;
    const char* name;
    char* place;
    std::size_t size;
    const std::string* old;
  };
  image::PrintComments& pc = r.printComments;
  image::SalesSpecification& sp = r.salesSpecification;
  const Field fields[] = {
      {"comments", "Operator Name", pc.operatorName, sizeof pc.operatorName, &was.comments.operatorName},
      {"comments", "Date", pc.date, sizeof pc.date, &was.comments.date},
      {"comments", "File Reference", pc.fileReference, sizeof pc.fileReference, &was.comments.fileReference},
      {"sales_specification", "Sales Order Number", sp.salesOrderNumber, sizeof sp.salesOrderNumber, &was.sales.orderNumber},
      {"sales_specification", "Sales Item Number", sp.salesItemNumber, sizeof sp.salesItemNumber, &was.sales.itemNumber},
      {"sales_specification", "Customer Name", sp.customerName, sizeof sp.customerName, &was.sales.customerName},
      {"sales_specification", "Receiver Frequency", sp.receiverFrequency, sizeof sp.receiverFrequency,
       &was.sales.receiverFrequency},
      {"sales_specification", "Product Number", sp.productNumber, sizeof sp.productNumber, &was.sales.productNumber},
      {"sales_specification", "Total Quantity", sp.totalQuantity, sizeof sp.totalQuantity, &was.sales.totalQuantity},
      {"sales_specification", "Date Required", sp.dateRequired, sizeof sp.dateRequired, &was.sales.dateRequired},
      {"sales_specification", "Comment", sp.comment, sizeof sp.comment, &was.sales.comment},
  };
  const json* comments = in.Object(doc, "comments", "comments");
  const json* sales = in.Object(doc, "sales_specification", "sales_specification");
  if (comments) in.Unknown(*comments, {"Operator Name", "Date", "File Reference", "Comments"}, "comments");
  if (sales)
    in.Unknown(*sales,
               {"Sales Order Number", "Sales Item Number", "Customer Name", "Receiver Frequency", "Product Number",
                "Total Quantity", "Date Required", "Comment", "Addresses"},
               "sales_specification");
  auto apply = [&](const json* group, const std::string& groupName, const std::string& key, char* place,
                   std::size_t size, const std::string& old, const json* value) {
    const std::string name = groupName + "." + key;
    std::string text;
    if (value != nullptr) {
      if (!value->is_string()) {
        in.Problem(name, "not a text");
        return;
      }
      text = value->get<std::string>();
    } else if (group == nullptr || !in.Text(*group, key, name, &text)) {
      return;
    }
    std::string bytes;
    if (text == old || !RecordText(in, name, text, size, &bytes)) return;
    CopyText(place, size, bytes);
  };
  for (const Field& f : fields) apply(std::string(f.group) == "comments" ? comments : sales, f.group, f.name, f.place, f.size, *f.old, nullptr);
  if (comments) {
    if (const auto it = comments->find("Comments"); it != comments->end() && !it->is_null()) {
      if (!it->is_array() || it->size() != 5) {
        in.Problem("comments.Comments", "not a list of five lines");
      } else {
        for (std::size_t i = 0; i < 5; ++i)
          apply(nullptr, "comments", "Comments[" + std::to_string(i + 1) + "]", pc.comments[i], sizeof pc.comments[i],
                was.comments.lines[i], &(*it)[i]);
      }
    }
  }
  if (sales) {
    if (const auto it = sales->find("Addresses"); it != sales->end() && !it->is_null()) {
      if (!it->is_array() || it->size() != 4) {
        in.Problem("sales_specification.Addresses", "not a list of four entries");
      } else {
        for (std::size_t i = 0; i < 4; ++i) {
          const json& entry = (*it)[i];
          const std::string base = "sales_specification.Addresses[" + std::to_string(i + 1) + "]";
          if (!entry.is_object()) {
            in.Problem(base, "not an object");
            continue;
          }
          in.Unknown(entry, {"Start Address", "Increment"}, base);
          auto& a = sp.addresses[i];
          const auto start = entry.find("Start Address");
          const auto inc = entry.find("Increment");
          if (start != entry.end() && !start->is_null())
            apply(nullptr, base, "Start Address", a.startAddress, sizeof a.startAddress, was.sales.startAddresses[i], &*start);
          if (inc != entry.end() && !inc->is_null())
            apply(nullptr, base, "Increment", a.incrementFlag, sizeof a.incrementFlag, was.sales.incrementFlags[i], &*inc);
        }
      }
    }
  }
}

}  // namespace

bool ImportConfig(const std::string& document, DataFileRecord* record, std::vector<std::string>* problems) {
  problems->clear();
  Reader in{problems};
  json doc;
  // The keys open where the parser stands, so that a value it cannot hold names its field.
  std::vector<std::string> keys;
  struct TooDeep {};
  const json::parser_callback_t track = [&keys](int depth, json::parse_event_t event, json& parsed) {
    // Stopped at the first container past the limit, before it is built: nesting multiplies memory.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kImportDepthLimit)
      throw TooDeep{};
    if (event == json::parse_event_t::key) {
      keys.resize(static_cast<std::size_t>(depth > 0 ? depth - 1 : 0));
      keys.push_back(parsed.is_string() ? parsed.get<std::string>() : std::string());
    } else if (event == json::parse_event_t::object_end) {
      keys.resize(static_cast<std::size_t>(depth > 0 ? depth : 0));
    }
    return true;
  };
  // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without its code.
  auto message = [](const json::exception& e) {
    const std::string what = e.what();
    const std::size_t at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
  };
  try {
    doc = json::parse(document, track);
  } catch (const TooDeep&) {
    in.Problem("JSON", "nested deeper than " + std::to_string(kImportDepthLimit) + " levels");
    return false;
  } catch (const json::parse_error& e) {
    in.Problem("JSON", message(e));
    return false;
  } catch (const json::exception& e) {
    // A number too large to hold ("format_version": 1e999), in the field it stands in.
    std::string field;
    for (const std::string& k : keys) {
      if (k.empty()) continue;
      if (!field.empty()) field += '.';
      field += k;
    }
    in.Problem(field.empty() ? "JSON" : field, message(e));
    return false;
  }
  if (!doc.is_object()) {
    in.Problem("JSON", "not an object");
    return false;
  }
  if (const auto it = doc.find("format"); it != doc.end() && !(it->is_string() && it->get<std::string>() == kJsonFormat)) {
    in.Problem("format", std::string("not \"") + kJsonFormat + "\"");
    return false;
  }
  if (const auto it = doc.find("format_version");
      it != doc.end() && !(it->is_number_integer() && it->get<std::int64_t>() == kJsonFormatVersion)) {
    in.Problem("format_version", "not " + std::to_string(kJsonFormatVersion));
    return false;
  }
  DataFileRecord start;
  if (!ReadRaw(in, doc, &start)) return false;

  UseRecord(start);
  const ConfigTexts was = DecodeConfig();
  Changes c;
  // Pager texts are read in the language the document sets: its character set and its national
  // characters (which follow the image's language byte).
  ReadOptions(in, doc, was, c);
  const std::uint8_t language = image::PagerImage[image::LanguageCode];
  if (c.language >= 0) {
    image::PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(c.language);
    image::SelectCharacterSet(c.language);
  }
  ReadMessagesAndAddresses(in, doc, was, c);
  ReadFunctions(in, doc, was, c);
  image::PagerImage[image::LanguageCode] = language;
  image::SelectCharacterSet(language);
  DataFileRecord& working = image::TheDataFileRecord();
  ReadRecordTexts(in, doc, was, working);
  if (!problems->empty()) return false;

  // The options first: a new language is in force when the titles are stored, as when the user
  // changes it in the options editor and then types the titles.
  if (c.options) ApplyOptions(c);
  if (c.functions) ApplyFunctions(c);
  if (c.serialChanged) std::memcpy(image::PagerImage + image::SerialNumber, c.serial.data(), c.serial.size());
  *record = working;
  return true;
}

}  // namespace companion
