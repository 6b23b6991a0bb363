#include "image/config_fields.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "image/address_rules.h"
#include "image/character_code.h"
#include "image/editor_closing.h"
#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"

namespace image {
namespace {

constexpr std::size_t kReceiverTitleLimit = 24;  // the RIC editor's receiver title field
constexpr std::size_t kServiceTitleLimit = 16;
constexpr const char* kOverrideMark = "\xFB";
constexpr const char* kFunctionKeys[] = {"decode", "beep", "title", "max_len", "enable"};
constexpr int kFirstServiceKey = 3;  // max_len, enable: information services only

// ---- the fields and their names ------------------------------------------------------------------

enum class Kind { kOption, kMessage, kAddress, kSerial, kFunction, kRecordText };

// One field: its name, what it is, and which (option, message, address, function code and key, or
// record text).
struct Field {
  std::string name;
  std::vector<std::string> path;  // the name's keys, "[1]" for a list's first entry
  Kind kind;
  int index = 0;
  int key = 0;  // of a function code: kFunctionKeys
};

// A record text field: where it lives in the record.
struct RecordText {
  std::vector<std::string> path;
  std::size_t offset, size;
};

std::string Join(const std::vector<std::string>& path) {
  std::string name;
  for (const std::string& key : path) {
    if (!name.empty() && key[0] != '[') name += '.';
    name += key;
  }
  return name;
}

std::string Entry(std::size_t i) { return "[" + std::to_string(i + 1) + "]"; }

#define ZEL_TEXT(member) offsetof(DataFileRecord, member), sizeof(DataFileRecord::member)

const std::vector<RecordText>& RecordTexts() {
  static const std::vector<RecordText> texts = [] {
    std::vector<RecordText> t = {
        {{"comments", "Operator Name"}, ZEL_TEXT(printComments.operatorName)},
        {{"comments", "Date"}, ZEL_TEXT(printComments.date)},
        {{"comments", "File Reference"}, ZEL_TEXT(printComments.fileReference)},
        {{"sales_specification", "Sales Order Number"}, ZEL_TEXT(salesSpecification.salesOrderNumber)},
        {{"sales_specification", "Sales Item Number"}, ZEL_TEXT(salesSpecification.salesItemNumber)},
        {{"sales_specification", "Customer Name"}, ZEL_TEXT(salesSpecification.customerName)},
        {{"sales_specification", "Receiver Frequency"}, ZEL_TEXT(salesSpecification.receiverFrequency)},
        {{"sales_specification", "Product Number"}, ZEL_TEXT(salesSpecification.productNumber)},
        {{"sales_specification", "Total Quantity"}, ZEL_TEXT(salesSpecification.totalQuantity)},
        {{"sales_specification", "Date Required"}, ZEL_TEXT(salesSpecification.dateRequired)},
        {{"sales_specification", "Comment"}, ZEL_TEXT(salesSpecification.comment)},
    };
    constexpr std::size_t line = sizeof(PrintComments::comments[0]);
    for (std::size_t i = 0; i < 5; ++i)
      t.push_back({{"comments", "Comments", Entry(i)}, offsetof(DataFileRecord, printComments.comments) + i * line, line});
    using Address = SalesSpecification::AddressEntry;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t at = offsetof(DataFileRecord, salesSpecification.addresses) + i * sizeof(Address);
      t.push_back({{"sales_specification", "Addresses", Entry(i), "Start Address"},
                   at + offsetof(Address, startAddress), sizeof(Address::startAddress)});
      t.push_back({{"sales_specification", "Addresses", Entry(i), "Increment"},
                   at + offsetof(Address, incrementFlag), sizeof(Address::incrementFlag)});
    }
    return t;
  }();
  return texts;
}

#undef ZEL_TEXT

// Every field, in the order import reads them.
const std::vector<Field>& ImportOrder() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    auto add = [&f](std::vector<std::string> path, Kind kind, int index, int key) {
      f.push_back({Join(path), std::move(path), kind, index, key});
    };
    for (int n = 0; n < OptionCount; ++n) add({"options", OptionTable[n].name}, Kind::kOption, n, 0);
    add({"messages", kSwitchOnName}, Kind::kMessage, 0, 0);
    add({"messages", kSerialPortName}, Kind::kMessage, 1, 0);
    for (int k = 0; k < 4; ++k) add({"addresses", kAddressNames[k]}, Kind::kAddress, k, 0);
    add({"serial_number"}, Kind::kSerial, 0, 0);
    // Service fields under RIC 1 too: no code of RIC 1 carries a service, and import says so.
    for (int k = 0; k < 16; ++k)
      for (int key = 0; key < 5; ++key) add({"functions", FunctionName(k), kFunctionKeys[key]}, Kind::kFunction, k, key);
    const std::vector<RecordText>& texts = RecordTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) add(texts[i].path, Kind::kRecordText, static_cast<int>(i), 0);
    return f;
  }();
  return fields;
}

