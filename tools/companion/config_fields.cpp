/*
 * Gives each text value of the exported JSON configuration a flat name made of its path, and sets
 * values by such names. Flatten turns a document into names and Place follows a name back to its
 * node. ApplyFields exports the base record, edits that document and hands it to ImportConfig, so
 * judging the values is left to the import. Names are resolved against FieldNames, a fixed list
 * that does not depend on the record at hand.
 */
#include "tools/companion/config_fields.h"

#include <nlohmann/json.hpp>

#include "tools/companion/config_json.h"
#include "tools/companion/config_texts.h"

namespace companion {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kServiceKeys[] = {"max_len", "enable"};

// Asked only at the root, so a nested key with one of these names is still listed.
bool TopLevelField(const std::string& key) { return key != "format" && key != "format_version" && key != "raw"; }

// The text leaves of a document under their names.
void Flatten(const Json& node, const std::string& name, std::vector<NamedValue>& out) {
  if (node.is_object()) {
    for (const auto& item : node.items()) {
      if (name.empty() && !TopLevelField(item.key())) continue;
      Flatten(item.value(), name.empty() ? item.key() : name + "." + item.key(), out);
    }
  } else if (node.is_array()) {
    // Places in a list are numbered from 1 in names; Place takes the 1 off again.
    for (std::size_t i = 0; i < node.size(); ++i) Flatten(node[i], name + "[" + std::to_string(i + 1) + "]", out);
  } else if (node.is_string()) {
    // Numbers, booleans and nulls get no name and so cannot be set by one.
    out.push_back({name, node.get<std::string>()});
  }
}

// The place of a name in a document: at each object the key the name goes on with (keys may hold
// dots: "Info.Serv.Stamping"); a last key that is not there is made when make is set.
Json* Place(Json& doc, const std::string& name, bool make) {
  Json* node = &doc;
  std::size_t at = 0;
  while (at < name.size()) {
    if (node->is_array()) {
      const std::size_t end = name.find(']', at);
      if (name[at] != '[' || end == std::string::npos) return nullptr;
      // The brackets must hold a number, as they do in names made by Flatten. "[2]" gives index 1;
      // "[0]" wraps round to a huge index, which the size test below turns away.
      const std::size_t index = std::stoul(name.substr(at + 1, end - at - 1)) - 1;
      if (index >= node->size()) return nullptr;
      node = &(*node)[index];
      at = end + 1;
    } else if (node->is_object()) {
      std::string key;
      for (const auto& item : node->items()) {
        const std::string& k = item.key();
        const std::size_t after = at + k.size();
        // The longest key that fits wins, and it must end where the name ends or a "." or "["
        // follows, so a key that is only the start of a longer word does not match.
        if (k.size() > key.size() && name.compare(at, k.size(), k) == 0 &&
            (after == name.size() || name[after] == '.' || name[after] == '['))
          key = k;
      }
      if (key.empty()) {
        key = name.substr(at);
        // Only a single last key is made; a rest that would need further levels is refused.
        if (!make || key.find_first_of(".[") != std::string::npos) return nullptr;
        (*node)[key] = "";
      }
      node = &(*node)[key];
      at += key.size();
    } else {
      return nullptr;
    }
    if (at < name.size() && name[at] == '.') ++at;
  }
  return node;
}

// On true, function is the name without its last part: "functions.X.enable" gives "functions.X".
// On false it is left alone.
bool IsServiceName(const std::string& name, std::string* function) {
  for (const char* key : kServiceKeys) {
    const std::string tail = std::string(".") + key;
    if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
      *function = name.substr(0, name.size() - tail.size());
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<std::string>& FieldNames() {
  static const std::vector<std::string> names = [] {
    // The names are built once, on the first call, from a session of their own, so no caller's
    // record is touched.
    image::ImageSession scratch;
    Json doc = Json::parse(ExportConfig(scratch));
    // Every function code of RIC 2-4 with its service fields, so every file has the same columns.
    for (int k = 4; k < 16; ++k)
      for (const char* key : kServiceKeys) doc["functions"][FunctionName(k)][key] = "";
    std::vector<NamedValue> fields;
    Flatten(doc, "", fields);
    std::vector<std::string> out;
    for (const NamedValue& f : fields) out.push_back(f.name);
    return out;
  }();
  return names;
}

std::vector<NamedValue> ConfigFields(image::ImageSession& s) {
  std::vector<NamedValue> out;
  // Lists only what this export holds, which can be fewer names than FieldNames gives.
  Flatten(Json::parse(ExportConfig(s)), "", out);
  return out;
}

std::string ResolveFieldName(const std::string& name) {
  std::string found;
  for (const std::string& n : FieldNames()) {
    if (n == name) return n;
    // A short name fits when it is all that follows the first dot of a full name, so it may hold
    // dots itself.
    if (n.size() > name.size() && n.compare(n.size() - name.size(), name.size(), name) == 0 &&
        n[n.size() - name.size() - 1] == '.' && n.find('.') == n.size() - name.size() - 1) {
      // A second fit makes the short name ambiguous; the empty result ends as "no such field" in
      // ApplyFields.
      if (!found.empty()) return "";
      found = n;
    }
  }
  return found;
}

bool ApplyFields(image::ImageSession& s, const image::DataFileRecord& base, const std::vector<NamedValue>& values,
                 image::DataFileRecord* record, std::vector<FieldProblem>* problems) {
  problems->clear();
  std::vector<std::string> names;
  for (const NamedValue& v : values) names.push_back(ResolveFieldName(v.name));
  // The session is left holding base in place of what it had; fields not named in values keep
  // base's content through the export.
  UseRecord(s, base);
  Json doc = Json::parse(ExportConfig(s));
  std::vector<std::string> droppedServices;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const NamedValue& v = values[i];
    const std::string& name = names[i];
    std::string function;
    // A service field of a function code that has none yet is made, for import to judge.
    Json* place = name.empty() ? nullptr : Place(doc, name, IsServiceName(name, &function));
    if (place == nullptr || !place->is_string()) {
      // The loop goes on after an unknown name, so one call tells them all, spelled as the caller
      // gave them.
      problems->push_back({v.name, "no such field"});
      continue;
    }
    *place = v.value;
    const std::string decode = ".decode";
    if (name.size() > decode.size() && name.compare(name.size() - decode.size(), decode.size(), decode) == 0)
      droppedServices.push_back(name.substr(0, name.size() - decode.size()));
  }
  // With any name unknown nothing is imported.
  if (!problems->empty()) return false;
  // A code that no longer carries a service has no service fields, as a user would edit the JSON.
  for (const std::string& function : droppedServices) {
    Json* entry = Place(doc, function, false);
    const Json* decode = entry != nullptr ? Place(*entry, "decode", false) : nullptr;
    std::string code;
    // Blanks are ignored, so " S " counts as "S". A missing entry also counts as "S" and is
    // skipped, so entry is not null at the erase below.
    for (char c : decode != nullptr ? decode->get<std::string>() : "S")
      if (c != ' ') code += c;
    if (code == "S" || code == "s") continue;
    for (const char* key : kServiceKeys) {
      bool setToo = false;
      // A service field the caller set in the same call stays, so the import judges it instead of
      // it vanishing silently.
      for (const std::string& n : names) setToo = setToo || n == function + "." + key;
      if (!setToo) entry->erase(key);
    }
  }
  std::vector<std::string> lines;
  if (ImportConfig(s, doc.dump(), record, &lines)) return true;
  for (const std::string& line : lines) {
    // Splits at the first ": " only: "A: b: c" becomes field "A" with "b: c". A line without one
    // keeps its whole text under an empty field name.
    const std::size_t colon = line.find(": ");
    problems->push_back(colon == std::string::npos ? FieldProblem{"", line}
                                                   : FieldProblem{line.substr(0, colon), line.substr(colon + 2)});
  }
  return false;
}

}  // namespace companion
