// The named-field model of a configuration on its own, without the command line: the names, a
// record's fields by name, and edits by name refused or stored as the editors refuse or store them.
#include "image/config_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "image/field_tables.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "tests/image/image_fixture.h"

namespace {

using image::DataFileRecord;

class ConfigFieldsTest : public image::testing::ImageTest {
 protected:
  void SetUp() override {
    BuildDefaults();
    base_ = s.Record;
  }
  // The value a record's field has, "-" when it has none.
  static std::string Value(const DataFileRecord& record, const std::string& name) {
    for (const image::NamedValue& v : image::ConfigFields(record))
      if (v.name == name) return v.value;
    return "-";
  }
  DataFileRecord base_{};
};

struct ResolveCase {
  const char* given;
  const char* field;  // "" when none or several
};

TEST(ResolveFieldName, AWholeNameOrTheOnlyFieldEndingSo) {
  const ResolveCase cases[] = {
      {"options.VIBRATE", "options.VIBRATE"},
      {"VIBRATE", "options.VIBRATE"},
      {"1st Address", "addresses.1st Address"},
      {"RIC 2 Function Code 1.decode", "functions.RIC 2 Function Code 1.decode"},
      {"RIC 2 Function Code 1.max_len", "functions.RIC 2 Function Code 1.max_len"},
      {"Comments[1]", "comments.Comments[1]"},
      {"serial_number", "serial_number"},
      {"title", ""},                                     // every function code has one
      {"Start Address", ""},                             // inside a list entry: the whole name only
      {"options.Colour", ""},
      {"functions.RIC 1 Function Code 0.max_len", ""},   // RIC 1 carries no information service
      {"", ""},
  };
  for (const ResolveCase& c : cases) EXPECT_EQ(image::ResolveFieldName(c.given), c.field) << '"' << c.given << '"';
}

TEST(FieldNames, EveryFieldOnceSortedAsTheExportsKeys) {
  const std::vector<std::string>& names = image::FieldNames();
  // 4 addresses, 8 comments, 16 x 3 function fields and 12 x 2 service fields, 2 messages,
  // 21 options, 16 sales fields, the serial number.
  EXPECT_EQ(names.size(), 124u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(names.front(), "addresses.1st Address");
  EXPECT_EQ(names.back(), "serial_number");
  const std::vector<std::string> function = {names.begin() + 12, names.begin() + 15};
  EXPECT_EQ(function, (std::vector<std::string>{"functions.RIC 1 Function Code 0.beep",
                                                "functions.RIC 1 Function Code 0.decode",
                                                "functions.RIC 1 Function Code 0.title"}));
  // A service's own fields follow the code's three.
  EXPECT_EQ(names[12 + 16 * 3 - 36 + 3], "functions.RIC 2 Function Code 0.max_len");
  EXPECT_EQ(names[12 + 16 * 3 - 36 + 4], "functions.RIC 2 Function Code 0.enable");
}

struct EditCase {
  const char* what;
  std::vector<image::NamedValue> values;
  std::vector<std::string> problems;  // "field: message"; none: applied
  const char* field;                  // then this field reads
  const char* value;
};

TEST_F(ConfigFieldsTest, EditsByNameAreTheEditorsEditsRefusalsIncluded) {
  const EditCase cases[] = {
      {"an address", {{"2nd Address", "1234567"}}, {}, "addresses.2nd Address", "1234567"},
      {"an address padded", {{"addresses.3rd Address", "42"}}, {}, "addresses.3rd Address", "0000042"},
      {"the idle codeword's address", {{"1st Address", "2007664"}},
       {"addresses.1st Address: 2007664 is refused: Invalid address used"}, "", ""},
      {"no address", {{"1st Address", "12a"}},
       {"addresses.1st Address: \"12a\" is not an address of up to seven digits"}, "", ""},
      {"a name no field has", {{"Colour", "Red"}, {"1st Address", "2007664"}}, {"Colour: no such field"}, "", ""},
      {"a service field of a code without one",
       {{"RIC 2 Function Code 1.max_len", "180"}},
       {"functions.RIC 2 Function Code 1.max_len: only a function code that carries an information service "
        "(decode S) has it"},
       "",
       ""},
      {"a serial number", {{"serial_number", "12345"}},
       {"serial_number: \"12345\" is not a serial number of ten digits"}, "", ""},
      {"a comment line", {{"Comments[2]", "second"}}, {}, "comments.Comments[2]", "second"},
      {"the last value given counts", {{"4th Address", "11"}, {"4th Address", "12"}}, {}, "addresses.4th Address",
       "0000012"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    DataFileRecord out{};
    std::vector<image::FieldProblem> problems;
    const bool applied = image::ApplyFields(s, base_, c.values, &out, &problems);
    std::vector<std::string> told;
    for (const image::FieldProblem& p : problems) told.push_back(p.field + ": " + p.message);
    EXPECT_EQ(told, c.problems);
    EXPECT_EQ(applied, c.problems.empty());
    if (applied) {
      EXPECT_EQ(Value(out, c.field), c.value);
    }
  }
}

TEST_F(ConfigFieldsTest, NothingGivenGivesTheRecordsPartsBack) {
  DataFileRecord out{};
  std::vector<image::FieldProblem> problems;
  ASSERT_TRUE(image::ApplyFields(s, base_, {}, &out, &problems));
  EXPECT_EQ(std::memcmp(out.image, base_.image, sizeof out.image), 0);
  EXPECT_EQ(std::memcmp(&out.printComments, &base_.printComments, sizeof out.printComments), 0);
  // The header is every save's to write.
  EXPECT_EQ(out.version, 0);
}

}  // namespace