// Whether a field is one a user may name: no service field of RIC 1.
bool Named(const Field& f) { return !(f.kind == Kind::kFunction && f.key >= kFirstServiceKey && f.index < 4); }

// The fields as the JSON export sorts its keys, level by level, with a function code's service
// fields after its own three (where an export of a code without a service would get them).
const std::vector<const Field*>& SortedFields() {
  static const std::vector<const Field*> sorted = [] {
    std::vector<std::pair<std::vector<std::string>, const Field*>> keyed;
    for (const Field& f : ImportOrder()) {
      if (!Named(f)) continue;
      std::vector<std::string> key = f.path;
      if (f.kind == Kind::kFunction)
        key.back() = f.key < kFirstServiceKey ? "0" + key.back() : "1" + std::to_string(f.key);
      keyed.emplace_back(std::move(key), &f);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Field*> s;
    for (const auto& k : keyed) s.push_back(k.second);
    return s;
  }();
  return sorted;
}

const Field* FindField(const std::string& name) {
  for (const Field& f : ImportOrder())
    if (f.name == name) return &f;
  return nullptr;
}

// Where a record text lives in the record.
char* Place(DataFileRecord& record, const RecordText& t) { return reinterpret_cast<char*>(&record) + t.offset; }

// A record text as the record holds it, in the language in force (the record's own).
std::string RecordTextOf(ImageSession& s, const RecordText& t) {
  return ToUtf8(s, FieldString(Place(s.Record, t), t.size));
}

// The text a field of the pager has in texts; nullptr for a service field of a function code
// without a service, and for a record text (RecordTextOf).
const std::string* TextOf(const Field& f, const ConfigTexts& t) {
  switch (f.kind) {
    case Kind::kOption:
      return &t.options[static_cast<std::size_t>(f.index)];
    case Kind::kMessage:
      return f.index == 0 ? &t.switchOn : &t.serialPort;
    case Kind::kAddress:
      return &t.addresses[static_cast<std::size_t>(f.index)];
    case Kind::kSerial:
      return &t.serialNumber;
    case Kind::kFunction: {
      const FunctionTexts& fn = t.functions[static_cast<std::size_t>(f.index)];
      if (f.key >= kFirstServiceKey && !(fn.decode == "S" && t.servicesAvailable)) return nullptr;
      const std::string* keys[] = {&fn.decode, &fn.beep, &fn.title, &fn.maxLength, &fn.enable};
      return keys[f.key];
    }
    case Kind::kRecordText:
      return nullptr;
  }
  return nullptr;
}

// ---- checking a field's text ----------------------------------------------------------------------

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
int ListIndex(ValueList list, int highest, const std::string& value) {
  const std::string wanted = Trim(value);
  for (int i = 0; list[i] != nullptr && i <= highest; ++i)
    if (list[i][0] != '\0' && SameIgnoringCase(Trim(list[i]), wanted) && !wanted.empty()) return i;
  return -1;
}

std::string ListTexts(ValueList list, int highest) {
  std::string out;
  for (int i = 0; list[i] != nullptr && i <= highest; ++i) {
    const std::string t = Trim(list[i]);
    if (t.empty()) continue;
    if (!out.empty()) out += ", ";
    out += t;
  }
  return out;
}

// A text into a buffer or record field of `size` bytes: terminated, the rest zero.
void CopyText(char* to, std::size_t size, const std::string& bytes) {
  std::memset(to, 0, size);
  std::memcpy(to, bytes.data(), std::min(bytes.size(), size - 1));
}

}  // namespace

const std::vector<std::string>& FieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Field* f : SortedFields()) out.push_back(f->name);
    return out;
  }();
  return names;
}

