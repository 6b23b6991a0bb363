// The companion's view of a configuration: the check's findings, the diff by field name, and the
// JSON export and import against the editors' own store routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "image/character_code.h"
#include "image/config_fields.h"
#include "image/config_texts.h"
#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/image_session.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "tests/common/fixed_year.h"
#include "tools/companion/config_check.h"
#include "tools/companion/config_diff.h"
#include "tools/companion/config_file.h"
#include "tools/companion/config_json.h"

namespace {

using image::DataFileRecord;

// Each test works on the one session held here. Edits made through S().PagerImage or
// image::SetField show up in the record that Record() copies out, so a test takes one copy before
// an edit and another after it and compares the two. The session keeps whatever the last step left
// in it, so loops over cases call NewSession first, and comparisons with the editors load their
// starting record again with UseRecord.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { NewSession(); }
  // A new session with the program's start-up image (built-in defaults, finalised), in a fixed year.
  void NewSession() {
    // The old session is replaced whole rather than reset, so nothing a previous case wrote to the
    // image, the field texts or the character set can carry over.
    session_ = std::make_unique<image::ImageSession>();
    S().Year = test_common::FixedYear;
    image::InitialiseImage(S());
    image::FinaliseImage(S());
  }
  image::ImageSession& S() { return *session_; }
  // The working record with its fixed fields as a save completes them.
  DataFileRecord Record() {
    // CompleteRecord works on a copy, so taking a record does not alter the session's own working
    // record.
    DataFileRecord r = S().Record;
    companion::CompleteRecord(r);
    return r;
  }
  // Each finding becomes "field: message" in the order of the check, so a test can compare the
  // whole list and also notice a finding too many.
  std::vector<std::string> Findings() {
    std::vector<std::string> out;
    for (const companion::Finding& f : companion::CheckConfig(S())) out.push_back(f.field + ": " + f.message);
    return out;
  }
  // A receiver title slot holds the stored mark, then the text, then the end of line: "AB" puts
  // the mark in byte 0, the letters in bytes 1 and 2 and the end in byte 3. The slot is zeroed
  // first so that no byte of a longer earlier title stays behind the end.
  static void SetTitle(image::ImageSession& s, int ric, int fc, const char* title) {
    const int slot = image::ReceiverTitleSlot(ric, fc);
    std::memset(s.PagerImage + slot, 0, image::ReceiverTitleSlotSize);
    s.PagerImage[slot] = image::TitleStoredMark;
    std::memcpy(s.PagerImage + slot + 1, title, std::strlen(title));
    s.PagerImage[slot + 1 + std::strlen(title)] = image::EndOfLine;
  }
  // Information services exist for RIC 2 to 4 only, so ric must not be 1. The service index counts
  // from RIC 2 and the function index from RIC 1: RIC 3 with function code 2 is service 4 * 1 + 2
  // = 6 and function 4 * 2 + 2 = 10. The function table has two entries for each function, the
  // decode first, so entry 20 is set here; its value 3 reads as "S".
  static void MakeService(image::ImageSession& s, int ric, int fc, std::uint8_t maxLength, const char* title) {
    const int service = 4 * (ric - 2) + fc;
    image::SetField(s, image::InfoServicesPresent, 0x0F, 1);
    image::SetField(s, image::ServiceFlagTable[service], 1);
    image::SetField(s, image::RicFunctionTable[2 * (4 * (ric - 1) + fc)], 3);
    // The length is stored as a code, not as the number shown: 3 reads as 90 and 6 as 180. Codes
    // such as 0 and 200 have no name, which some cases below rely on.
    s.PagerImage[image::ServiceMaxLength + service] = maxLength;
    const int slot = image::ServiceTitleSlot(ric, fc);
    // Unlike a receiver title, a service title has no mark in front and is padded with spaces. A
    // title of the full 16 characters gets no end of line.
    std::memset(s.PagerImage + slot, ' ', image::ServiceTitleSlotSize);
    std::memcpy(s.PagerImage + slot, title, std::strlen(title));
    if (std::strlen(title) < 16) s.PagerImage[slot + std::strlen(title)] = image::EndOfLine;
  }
  // Export of the record, imported again.
  DataFileRecord RoundTrip(const DataFileRecord& r, std::vector<std::string>* problems) {
    // problems must not be null: it is read for the failure message. The import is checked with
    // EXPECT because a function that returns a value cannot use ASSERT.
    image::UseRecord(S(), r);
    const std::string json = companion::ExportConfig(S());
    // The target starts as zeros, so a byte the import failed to fill would show in the caller's
    // comparison. It is then completed just as Record() completes the original, which keeps the
    // fixed fields from causing a difference of their own.
    DataFileRecord back{};
    EXPECT_TRUE(companion::ImportConfig(S(), json, &back, problems)) << (problems->empty() ? "" : (*problems)[0]);
    companion::CompleteRecord(back);
    return back;
  }
  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced, so a short pattern such as "beep": "1" changes the
    // first function that has it, and a later function needs a longer pattern starting at its
    // name. A pattern that is not found fails the test here; otherwise the case would go on with
    // an unedited document.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  std::unique_ptr<image::ImageSession> session_;
};

