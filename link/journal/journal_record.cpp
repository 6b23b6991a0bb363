/*
 * Turns a journal record into one line of JSON, reads such a line back with its known fields
 * checked, and renders a record as indented text for people. JournalLine and ParseJournalLine are
 * a pair: they share the spelling of offsets and bytes fixed by the small hexadecimal helpers, so
 * a change on one side needs the matching change on the other. The phase splits both directions,
 * since a start record carries the port and the planned writes, while an outcome carries its
 * result, addresses, language and block lists. No state is kept between calls.
 */
#include "link/journal/journal_record.h"

#include <cstdio>
#include <string>
#include <ctime>
#include <nlohmann/json.hpp>

namespace zlink {
namespace {

using nlohmann::json;

constexpr int kImageBytes = 8192;
constexpr int kMaxRun = 16;  // a Write frame carries at most 16 bytes

// At least four upper-case digits after the prefix, so 496 becomes "0x01F0", a form ParseOffset
// takes back.
std::string HexOffset(int offset) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(offset));
  return text;
}

// "01 15 01": two digits a byte, blanks between.
std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

// Takes both cases, so a line with lower-case digits is read too; -1 lets callers test for a bad
// character and an out-of-range value in one comparison.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0x01F0" or "01F0" within the image; -1 otherwise.
int ParseOffset(const std::string& text) {
  std::size_t i = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 2 : 0;
  // A bare "0x" or an empty text has no digits left and is refused. The cap of four digits keeps
  // the value at 0xFFFF or below, so the sum cannot overflow.
  if (i >= text.size() || text.size() - i > 4) return -1;
  int value = 0;
  for (; i < text.size(); ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return -1;
    // "01F0" runs through 0, 1, 31 and 496.
    value = value * 16 + d;
  }
  // 0x1FFF (8191) is the last offset accepted; 0x2000 has four valid digits but lies past the
  // image.
  return value < kImageBytes ? value : -1;
}

// Reverses HexBytes. An empty or blank text succeeds with no bytes, so a caller that needs some
// must check for that itself; after a false return *out may hold the bytes read so far.
bool ParseBytes(const std::string& text, std::vector<std::uint8_t>* out) {
  out->clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // A single digit left at the end is half a byte.
    if (i + 1 >= text.size()) return false;
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    i += 2;
    // Two pairs must have a blank between them: "01 15" gives two bytes, "0115" is refused.
    if (i < text.size() && text[i] != ' ') return false;
  }
  return true;
}

// Field readers: each says which field failed.
bool Text(const json& j, const char* key, std::string* out, std::string* error, bool required = true) {
  const auto it = j.find(key);
  // JSON null counts as absent, because JournalLine writes null for a serial, language or ID that
  // is not known. An optional field that is absent leaves *out as it was, which for a fresh record
  // means its default.
  if (it == j.end() || it->is_null()) {
    if (!required) return true;
    *error = std::string(key) + ": missing";
    return false;
  }
  if (!it->is_string()) {
    *error = std::string(key) + ": not a text";
    return false;
  }
  *out = it->get<std::string>();
  return true;
}

}  // namespace

