/*
 * Turns the session's record into a JSON document and a document back into a record. Each export
 * holds the data twice, as decoded texts and as the raw bytes in hexadecimal. Import parses with a
 * depth guard, checks the format marks, rebuilds a starting record from the raw bytes, and only
 * then hands the named texts to image::ConfigEdits, whose Finish delivers the result. A Reader
 * goes through all these steps and collects the problems, first in the caller's list and, once the
 * edits exist, in theirs.
 */
#include "tools/companion/config_json.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "image/config_fields.h"
#include "image/config_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"

namespace companion {
namespace {

using image::DataFileRecord;
using nlohmann::json;

// Both directions share this width: the import expects kImageSize / kLineBytes lines, each with an
// offset that is a multiple of it, so a document written with another width would be refused.
constexpr int kLineBytes = 16;

// ---- raw parts ----------------------------------------------------------------------------------

std::string HexLine(const std::uint8_t* bytes, std::size_t n) {
  std::string out;
  char two[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    // The blank goes before each byte but the first, so 0A and FF give "0A FF" with nothing
    // trailing.
    if (i > 0) out += ' ';
    out += two;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 0x7F can have.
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
    // A pair must stand together: "0AFF" and "0A FF" are read, while "0 A" and a single digit left
    // at the end are refused. An empty text passes with no bytes, so callers compare the size
    // themselves.
    if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0) return false;
    out->push_back(static_cast<std::uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
    i += 2;
  }
  return true;
}

// Each line starts with its offset in four hexadecimal digits, so the second one begins "0010: ".
// ReadRaw demands exactly this prefix, which shows up lines that were moved, lost or doubled.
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

// The document's shape is told here; the fields' texts are image::ConfigEdits' to judge, and its
// problems and these are one list, in the order the document is read.
struct Reader {
  std::vector<std::string>* problems;
  // Null until the raw parts have been read, since the edits need a starting record. Texts and the
  // Read functions below, except ReadRaw, use it unchecked and must run after it is set.
  image::ConfigEdits* edits = nullptr;
  void Problem(const std::string& field, const std::string& message) {
    if (edits != nullptr) {
      edits->Problem(field, message);
    } else {
      problems->push_back(field + ": " + message);
    }
  }