// The text leaves of a JSON document under their names, in the document's order.
void Leaves(const nlohmann::ordered_json& node, const std::string& name, std::vector<image::NamedValue>& out) {
  if (node.is_object()) {
    // The format keys and the raw image are passed over at the top level only; the same key deeper
    // down would still be collected. The recursion joins names with dots, as in "options.VIBRATE".
    for (const auto& item : node.items()) {
      if (name.empty() && (item.key() == "format" || item.key() == "format_version" || item.key() == "raw")) continue;
      Leaves(item.value(), name.empty() ? item.key() : name + "." + item.key(), out);
    }
  } else if (node.is_array()) {
    // List entries are numbered from 1 in field names, so the first comment line is
    // "comments.Comments[1]".
    for (std::size_t i = 0; i < node.size(); ++i) Leaves(node[i], name + "[" + std::to_string(i + 1) + "]", out);
  } else if (node.is_string()) {
    out.push_back({name, node.get<std::string>()});
  }
}

// The named fields are the JSON export's text leaves, name for name and value for value; the
// names in the export's order, a code's service fields after its own three.
TEST_F(ConfigTest, TheNamedFieldsAreTheJsonExportsLeaves) {
  const DataFileRecord plain = Record();
  MakeService(S(), 3, 2, 2, "NEWS");
  SetTitle(S(), 2, 1, "DOOR");
  const DataFileRecord services = Record();
  // Both records are walked by address so that the last check of the loop can tell which one it
  // has: a service's length field must be there once for the record with services and not at all
  // for the plain one.
  for (const DataFileRecord* record : {&plain, &services}) {
    const DataFileRecord& r = *record;
    image::UseRecord(S(), r);
    std::vector<image::NamedValue> leaves;
    Leaves(nlohmann::ordered_json::parse(companion::ExportConfig(S())), "", leaves);
    std::vector<std::string> exported, named;
    for (const image::NamedValue& v : leaves) exported.push_back(v.name + "=" + v.value);
    for (const image::NamedValue& v : image::ConfigFields(r)) named.push_back(v.name + "=" + v.value);
    // Only the set of names and values matters here, so both sides are sorted; the order is
    // checked separately at the end of the test.
    std::sort(exported.begin(), exported.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, exported);
    const auto service = [](const std::string& n) { return n.rfind("functions.RIC 3 Function Code 2.max_len=", 0) == 0; };
    EXPECT_EQ(std::count_if(named.begin(), named.end(), service), record == &services ? 1 : 0);
  }
  image::UseRecord(S(), plain);
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(companion::ExportConfig(S()));
  // FieldNames lists the service fields of every function that could be a service, while an export
  // has them only for those that are. Functions 4 to 15 are RIC 2 to RIC 4, so each gets the two
  // keys with empty texts. The ordered JSON type appends new keys, which puts them after beep,
  // decode and title.
  for (int k = 4; k < 16; ++k)
    for (const char* key : {"max_len", "enable"}) doc["functions"][image::FunctionName(k)][key] = "";
  std::vector<image::NamedValue> leaves;
  Leaves(doc, "", leaves);
  std::vector<std::string> names;
  for (const image::NamedValue& v : leaves) names.push_back(v.name);
  EXPECT_EQ(image::FieldNames(), names);
}