std::vector<NamedValue> ConfigFields(const DataFileRecord& record) {
  ImageSession s;
  UseRecord(s, record);
  const ConfigTexts t = DecodeConfig(s);
  std::vector<NamedValue> out;
  for (const Field* f : SortedFields()) {
    if (f->kind == Kind::kRecordText) {
      out.push_back({f->name, RecordTextOf(s, RecordTexts()[static_cast<std::size_t>(f->index)])});
    } else if (const std::string* text = TextOf(*f, t)) {
      out.push_back({f->name, *text});
    }
  }
  return out;
}

std::string ResolveFieldName(const std::string& name) {
  std::string found;
  for (const std::string& n : FieldNames()) {
    if (n == name) return n;
    if (n.size() > name.size() && n.compare(n.size() - name.size(), name.size(), name) == 0 &&
        n[n.size() - name.size() - 1] == '.' && n.find('.') == n.size() - name.size() - 1) {
      if (!found.empty()) return "";
      found = n;
    }
  }
  return found;
}

// ---- the edits --------------------------------------------------------------------------------------

ConfigEdits::ConfigEdits(ImageSession& session, const DataFileRecord& start) : s(session) {
  UseRecord(s, start);
  was_ = DecodeConfig(s);
  language_ = s.PagerImage[LanguageCode];
  for (int k = 0; k < 16; ++k) decode_[k] = was_.functions[static_cast<std::size_t>(k)].decode;
}

void ConfigEdits::Problem(const std::string& field, const std::string& message) {
  problems_.push_back({field, message});
}

// Pager texts are read in the language the options set: its character set and its national
// characters (which follow the image's language byte); the record's own texts in the record's.
void ConfigEdits::Enter(Phase phase) {
  if (phase <= phase_) return;
  if (phase_ == Phase::kOptions && newLanguage_ >= 0) {
    s.PagerImage[LanguageCode] = static_cast<std::uint8_t>(newLanguage_);
    SelectCharacterSet(s, newLanguage_);
  }
  if (phase == Phase::kRecordTexts) {
    s.PagerImage[LanguageCode] = language_;
    SelectCharacterSet(s, language_);
  }
  phase_ = phase;
}

namespace {

// A text of at most limit characters, every one with a byte in the language's code page.
bool CodePageText(ConfigEdits& edits, const std::string& name, const std::string& text, std::size_t limit,
                  std::string* bytes) {
  std::size_t bad = 0;
  if (!FromUtf8(edits.Session(), text, bytes, &bad)) {
    edits.Problem(name, "character " + std::to_string(bad + 1) + " has no place in the language's character set");
    return false;
  }
  if (bytes->size() > limit) {
    edits.Problem(name, "longer than " + std::to_string(limit) + " characters");
    return false;
  }
  return true;
}

// A pager text in the language in force: PC bytes, every one with a pager code.
bool PagerText(ConfigEdits& edits, const std::string& name, const std::string& text, std::size_t limit,
               std::string* bytes) {
  if (!CodePageText(edits, name, text, limit, bytes)) return false;
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    if (PcToPager(edits.Session(), static_cast<std::uint8_t>((*bytes)[i])) == NoEquivalent) {
      edits.Problem(name, "character " + std::to_string(i + 1) + " cannot be shown in the pager's language");
      return false;
    }
  }
  return true;
}

}  // namespace