// Fields that are empty are either left out (id, path, detail, block lists) or written as null
// (serial, software_id, language); ParseJournalLine treats both alike. The ordered JSON type keeps
// the keys in the order they are assigned here, where the plain one would sort them.
std::string JournalLine(const JournalRecord& r) {
  // In the order a reader looks for them: when, what, which pager, what became of it.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (!r.id.empty()) j["id"] = r.id;
  // Only an undo has it, so readers that do not know the field read every other record as before.
  if (!r.undoes.empty()) j["undoes"] = r.undoes;
  const bool start = IsStartRecord(r);
  if (start) j["phase"] = r.phase;
  j["time"] = r.time;
  j["operation"] = r.operation;
  j["serial"] = r.serial.empty() ? json(nullptr) : json(r.serial);
  if (r.softwareId >= 0) {
    char id[16];
    // The mask holds the text to exactly two digits, the length ParseJournalLine insists on.
    std::snprintf(id, sizeof id, "%02X", static_cast<unsigned>(r.softwareId & 0xFF));
    j["software_id"] = id;
  } else {
    j["software_id"] = nullptr;
  }
  // A start record ends in this branch, so its line has no ric, language, path, result or detail,
  // and its writes carry no check.
  if (start) {
    // What the run is about to do: the pager as read, the port, the runs; no outcome yet.
    j["file"] = r.file;
    j["port"] = r.port;
    j["wiped"] = r.wiped;
    nlohmann::ordered_json writes = nlohmann::ordered_json::array();
    for (const WrittenRun& w : r.writes)
      writes.push_back({{"offset", HexOffset(w.offset)}, {"old", HexBytes(w.before)}, {"new", HexBytes(w.after)}});
    j["writes"] = writes;
    // No indentation and escaped control characters keep the record on a single line even when a
    // text holds a line feed. The replace handler matters because the default one throws on
    // invalid UTF-8.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  nlohmann::ordered_json rics = nlohmann::ordered_json::array();
  for (const std::string& ric : r.rics) {
    // An unknown address still takes its place as null, so the position in the list keeps telling
    // which of the four it is.
    if (ric.empty()) {
      rics.push_back(nullptr);
    } else {
      rics.push_back(ric);
    }
  }
  j["ric"] = rics;
  if (r.language >= 0) {
    j["language"] = r.languageName;
    j["language_code"] = r.language;
  } else {
    j["language"] = nullptr;
    j["language_code"] = nullptr;
  }
  j["file"] = r.file;
  if (!r.path.empty()) j["path"] = r.path;
  j["result"] = r.result;
  if (!r.detail.empty()) j["detail"] = r.detail;
  // Offsets go out as texts such as "0x0040", not as numbers, since ParseJournalLine accepts no
  // other form in these lists.
  const auto blockList = [](const std::vector<int>& list) {
    nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
    for (int b : list) blocks.push_back(HexOffset(b));
    return blocks;
  };
  if (!r.failedBlocks.empty()) j["failed_blocks"] = blockList(r.failedBlocks);
  if (!r.unverifiedBlocks.empty()) j["unverified_blocks"] = blockList(r.unverifiedBlocks);
  j["wiped"] = r.wiped;
  nlohmann::ordered_json writes = nlohmann::ordered_json::array();
  for (const WrittenRun& w : r.writes) {
    nlohmann::ordered_json run = nlohmann::ordered_json::object();
    run["offset"] = HexOffset(w.offset);
    run["old"] = HexBytes(w.before);
    run["new"] = HexBytes(w.after);
    // Left out when empty, so a run with no read-back finding stays distinct from one marked
    // "unknown".
    if (!w.check.empty()) run["check"] = w.check;
    writes.push_back(run);
  }
  j["writes"] = writes;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Checks go from the whole line to single fields, and the first failure ends the reading with its
// reason in *error. Keys that are not known are ignored.
bool ParseJournalLine(const std::string& line, JournalRecord* record, std::string* error) {
  if (static_cast<long>(line.size()) > kJournalLineLimit) {
    *error = "longer than " + std::to_string(kJournalLineLimit) + " bytes";
    return false;
  }
  // Stopped at the first container past the limit, before it is built: nesting multiplies memory.
  struct TooDeep {};
  // The outermost container is level 0, so sixteen nested containers pass and the seventeenth
  // throws. Returning true keeps the value just parsed.
  const json::parser_callback_t depth = [](int level, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        level >= kJournalDepthLimit)
      throw TooDeep{};
    return true;
  };
  json j;
  try {
    // With false as the last argument the library reports bad syntax as a discarded value instead
    // of throwing. TooDeep comes from the callback, so it still reaches the handler.
    j = json::parse(line, depth, false);
  } catch (const TooDeep&) {
    *error = "nested deeper than " + std::to_string(kJournalDepthLimit) + " levels";
    return false;
  }
  if (j.is_discarded()) {
    *error = "not JSON";
    return false;
  }
  if (!j.is_object()) {
    *error = "not a JSON object";
    return false;
  }
  // Filled apart from *record and moved there at the very end, so a refused line leaves the
  // caller's record untouched.
  JournalRecord r;
  // The phase must be read before the other texts, because IsStartRecord(r) decides below whether
  // a missing result is an error.
  if (!Text(j, "phase", &r.phase, error, false)) return false;
  if (!r.phase.empty() && r.phase != kPhaseStart) {
    *error = "phase: not \"start\"";
    return false;
  }
  // A start record has no result yet.
  if (!Text(j, "id", &r.id, error, false) || !Text(j, "time", &r.time, error) || !Text(j, "operation", &r.operation, error) ||
      !Text(j, "serial", &r.serial, error, false) || !Text(j, "file", &r.file, error, false) ||
      !Text(j, "path", &r.path, error, false) ||
      !Text(j, "port", &r.port, error, false) || !Text(j, "result", &r.result, error, !IsStartRecord(r)) ||
      !Text(j, "detail", &r.detail, error, false) ||
      !Text(j, "language", &r.languageName, error, false) || !Text(j, "undoes", &r.undoes, error, false))
    return false;
  std::string id;
  if (!Text(j, "software_id", &id, error, false)) return false;
  if (!id.empty()) {
    if (id.size() != 2 || HexDigit(id[0]) < 0 || HexDigit(id[1]) < 0) {
      *error = "software_id: not two hexadecimal digits";
      return false;
    }
    r.softwareId = HexDigit(id[0]) * 16 + HexDigit(id[1]);
  }
  if (const auto it = j.find("language_code"); it != j.end() && !it->is_null()) {
    // Unsigned values too large for long long turn negative in the conversion, so they fail this
    // test as well, and the narrowing to int further down cannot lose anything.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 255) {
      *error = "language_code: not a number from 0 to 255";
      return false;
    }
    r.language = it->get<int>();
  }
  if (const auto it = j.find("ric"); it != j.end() && !it->is_null()) {
    if (!it->is_array() || it->size() != 4) {
      *error = "ric: not a list of four addresses";
      return false;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      if ((*it)[k].is_null()) continue;  // not known
      if (!(*it)[k].is_string()) {
        *error = "ric: not a list of four addresses";
        return false;
      }
      r.rics[k] = (*it)[k].get<std::string>();
    }
  }
  if (const auto it = j.find("wiped"); it != j.end() && !it->is_null()) {
    if (!it->is_boolean()) {
      *error = "wiped: not true or false";
      return false;
    }
    r.wiped = it->get<bool>();
  }
  // Both lists share one loop; each pair couples a JSON key with the vector in r that it fills.
  // Order and duplicates are kept as they stand in the line.
  for (const auto& [key, list] : {std::pair{"failed_blocks", &r.failedBlocks},
                                   std::pair{"unverified_blocks", &r.unverifiedBlocks}}) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) continue;
    if (!it->is_array()) {
      *error = std::string(key) + ": not a list";
      return false;
    }
    for (const json& b : *it) {
      // An entry that is not a text becomes -1 as well, so one test covers a wrong type, bad
      // digits and an offset outside the image.
      const int offset = b.is_string() ? ParseOffset(b.get<std::string>()) : -1;
      if (offset < 0) {
        *error = std::string(key) + ": not an image offset";
        return false;
      }
      list->push_back(offset);
    }
  }
  if (const auto it = j.find("writes"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      *error = "writes: not a list";
      return false;
    }
    for (const json& w : *it) {
      WrittenRun run;
      // The order of these tests matters: contains guards each lookup, as reading a missing key of
      // a const object with [] is undefined.
      const bool shaped = w.is_object() && w.contains("offset") && w["offset"].is_string() && w.contains("old") &&
                          w["old"].is_string() && w.contains("new") && w["new"].is_string();
      run.offset = shaped ? ParseOffset(w["offset"].get<std::string>()) : -1;
      // A badly shaped entry has offset -1, which ends the condition here before "old" and "new"
      // are looked up. Old and new must be equally long, 1 to 16 bytes, and end within the image:
      // at 0x1FF8 eight bytes fit, while sixteen would reach 8200 and are refused.
      if (run.offset < 0 || !ParseBytes(w["old"].get<std::string>(), &run.before) ||
          !ParseBytes(w["new"].get<std::string>(), &run.after) || run.before.size() != run.after.size() ||
          run.before.empty() || run.before.size() > kMaxRun ||
          run.offset + static_cast<int>(run.before.size()) > kImageBytes) {
        *error = "writes: not an offset with old and new bytes of one run";
        return false;
      }
      // A missing or null check stays empty; any other value must be one of the three known words,
      // compared with case.
      if (const auto check = w.find("check"); check != w.end() && !check->is_null()) {
        const bool known = check->is_string() && (*check == kCheckVerified || *check == kCheckUnknown ||
                                                  *check == kCheckWrong);
        if (!known) {
          *error = "writes: check not verified, unknown or wrong";
          return false;
        }
        run.check = check->get<std::string>();
      }
      r.writes.push_back(std::move(run));
    }
  }
  *record = std::move(r);
  return true;
}