// The cases of the next test each expect exactly one finding, which holds only while the defaults
// themselves give none.
TEST_F(ConfigTest, TheDefaultConfigurationHasNothingToReport) { EXPECT_TRUE(Findings().empty()); }

TEST_F(ConfigTest, EachWarningNamesItsField) {
  // Each setup disturbs one thing in the default image, and the finding must name that field.
  // 2097152 is 2 to the power of 21, one more than 21 bits can hold. A stored digit above 9 is
  // shown as the character that far past '0', so a digit of 10 appears as a colon.
  const struct {
    const char* name;
    void (*setup)(image::ImageSession& s);
    const char* finding;
  } cases[] = {
      {"address too high", [](image::ImageSession& s) { image::EncodeRic(s, 3, "2097152"); },
       "3rd Address: 2097152 is refused: Invalid address used"},
      {"address too low", [](image::ImageSession& s) { image::EncodeRic(s, 1, "0000007"); }, "1st Address: 0000007 is refused: Invalid address used"},
      {"idle codeword", [](image::ImageSession& s) { image::EncodeRic(s, 4, "2007664"); }, "4th Address: 2007664 is refused: Invalid address used"},
      {"sync codeword", [](image::ImageSession& s) { image::EncodeRic(s, 2, "2045063"); }, "2nd Address: 2045063 is refused: Invalid address used"},
      {"not digits", [](image::ImageSession& s) { s.PagerImage[0] = 0x0A; }, "1st Address: 001150: is not seven decimal digits"},
      {"frames", [](image::ImageSession& s) {
         // The frame is the address modulo 8: 1230 gives 6 and 1231 gives 7, so these two
         // addresses fall into different frames.
         image::EncodeRic(s, 2, "0001230");
         image::EncodeRic(s, 4, "0001231");
       },
       "2nd Address: Addresses 2 & 4 should be in same frame!"},
      {"weak codeword", [](image::ImageSession& s) { image::EncodeRic(s, 1, "0000008"); },
       "1st Address: weak codeword: the pager may not receive this address reliably"},
      {"message", [](image::ImageSession& s) { s.PagerImage[image::SwitchOnMessage + 2] = 0x07; },
       "Switch on Message: character 3 (code 0x07) cannot be shown in English"},
      {"title", [](image::ImageSession& s) { SetTitle(s, 2, 1, "AB\x01"); },
       "RIC 2 Function Code 1 title: character 3 (code 0x01) cannot be shown in English"},
      {"services on 2 KB", [](image::ImageSession& s) {
         // Both writes are needed: a service on a larger pager is in order, and so is a 2 KB pager
         // without services.
         image::SetField(s, image::ServiceFlagTable[0], 1);
         s.PagerImage[image::MemoryByte] = 0x3F;
       },
       "MEMORY: information services are set on a 2 KB pager (1k), which cannot hold them"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewSession();
    c.setup(S());
    const std::uint8_t before = S().PagerImage[image::WeakCodewordByte];
    EXPECT_EQ(Findings(), (std::vector<std::string>{c.finding}));
    EXPECT_EQ(S().PagerImage[image::WeakCodewordByte], before) << "the check changes nothing";
  }
}

TEST_F(ConfigTest, AFileAgainstItselfHasNoDifference) {
  SetTitle(S(), 1, 0, "FIRE ALARM");
  const DataFileRecord r = Record();
  EXPECT_TRUE(companion::DiffConfigs(r, r).empty());
}

TEST_F(ConfigTest, OneOptionOneTitleAndOneByteAreExactlyThreeDifferences) {
  SetTitle(S(), 1, 0, "FIRE ALARM");
  const DataFileRecord a = Record();
  image::SetField(S(), image::OptionTable[5], 3);  // Out of Range: Visual + Audio
  SetTitle(S(), 1, 0, "FIRE DRILL");
  // This byte belongs to no named field, so the diff gives it by offset. The bytes changed by the
  // option and the title must not appear a second time in that form, which is why exactly three
  // lines are expected.
  S().PagerImage[0x1234] = 0x5A;
  const DataFileRecord b = Record();
  EXPECT_EQ(companion::DiffConfigs(a, b),
            (std::vector<std::string>{"Out of Range: None -> Visual + Audio",
                                      "RIC 1 Function Code 0 title: \"FIRE ALARM\" -> \"FIRE DRILL\"",
                                      "byte 0x1234: 00 -> 5A"}));
}

TEST_F(ConfigTest, TheDiffNamesAddressesMessagesServicesCommentsAndRecordBytes) {
  const DataFileRecord a = Record();
  image::EncodeRic(S(), 2, "0001230");
  // Only five bytes are copied, without an end, so the rest of the old message stays and the new
  // text reads "Helloanta".
  std::memcpy(S().PagerImage + image::SwitchOnMessage, "Hello", 5);
  MakeService(S(), 3, 2, 6, "NEWS");
  DataFileRecord b = Record();
  // The comment and the reserved byte are changed in the copy, after Record() has taken it, so
  // they are in b alone. The third reserved byte is byte 9 of the record, so the reserved bytes
  // begin at byte 7.
  std::strcpy(b.printComments.operatorName, "Sam");
  b.reserved[2] = 7;
  const std::vector<std::string> lines = companion::DiffConfigs(a, b);
  // The service length and enable fields have no old value because the function was no service
  // before. The general services field that MakeService also sets gives no line of its own.
  const std::vector<std::string> want = {
      "Switch on Message: \"Quorvanta\" -> \"Helloanta\"",
      "2nd Address: 0000000 -> 0001230",
      "RIC 3 Function Code 2 decode: T -> S",
      "RIC 3 Function Code 2 title: \"\" -> \"NEWS\"",
      "RIC 3 Function Code 2 max len:  -> 180",
      "RIC 3 Function Code 2 enable:  -> Yes",
      "Operator Name: \"\" -> \"Sam\"",
      "record byte 9: 00 -> 07",
  };
  EXPECT_EQ(lines, want);
}

TEST_F(ConfigTest, ExportThenImportGivesBackEveryByte) {
  const struct {
    const char* name;
    void (*setup)(image::ImageSession& s);
  } cases[] = {
      {"defaults", [](image::ImageSession&) {}},
      {"titles and comments",
       [](image::ImageSession& s) {
         SetTitle(s, 1, 0, "FIRE ALARM");
         SetTitle(s, 4, 3, "THIRTY-ONE CHARACTERS OF TITLE!");
         std::strcpy(s.Record.printComments.comments[2], "third line \x84\x94");
         std::strcpy(s.Record.salesSpecification.customerName, "Quorvanta Ltd");
         s.Record.reserved[0] = 0xEE;
       }},
      {"services",
       [](image::ImageSession& s) {
         MakeService(s, 2, 1, 3, "NEWS");
         MakeService(s, 4, 3, 15, "SIXTEEN CHARS 16");
       }},
      {"2 KB pager", [](image::ImageSession& s) { s.PagerImage[image::MemoryByte] = 0x3F; }},
      {"garbage after a title's end", [](image::ImageSession& s) {
         // The title ends at byte 3 of its slot, so the byte written at 10 is in no decoded text.
         // It can come back only through the raw image in the export.
         SetTitle(s, 2, 0, "AB");
         s.PagerImage[image::ReceiverTitleSlot(2, 0) + 10] = 0x77;
       }},
      // Bytes the loader takes whose texts no editor field could be given: exported as they
      // decode, and left alone when the export comes back unchanged.
      {"an address digit beyond 9", [](image::ImageSession& s) { s.PagerImage[7] = 0xD4; }},  // 3rd Address "00000=4"
      {"a language code outside the list", [](image::ImageSession& s) { s.PagerImage[image::LanguageCode] = 200; }},
      {"option values without a name", [](image::ImageSession& s) {
         image::SetField(s, image::OptionTable[7], 2);  // OOR Timeout
         image::SetField(s, image::RicFunctionTable[0], 0);  // RIC 1 FC 0 decode "D", which it cannot be
       }},
      {"service lengths without a name", [](image::ImageSession& s) {
         // Neither 0 nor 200 is a length the editor can name, yet an unchanged export must give
         // back the stored codes and not a default.
         MakeService(s, 2, 0, 0, "ZERO");
         MakeService(s, 3, 1, 200, "TWO HUNDRED");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewSession();
    c.setup(S());
    const DataFileRecord r = Record();
    std::vector<std::string> problems;
    const DataFileRecord back = RoundTrip(r, &problems);
    // The whole record is compared byte by byte, so data outside the named fields counts as well.
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
  }
  for (int code = 0; code < image::LanguageListCount; ++code) {
    // The language list has entries without a name, which are no languages to test.
    if (image::LanguageName(code)[0] == '\0') continue;
    SCOPED_TRACE(image::LanguageName(code));
    NewSession();
    S().PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(code);
    // The image is finalised again after the language code changes, as NewSession did for the
    // default language, and before the title is written.
    image::FinaliseImage(S());
    // The two codes stand for different letters from language to language; under German, 0x7B is
    // the a-umlaut. The export must turn them into text and the import must find the same codes
    // again.
    SetTitle(S(), 1, 1, "WARD\x7B\x60");  // national positions
    const DataFileRecord r = Record();
    std::vector<std::string> problems;
    const DataFileRecord back = RoundTrip(r, &problems);
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
  }
}

// Each edit made in the JSON gives what the options editor's own passage makes of it: load the
// texts, change the one field, store them.
TEST_F(ConfigTest, AnOptionEditedInTheJsonIsTheEditorsEdit) {
  // The JSON text and the editor's text for the same choice can differ. The import takes "german"
  // where the editor shows "German", and the editor shows a single mark character, 0xFB, where the
  // JSON says "Yes".
  const struct {
    const char* from;
    const char* to;
    int option;            // -1: not an option
    const char* text;      // the editor's field text
  } cases[] = {
      {R"("VIBRATE": "Yes")", R"("VIBRATE": "No")", 0, "No"},
      {R"("OOR Timeout": "5 mins")", R"("OOR Timeout": "32 secs")", 7, "32 secs"},
      {R"("Language Status": "English")", R"("Language Status": "german")", image::LanguageOption, "German"},
      {R"("2nd Address Silent Override": "No")", R"("2nd Address Silent Override": "Yes")", 4, "\xFB"},
  };
  // With a title in the record, the byte comparison also shows whether an option edit disturbs the
  // title.
  SetTitle(S(), 1, 0, "FIRE ALARM");
  const DataFileRecord start = Record();
  image::UseRecord(S(), start);
  const std::string json = companion::ExportConfig(S());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    DataFileRecord imported{};
    std::vector<std::string> problems;
    ASSERT_TRUE(companion::ImportConfig(S(), Replace(json, c.from, c.to), &imported, &problems)) << problems[0];
    companion::CompleteRecord(imported);

    // The import ran on the same session, so the starting record is loaded again before the
    // editor's steps are repeated by hand.
    image::UseRecord(S(), start);
    image::LoadOptionFields(S());
    // The editor's language change also sets the code and the character set, not just the text.
    // Both are set before the fields are stored; 4 is the code for German.
    if (c.option == image::LanguageOption) {
      S().PagerImage[image::LanguageCode] = 4;
      image::SelectCharacterSet(S(), 4);
    }
    std::strcpy(S().FieldTexts[c.option], c.text);
    image::StoreOptionFields(S());
    companion::CompleteRecord(S().Record);
    EXPECT_EQ(std::memcmp(&imported, &S().Record, sizeof imported), 0);
    // Equal results would prove nothing if neither side had changed the record, so the import must
    // also differ from the start.
    EXPECT_NE(std::memcmp(&imported, &start, sizeof imported), 0);
  }
}

TEST_F(ConfigTest, AFunctionEditedInTheJsonIsTheRicEditorsEdit) {
  const DataFileRecord start = Record();
  image::UseRecord(S(), start);
  const std::string json = companion::ExportConfig(S());
  // The pattern starts with the function's name because the beep, decode and title lines alone
  // would match an earlier function.
  const std::string from = R"("RIC 2 Function Code 1": {
      "beep": "2",
      "decode": "T",
      "title": "")";
  const std::string to = R"("RIC 2 Function Code 1": {
      "beep": "12",
      "decode": "S",
      "title": "NEWS")";
  DataFileRecord imported{};
  std::vector<std::string> problems;
  ASSERT_TRUE(companion::ImportConfig(S(), Replace(json, from, to), &imported, &problems)) << problems[0];
  companion::CompleteRecord(imported);

  image::UseRecord(S(), start);
  image::LoadRicFunctionFields(S());
  image::StoreRicFunctionFields(S());
  // The field texts come in pairs, decode then beep, one pair for each function: RIC 2 with
  // function code 1 is function 4 * 1 + 1 = 5. The service texts are counted from RIC 2, so the
  // same function is service 1 there. Titles are indexed by RIC less one and function code.
  std::strcpy(S().FieldTexts[2 * 5], "S");
  std::strcpy(S().FieldTexts[2 * 5 + 1], "12");
  std::strcpy(S().FieldTexts[image::ServiceTextsEntry + 2 * 1], " 90");
  std::strcpy(S().TitleTexts[1][1], "NEWS");
  image::StoreRicFunctionFields(S());
  // Leaving the RIC editor is followed by a load of the options, a finalising of the image and a
  // store of the options. The import is expected to match the bytes after this whole sequence, not
  // those after the function store alone.
  image::LoadOptionFields(S());
  image::FinaliseImage(S());
  image::StoreOptionFields(S());
  companion::CompleteRecord(S().Record);
  EXPECT_EQ(std::memcmp(&imported, &S().Record, sizeof imported), 0);
  image::UseRecord(S(), imported);
  // The document gave neither a length nor an enable value for the new service, yet both are there
  // after the import: "90" and "Yes", as in the editor.
  EXPECT_EQ(image::DecodeConfig(S()).functions[5],
            (image::FunctionTexts{"S", "12", "NEWS", "90", "Yes"}));
}