bool ConfigEdits::Set(const std::string& name, const std::string& value) {
  const Field* field = FindField(name);
  if (field == nullptr) return false;
  const int n = field->index;
  const auto at = static_cast<std::size_t>(n);
  switch (field->kind) {
    case Kind::kOption: {
      // Left as it was: neither checked nor stored again (a pager may hold a value without a name).
      if (value == was_.options[at]) return true;
      const FieldDescriptor& d = OptionTable[n];
      std::string text;
      if (n == kOverrideOption) {
        if (!SameIgnoringCase(Trim(value), "No") && !SameIgnoringCase(Trim(value), "Yes")) {
          Problem(name, "\"" + value + "\" is not one of: No, Yes");
          return true;
        }
        text = SameIgnoringCase(Trim(value), "Yes") ? "Yes" : "No";
      } else {
        const int index = ListIndex(d.values, d.highest, value);
        if (index < 0) {
          Problem(name, "\"" + value + "\" is not one of: " + ListTexts(d.values, d.highest));
          return true;
        }
        text = Trim(d.values[index]);
        if (n == LanguageOption) newLanguage_ = index;
      }
      if (text == was_.options[at]) return true;
      options_ = optionChanged_[n] = true;
      optionTexts_[n] =
          n == kOverrideOption ? (text == "Yes" ? kOverrideMark : " ") : d.values[ListIndex(d.values, d.highest, text)];
      return true;
    }
    case Kind::kMessage: {
      Enter(Phase::kPagerTexts);
      const std::string& old = n == 0 ? was_.switchOn : was_.serialPort;
      std::string bytes;
      if (value == old || !PagerText(*this, name, value, MessageLength, &bytes)) return true;
      options_ = messageChanged_[n] = true;
      messageBytes_[n] = bytes;
      return true;
    }
    case Kind::kAddress: {
      Enter(Phase::kPagerTexts);
      // Left as it was, even when its bytes decode to no address ("00000=4").
      if (value == was_.addresses[at]) return true;
      const std::string digits = Trim(value);
      bool ok = !digits.empty() && digits.size() <= 7;
      for (char ch : digits) ok = ok && ch >= '0' && ch <= '9';
      if (!ok) {
        Problem(name, "\"" + value + "\" is not an address of up to seven digits");
        return true;
      }
      const std::string padded = std::string(7 - digits.size(), '0') + digits;
      if (AddressTextFault(padded) == AddressFault::kRefused) {
        Problem(name, RefusedAddressText(padded));
        return true;
      }
      if (padded == was_.addresses[at]) return true;
      options_ = addressChanged_[n] = true;
      addresses_[n] = padded;
      return true;
    }
    case Kind::kSerial: {
      // The record of the pager the file was read from, written into the file only: programming
      // never writes a pager's identity bytes.
      Enter(Phase::kPagerTexts);
      if (value == was_.serialNumber) return true;
      bool digits = value.size() == static_cast<std::size_t>(SerialNumberLength);
      for (char ch : value) digits = digits && ch >= '0' && ch <= '9';
      if (digits) {
        serialChanged_ = true;
        serial_ = value;
      } else {
        Problem(name, "\"" + value + "\" is not a serial number of ten digits");
      }
      return true;
    }
    case Kind::kFunction: {
      Enter(Phase::kPagerTexts);
      const FunctionTexts& old = was_.functions[at];
      const int k = n;
      switch (field->key) {
        case 0: {  // decode
          if (value == old.decode) return true;
          const bool serviceAllowed = k >= 4 && was_.servicesAvailable;
          ValueList list = k == 0 ? FirstDecodeList : serviceAllowed ? DecodeWithServiceList : DecodeList;
          const int index = ListIndex(list, 4, value);
          if (index < 0) {
            Problem(name, "\"" + value + "\" is not one of: " + ListTexts(list, 4));
            return true;
          }
          decode_[k] = Trim(list[index]);
          if (decode_[k] != old.decode) {
            functions_ = decodeChanged_[k] = true;
            decodeText_[k] = decode_[k];
          }
          return true;
        }
        case 1: {  // beep
          if (value == old.beep) return true;
          const int index = ListIndex(BeepList, 15, value);
          if (index < 0) {
            Problem(name, "\"" + value + "\" is not a beep type from 0 to 15");
          } else if (Trim(BeepList[index]) != old.beep) {
            functions_ = beepChanged_[k] = true;
            beep_[k] = BeepList[index];
          }
          return true;
        }
        case 2: {  // title
          std::string bytes;
          const bool service = decode_[k] == "S";
          if (value != old.title &&
              PagerText(*this, name, value, service ? kServiceTitleLimit : kReceiverTitleLimit, &bytes)) {
            functions_ = titleChanged_[k] = true;
            title_[k] = bytes;
          }
          return true;
        }
        default: {  // max_len, enable
          const bool length = field->key == 3;
          const std::string& was = length ? old.maxLength : old.enable;
          if (value == was) return true;
          if (decode_[k] != "S") {
            Problem(name, "only a function code that carries an information service (decode S) has it");
            return true;
          }
          ValueList list = length ? LengthList : NoYesList;
          const int highest = length ? 15 : 1;
          const int index = ListIndex(list, highest, value);
          if (index < 0) {
            Problem(name, "\"" + value + "\" is not one of: " + ListTexts(list, highest));
          } else if (Trim(list[index]) != was) {
            functions_ = true;
            (length ? maxChanged_ : enableChanged_)[k] = true;
            (length ? maxLength_ : enable_)[k] = list[index];
          }
          return true;
        }
      }
    }
    case Kind::kRecordText: {
      Enter(Phase::kRecordTexts);
      const RecordText& t = RecordTexts()[at];
      std::string bytes;
      // Each field is set once: what the record holds is what it had.
      if (value == RecordTextOf(s, t) || !CodePageText(*this, name, value, t.size - 1, &bytes)) return true;
      CopyText(Place(s.Record, t), t.size, bytes);
      return true;
    }
  }
  return true;
}