  // The object under key, or nullptr (absent or null); a wrong type is a problem.
  const json* Object(const json& parent, const char* key, const std::string& name) {
    // A null value counts as absent, so a group can be blanked out without a complaint. The
    // pointer returned leads into the parent document and holds only as long as that is left
    // unchanged.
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
    // A misspelled name would otherwise be passed over in silence, because the readers look up
    // only the keys they know. "VIBRAT" under options gives "options.VIBRAT: no such field".
    for (const auto& item : object.items()) {
      bool found = false;
      for (const std::string& k : known) found = found || k == item.key();
      if (!found) Problem(group + "." + item.key(), "no such field");
    }
  }
};

}  // namespace

// ---- export -------------------------------------------------------------------------------------

std::string ExportConfig(image::ImageSession& s) {
  const image::ConfigTexts t = image::DecodeConfig(s);
  const DataFileRecord& r = s.Record;
  // nlohmann's json keeps an object's keys sorted, so the text lists them by name and not in the
  // order they are set here.
  json doc = json::object();
  doc["format"] = kJsonFormat;
  doc["format_version"] = kJsonFormatVersion;

  json options = json::object();
  for (int n = 0; n < image::OptionCount; ++n) options[image::OptionTable[n].name] = t.options[static_cast<std::size_t>(n)];
  doc["options"] = options;
  doc["messages"] = {{image::kSwitchOnName, t.switchOn}, {image::kSerialPortName, t.serialPort}};
  json addresses = json::object();
  for (int k = 0; k < 4; ++k) addresses[image::kAddressNames[k]] = t.addresses[static_cast<std::size_t>(k)];
  doc["addresses"] = addresses;
  doc["serial_number"] = t.serialNumber;

  json functions = json::object();
  for (int k = 0; k < 16; ++k) {
    const image::FunctionTexts& f = t.functions[static_cast<std::size_t>(k)];
    json entry = {{"decode", f.decode}, {"beep", f.beep}, {"title", f.title}};
    // The service fields are written only for a function code whose decode is "S", and only when
    // services are available. Import leaves absent keys alone, so their omission changes nothing
    // there.
    if (f.decode == "S" && t.servicesAvailable) {
      entry["max_len"] = f.maxLength;
      entry["enable"] = f.enable;
    }
    functions[image::FunctionName(k)] = entry;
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
  // Each entry is a list of two name and value pairs, which json turns into an object;
  // ReadRecordTexts expects objects here.
  json salesAddresses = json::array();
  for (std::size_t i = 0; i < 4; ++i)
    salesAddresses.push_back({{"Start Address", t.sales.startAddresses[i]}, {"Increment", t.sales.incrementFlags[i]}});
  sales["Addresses"] = salesAddresses;
  doc["sales_specification"] = sales;

  // The bytes are copied from the record as they are, not from the decoded texts. The two
  // structures are dumped by their memory layout, and import insists on the same sizes, so
  // changing either structure changes the format.
  doc["raw"] = {
      {"reserved", HexLine(r.reserved, sizeof r.reserved)},
      {"image", ImageLines(r.image)},
      {"sales_specification",
       HexLine(reinterpret_cast<const std::uint8_t*>(&r.salesSpecification), sizeof r.salesSpecification)},
      {"print_comments", HexLine(reinterpret_cast<const std::uint8_t*>(&r.printComments), sizeof r.printComments)}};
  // The replace handler puts a substitute character where a text is not valid UTF-8; the default
  // would throw. The raw parts are plain hexadecimal and so are not touched by this.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// ---- import -------------------------------------------------------------------------------------

namespace {

// Rebuilds the record that the named fields are compared with. The image must be there in full,
// while the other three parts may be absent and then keep the values of an empty DataFileRecord.
// It runs before the edits exist, so its problems go straight to the caller's list.
bool ReadRaw(Reader& in, const json& doc, DataFileRecord* record) {
  *record = DataFileRecord{};
  const json* raw = in.Object(doc, "raw", "raw");
  if (raw == nullptr) {
    // When raw is present but not an object, Object has already said so; the message about a
    // missing one is added only if nothing has been reported yet.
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
    // The order of the tests matters: get would throw on a value that is not a text, and nothing
    // here would catch it. The 6 skipped characters are the prefix just matched: four digits, a
    // colon and a blank.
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
  // Unlike the image lines, where the first bad one ends the import, each part is looked at, so
  // that several with a wrong size are told in one run.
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

// Each text of an object, under its group's name, to the edits; a text that is absent is left.
void Texts(Reader& in, const json& object, const std::string& group, const std::vector<std::string>& keys) {
  // The order of the keys is the order in which the edits receive the fields. Names are full paths
  // such as "addresses.1st Address", the form the edits take.
  for (const std::string& key : keys) {
    std::string value;
    if (in.Text(object, key, group + "." + key, &value)) in.edits->Set(group + "." + key, value);
  }
}

// The names come from OptionTable, as in the export, so an option added to the table is accepted
// here without further change.
void ReadOptions(Reader& in, const json& doc) {
  const json* options = in.Object(doc, "options", "options");
  if (options == nullptr) return;
  std::vector<std::string> known;
  for (const image::FieldDescriptor& d : image::OptionTable) known.emplace_back(d.name);
  in.Unknown(*options, known, "options");
  Texts(in, *options, "options", known);
}

void ReadMessagesAndAddresses(Reader& in, const json& doc) {
  if (const json* messages = in.Object(doc, "messages", "messages")) {
    const std::vector<std::string> keys = {image::kSwitchOnName, image::kSerialPortName};
    in.Unknown(*messages, keys, "messages");
    Texts(in, *messages, "messages", keys);
  }
  if (const json* addresses = in.Object(doc, "addresses", "addresses")) {
    const std::vector<std::string> keys(std::begin(image::kAddressNames), std::end(image::kAddressNames));
    in.Unknown(*addresses, keys, "addresses");
    Texts(in, *addresses, "addresses", keys);
  }
  // The serial number stands at the top level without a group, so it cannot go through Texts,
  // which would put a group name in front.
  std::string serial;
  if (in.Text(doc, "serial_number", "serial_number", &serial)) in.edits->Set("serial_number", serial);
}

void ReadFunctions(Reader& in, const json& doc) {
  const json* functions = in.Object(doc, "functions", "functions");
  if (functions == nullptr) return;
  std::vector<std::string> known;
  for (int k = 0; k < 16; ++k) known.push_back(image::FunctionName(k));
  in.Unknown(*functions, known, "functions");
  // All five keys are accepted for every function code, although the export writes the last two
  // only for some; whether a value suits the code is left to the edits. The decode goes to them
  // first.
  const std::vector<std::string> keys = {"decode", "beep", "title", "max_len", "enable"};
  for (int k = 0; k < 16; ++k) {
    const std::string base = "functions." + image::FunctionName(k);
    const json* entry = in.Object(*functions, image::FunctionName(k).c_str(), base);
    if (entry == nullptr) continue;
    in.Unknown(*entry, keys, base);
    Texts(in, *entry, base, keys);
  }
}

// Goes over both groups in three rounds: unknown names, then single texts, then the lists. The
// problems come out in that order too.
void ReadRecordTexts(Reader& in, const json& doc) {
  const json* comments = in.Object(doc, "comments", "comments");
  const json* sales = in.Object(doc, "sales_specification", "sales_specification");
  if (comments) in.Unknown(*comments, {"Operator Name", "Date", "File Reference", "Comments"}, "comments");
  if (sales)
    in.Unknown(*sales,
               {"Sales Order Number", "Sales Item Number", "Customer Name", "Receiver Frequency", "Product Number",
                "Total Quantity", "Date Required", "Comment", "Addresses"},
               "sales_specification");
  // A text of a list entry, which is there or null.
  auto entryText = [&](const std::string& name, const json& value) {
    // Inside the Comments list a null is refused, since a line there is told only by its position
    // and cannot be left out. A null key of an address entry is skipped before this is called.
    if (!value.is_string()) {
      in.Problem(name, "not a text");
      return;
    }
    in.edits->Set(name, value.get<std::string>());
  };
  if (comments) Texts(in, *comments, "comments", {"Operator Name", "Date", "File Reference"});
  if (sales)
    Texts(in, *sales, "sales_specification",
          {"Sales Order Number", "Sales Item Number", "Customer Name", "Receiver Frequency", "Product Number",
           "Total Quantity", "Date Required", "Comment"});
  if (comments) {
    if (const auto it = comments->find("Comments"); it != comments->end() && !it->is_null()) {
      // The length must be exact because entries are matched by position. Names count from 1, so
      // the first line of the list is "comments.Comments[1]".
      if (!it->is_array() || it->size() != 5) {
        in.Problem("comments.Comments", "not a list of five lines");
      } else {
        for (std::size_t i = 0; i < 5; ++i) entryText("comments.Comments[" + std::to_string(i + 1) + "]", (*it)[i]);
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
            // Only this entry is passed over; the remaining ones are still read and can report
            // problems of their own.
            continue;
          }
          in.Unknown(entry, {"Start Address", "Increment"}, base);
          for (const char* key : {"Start Address", "Increment"}) {
            const auto value = entry.find(key);
            if (value != entry.end() && !value->is_null()) entryText(base + "." + key, *value);
          }
        }
      }
    }
  }
}

}  // namespace

// Works in stages, and a failure up to the raw parts ends the import at once, with *record
// untouched. After that the named fields are all gone through, so one run can report many problems
// together.
bool ImportConfig(image::ImageSession& s, const std::string& document, DataFileRecord* record,
                  std::vector<std::string>* problems) {
  problems->clear();
  Reader in{problems};
  json doc;
  // The keys open where the parser stands, so that a value it cannot hold names its field.
  std::vector<std::string> keys;
  // A type of its own, unrelated to json::exception, so the handlers for the library's errors
  // cannot take it for one of theirs.
  struct TooDeep {};
  // The parser gives the outermost container depth 0, so sixteen nested containers pass and the
  // seventeenth, at depth 16, is stopped.
  const json::parser_callback_t track = [&keys](int depth, json::parse_event_t event, json& parsed) {
    // Stopped at the first container past the limit, before it is built: nesting multiplies memory.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kImportDepthLimit)
      throw TooDeep{};
    if (event == json::parse_event_t::key) {
      // A key of the outermost object has depth 1, so cutting to depth - 1 drops its earlier
      // siblings and whatever was nested in them. List levels have no key and are filled with
      // empty texts: inside sales_specification.Addresses the path is "sales_specification",
      // "Addresses", "" and then the entry's key.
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
      // Empty entries stand for list levels, so a bad number in an address entry is named
      // "sales_specification.Addresses.Start Address", without its position.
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
  // A document without this mark is accepted; one that has it must match. The type is tested
  // before get, which would throw on anything but a text.
  if (const auto it = doc.find("format"); it != doc.end() && !(it->is_string() && it->get<std::string>() == kJsonFormat)) {
    in.Problem("format", std::string("not \"") + kJsonFormat + "\"");
    return false;
  }
  // Only a whole number passes: 1 is taken, while 1.0 and "1" are refused.
  if (const auto it = doc.find("format_version");
      it != doc.end() && !(it->is_number_integer() && it->get<std::int64_t>() == kJsonFormatVersion)) {
    in.Problem("format_version", "not " + std::to_string(kJsonFormatVersion));
    return false;
  }
  DataFileRecord start;
  if (!ReadRaw(in, doc, &start)) return false;

  image::ConfigEdits edits(s, start);
  // From here on Problem reports to the edits, so complaints about the document's shape and about
  // values stay in one sequence.
  in.edits = &edits;
  ReadOptions(in, doc);
  ReadMessagesAndAddresses(in, doc);
  ReadFunctions(in, doc);
  ReadRecordTexts(in, doc);
  if (edits.Finish(record)) return true;
  // Written in the same "field: message" form that Reader uses for the caller's list.
  for (const image::FieldProblem& p : edits.Problems()) problems->push_back(p.field + ": " + p.message);
  return false;
}

}  // namespace companion