// Any function edited stores every row as the RIC function editor's closing does: a service row
// whose length has no name gets the " 90" the editor shows for it, as leaving the editor gives.
TEST_F(ConfigTest, AFunctionEditStoresAServiceLengthWithoutANameAsTheEditorDoes) {
  MakeService(S(), 3, 1, 200, "TWO HUNDRED");
  const DataFileRecord start = Record();
  image::UseRecord(S(), start);
  const std::string json = companion::ExportConfig(S());
  DataFileRecord imported{};
  std::vector<std::string> problems;
  // The edit is to the beep of RIC 1 function code 0, which has nothing to do with the service.
  // This is what sets the case apart from the unchanged round trip, where the code 200 is kept.
  ASSERT_TRUE(companion::ImportConfig(S(), Replace(json, R"("beep": "1")", R"("beep": "7")"), &imported, &problems))
      << problems[0];
  // RIC 3 with function code 1 is service 4 * 1 + 1 = 5, and the code 3 stands for 90.
  EXPECT_EQ(imported.image[image::ServiceMaxLength + 5], 3);
  EXPECT_EQ(start.image[image::ServiceMaxLength + 5], 200);
}

// A new language and a title in its national letters, in one document: the options editor's
// change, then the RIC function editor's title.
TEST_F(ConfigTest, ALanguageAndATitleInItsLettersAreTheTwoEditorsEditsInTurn) {
  const DataFileRecord start = Record();
  image::UseRecord(S(), start);
  std::string json = companion::ExportConfig(S());
  json = Replace(json, R"("Language Status": "English")", R"("Language Status": "German")");
  json = Replace(json, R"("RIC 1 Function Code 1": {
      "beep": "2",
      "decode": "T",
      "title": "")", R"("RIC 1 Function Code 1": {
      "beep": "2",
      "decode": "T",
      "title": "Bäckerei")");
  DataFileRecord imported{};
  std::vector<std::string> problems;
  ASSERT_TRUE(companion::ImportConfig(S(), json, &imported, &problems)) << problems[0];
  companion::CompleteRecord(imported);

  // The order matters: the language and its character set come first, because the title's umlaut
  // has a pager code only under German.
  image::UseRecord(S(), start);
  image::LoadOptionFields(S());
  S().PagerImage[image::LanguageCode] = 4;
  image::SelectCharacterSet(S(), 4);
  std::strcpy(S().FieldTexts[image::LanguageOption], "German");
  image::StoreOptionFields(S());
  image::LoadRicFunctionFields(S());
  image::StoreRicFunctionFields(S());
  // The literal is split after \x84 because a hexadecimal escape takes every hex digit that
  // follows, and the "c" of "ckerei" is one. The editor holds the letter as the single byte 0x84,
  // while the JSON document has it in UTF-8.
  std::strcpy(S().TitleTexts[0][1], "B\x84" "ckerei");
  image::StoreRicFunctionFields(S());
  image::LoadOptionFields(S());
  image::FinaliseImage(S());
  image::StoreOptionFields(S());
  companion::CompleteRecord(S().Record);
  EXPECT_EQ(std::memcmp(&imported, &S().Record, sizeof imported), 0);
  // Byte 0 of the slot is the stored mark and byte 1 the "B", so the umlaut is in byte 2.
  EXPECT_EQ(S().PagerImage[image::ReceiverTitleSlot(1, 1) + 2], 0x7B) << "the German a-umlaut's pager code";

  // The same title under English has no pager code for the letter.
  json = Replace(json, R"("Language Status": "German")", R"("Language Status": "English")");
  // The session still holds the German record at this point, so the refusal shows that the
  // document's own language decides. The position in the message counts characters, not UTF-8
  // bytes.
  EXPECT_FALSE(companion::ImportConfig(S(), json, &imported, &problems));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "functions.RIC 1 Function Code 1.title: character 2 cannot be shown in the pager's language"}));
}