bool ConfigEdits::Finish(DataFileRecord* record) {
  Enter(Phase::kRecordTexts);
  if (!problems_.empty()) return false;
  // The options first: a new language is in force when the titles are stored, as when the user
  // changes it in the options editor and then types the titles.
  if (options_) {
    // The options editor's pass: load, the edits (the language first, as its hook does), store.
    LoadOptionFields(s);
    if (optionChanged_[LanguageOption]) {
      s.PagerImage[LanguageCode] = static_cast<std::uint8_t>(newLanguage_);
      SelectCharacterSet(s, newLanguage_);
    }
    for (int n = 0; n < OptionCount; ++n)
      if (optionChanged_[n]) CopyText(s.FieldTexts[n], FieldTextSize, optionTexts_[n]);
    if (messageChanged_[0]) CopyText(s.SwitchOnText, MessageTextSize, messageBytes_[0]);
    if (messageChanged_[1]) CopyText(s.SerialPortText, MessageTextSize, messageBytes_[1]);
    for (int k = 0; k < 4; ++k)
      if (addressChanged_[k]) CopyText(s.RicDigitTexts[k], sizeof s.RicDigitTexts[k], addresses_[k]);
    CloseOptionTexts(s);
  }
  if (functions_) {
    // The RIC function editor's pass: opened as the editor opens, the edits, closed as it closes.
    OpenRicFunctionTexts(s);
    for (int k = 0; k < 16; ++k) {
      if (decodeChanged_[k]) CopyText(s.FieldTexts[2 * k], FieldTextSize, decodeText_[k]);
      if (beepChanged_[k]) CopyText(s.FieldTexts[2 * k + 1], FieldTextSize, beep_[k]);
      if (titleChanged_[k]) CopyText(s.TitleTexts[k / 4][k % 4], TitleTextSize, title_[k]);
      const int service = k - 4;
      if (service < 0) continue;
      if (maxChanged_[k]) CopyText(s.FieldTexts[ServiceTextsEntry + 2 * service], FieldTextSize, maxLength_[k]);
      if (enableChanged_[k]) CopyText(s.FieldTexts[ServiceTextsEntry + 2 * service + 1], FieldTextSize, enable_[k]);
    }
    CloseRicFunctionTexts(s);
  }
  if (serialChanged_) std::memcpy(s.PagerImage + SerialNumber, serial_.data(), serial_.size());
  *record = s.Record;
  return true;
}

bool ApplyFields(ImageSession& s, const DataFileRecord& base, const std::vector<NamedValue>& values, DataFileRecord* record,
                 std::vector<FieldProblem>* problems) {
  problems->clear();
  // The value each field is given (the last, when one is given twice), in the import's order.
  std::vector<const std::string*> given(ImportOrder().size(), nullptr);
  for (const NamedValue& v : values) {
    const std::string name = ResolveFieldName(v.name);
    const Field* field = name.empty() ? nullptr : FindField(name);
    if (field == nullptr) {
      problems->push_back({v.name, "no such field"});
      continue;
    }
    given[static_cast<std::size_t>(field - ImportOrder().data())] = &v.value;
  }
  if (!problems->empty()) return false;
  // The record's parts as an export carries them: the header is made again by every save.
  DataFileRecord start{};
  std::memcpy(start.reserved, base.reserved, sizeof start.reserved);
  std::memcpy(start.image, base.image, sizeof start.image);
  start.salesSpecification = base.salesSpecification;
  start.printComments = base.printComments;
  ConfigEdits edits(s, start);
  for (std::size_t i = 0; i < given.size(); ++i)
    if (given[i] != nullptr) edits.Set(ImportOrder()[i].name, *given[i]);
  if (edits.Finish(record)) return true;
  *problems = edits.Problems();
  return false;
}

}  // namespace image