// Expects a record as ParseJournalLine fills it, but needs no field to be set: empty ones are
// skipped or shown as "unknown".
std::string ReadableRecord(const JournalRecord& r) {
  std::string out = r.time + "  " + r.operation + "  serial " + (r.serial.empty() ? "unknown" : r.serial);
  if (r.softwareId >= 0) {
    char id[16];
    std::snprintf(id, sizeof id, " (ID %02Xh)", static_cast<unsigned>(r.softwareId));
    out += id;
  }
  const bool start = IsStartRecord(r);
  // A start record is read only when its outcome never came.
  out += "  " + (start ? std::string(kResultUnfinished) : r.result);
  if (!r.detail.empty()) out += ": " + r.detail;
  out += "\n";
  if (!r.id.empty()) out += "    id: " + r.id + "\n";
  if (!r.undoes.empty()) out += "    undoes: " + r.undoes + "\n";
  bool anyRic = false;
  // One known address is enough to print the line, with "unknown" in the other places so that the
  // order still reads 1 to 4.
  for (const std::string& ric : r.rics) anyRic = anyRic || !ric.empty();
  if (anyRic) {
    out += "    RIC 1-4:";
    for (const std::string& ric : r.rics) out += " " + (ric.empty() ? std::string("unknown") : ric);
    out += "\n";
  }
  if (r.language >= 0)
    out += "    language: " + (r.languageName.empty() ? std::to_string(r.language) : r.languageName) + "\n";
  if (!r.file.empty()) out += "    file: " + r.file + "\n";
  // Skipped when it would only repeat the file line.
  if (!r.path.empty() && r.path != r.file) out += "    path: " + r.path + "\n";
  if (!r.port.empty()) out += "    port: " + r.port + "\n";
  const auto blockLine = [&out](const char* heading, const std::vector<int>& list) {
    if (list.empty()) return;
    out += heading;
    for (int b : list) out += " " + HexOffset(b);
    out += "\n";
  };
  blockLine("    failed blocks:", r.failedBlocks);
  blockLine("    blocks not read back:", r.unverifiedBlocks);
  // For a start record the wipe and the writes are worded as intentions, since it was written
  // before the first frame went out.
  if (r.wiped) out += start ? "    message memory about to be wiped\n" : "    message memory wiped\n";
  if (start && !r.writes.empty()) out += "    about to write:\n";
  for (const WrittenRun& w : r.writes) {
    out += "    " + HexOffset(w.offset) + ": " + HexBytes(w.before) + " -> " + HexBytes(w.after);
    // Only what did not verify is worth a word; older records say nothing either way.
    if (!w.check.empty() && w.check != kCheckVerified) out += " (" + w.check + ")";
    out += "\n";
  }
  return out;
}

// gmtime_r fills the local tm, so no static buffer is shared between threads. The Z is literal
// text and is right because the fields are UTC; 0 gives "1970-01-01T00:00:00Z".
std::string JournalTime(long long secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string JournalTimeNow() { return JournalTime(static_cast<long long>(std::time(nullptr))); }

}  // namespace zlink