TEST_F(ConfigTest, ImportRefusesWhatTheEditorsWouldNotTakeByFieldName) {
  image::UseRecord(S(), Record());
  const std::string json = companion::ExportConfig(S());
  // Each replacement spoils the default export in one place and must give exactly one problem
  // under the full field name. The texts that are too long exceed their limit by one: 25
  // characters against 24, and 21 against 20. The case that turns the image into a number moves
  // the old lines under another key, so the document stays valid JSON and the refusal concerns the
  // field, not the syntax.
  const struct {
    std::string from, to;
    const char* problem;
  } cases[] = {
      {R"("OOR Timeout": "5 mins")", R"("OOR Timeout": "7 mins")",
       "options.OOR Timeout: \"7 mins\" is not one of: 32 secs, 2 mins, 5 mins"},
      {R"("VIBRATE": "Yes")", R"("VIBRATE": 1)", "options.VIBRATE: not a text"},
      {R"("VIBRATE": "Yes")", R"("VIBRATO": "Yes")", "options.VIBRATO: no such field"},
      {R"("2nd Address": "0000000")", R"("2nd Address": "2097152")",
       "addresses.2nd Address: 2097152 is refused: Invalid address used"},
      {R"("2nd Address": "0000000")", R"("2nd Address": "12a")",
       "addresses.2nd Address: \"12a\" is not an address of up to seven digits"},
      {R"("Switch on Message": "Quorvanta")", R"("Switch on Message": "twenty-five characters...")",
       "messages.Switch on Message: longer than 24 characters"},
      {R"("Switch on Message": "Quorvanta")", R"("Switch on Message": "\u20ac")",
       "messages.Switch on Message: character 1 has no place in the language's character set"},
      {R"("decode": "N")", R"("decode": "D")", "functions.RIC 1 Function Code 0.decode: \"D\" is not one of: N, A"},
      {R"("beep": "1")", R"("beep": "16")", "functions.RIC 1 Function Code 0.beep: \"16\" is not a beep type from 0 to 15"},
      {R"("serial_number": "XXXXXXXXXX")", R"("serial_number": "123456789")",
       "serial_number: \"123456789\" is not a serial number of ten digits"},
      {R"("serial_number": "XXXXXXXXXX")", R"("serial_number": "12345678X0")",
       "serial_number: \"12345678X0\" is not a serial number of ten digits"},
      {R"("Operator Name": "")", R"("Operator Name": "twenty-one characters")",
       "comments.Operator Name: longer than 20 characters"},
      {R"("format": "zel830-configuration")", R"("format": "other")", "format: not \"zel830-configuration\""},
      {R"("0000: )", R"("0001: )", "raw.image: line 0000: is not its offset and 16 bytes in hexadecimal"},
      {R"("image": [)", R"("image": 5, "x": [)", "raw.image: not a list of 512 lines of 16 bytes"},
      {R"("reserved": "00 00 00 00 00 00")", R"("reserved": "00")", "raw.reserved: not 6 bytes in hexadecimal"},
      {"{", "[", "JSON: parse error at line 2, column 14: syntax error while parsing array - unexpected ':'; expected ']'"},
      {R"("format_version": 1)", R"("format_version": 1e999)", "format_version: number overflow parsing '1e999'"},
      {R"("format_version": 1)", R"("format_version": "1")", "format_version: not 1"},
      {R"("beep": "1")", R"("beep": 1E+999)", "functions.RIC 1 Function Code 0.beep: number overflow parsing '1E+999'"},
      {R"("Comments": [)", R"("Comments": [-1e999, )",
       "comments.Comments: number overflow parsing '-1e999'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    // The list of problems is new for each case, so the exact comparison cannot pick up a message
    // left by an earlier one.
    DataFileRecord out{};
    std::vector<std::string> problems;
    EXPECT_FALSE(companion::ImportConfig(S(), Replace(json, c.from, c.to), &out, &problems));
    EXPECT_EQ(problems, (std::vector<std::string>{c.problem}));
  }
  std::vector<std::string> problems;
  DataFileRecord out{};
  // An empty object is valid JSON but has no raw image to start from, and that is the only problem
  // reported; the other absent sections are not listed.
  EXPECT_FALSE(companion::ImportConfig(S(), "{}", &out, &problems));
  EXPECT_EQ(problems, (std::vector<std::string>{"raw: missing: the raw image is where an import starts"}));
}

}  // namespace
