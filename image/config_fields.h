// A configuration's named fields, one name and text each, for every front end that edits a
// configuration by name (the companion's `set`, its JSON and CSV import and export). The names
// are paths, as the JSON export nests them and import's refusals name them: "options.VIBRATE",
// "addresses.1st Address", "functions.RIC 1 Function Code 0.title", "comments.Comments[1]",
// "sales_specification.Addresses[1].Start Address", "serial_number". A field's text is checked as
// the editors check it and stored through the editors' own closing steps (ConfigEdits), so a field
// set by name is exactly the edit a user would make on the screens, refusals included.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/config_texts.h"
#include "image/data_file_record.h"

namespace image {

struct NamedValue {
  std::string name, value;
};

// A refusal of one field: its name and why ("\"7 mins\" is not one of: ...").
struct FieldProblem {
  std::string field, message;
};

// Every field name, sorted as the JSON export's keys are at each level: with the information
// service fields of every function code that can carry one (RIC 2-4), whether it carries one or not.
const std::vector<std::string>& FieldNames();

// The record's fields by name, in FieldNames' order; a service field of a function code without a
// service is absent. The record is decoded in a session of its own.
std::vector<NamedValue> ConfigFields(const DataFileRecord& record);

// The field a name given by a user means: a whole name, or the part after its group when only one
// field ends so ("VIBRATE", "1st Address", "RIC 2 Function Code 1.decode"). Empty when none or
// several.
std::string ResolveFieldName(const std::string& name);

// The edits of one configuration by field name. Fields are given group by group, in the order
// import reads them: options, then the pager's texts (messages, addresses, serial number, function
// codes: decode, beep, title, max_len, enable), then the record's own texts (the groups comments
// and sales_specification). The pager's texts are read in the language the options set. A text
// equal to the one the field had is left alone, neither checked nor stored again.
class ConfigEdits {
 public:
  // start becomes the working record; its texts are what the fields had.
  ConfigEdits(ImageSession& session, const DataFileRecord& start);
  ConfigEdits(const ConfigEdits&) = delete;
  ConfigEdits& operator=(const ConfigEdits&) = delete;

  // The field's new text: false when no field has the name (nothing is told then).
  bool Set(const std::string& name, const std::string& value);
  // A problem found elsewhere (a document's shape), told in its place among the fields'.
  void Problem(const std::string& field, const std::string& message);
  const std::vector<FieldProblem>& Problems() const { return problems_; }
  ImageSession& Session() { return s; }
  // The record with every edit stored, when no field was refused.
  bool Finish(DataFileRecord* record);

 private:
  ImageSession& s;  // whose working record the edits are made on
  enum class Phase { kOptions, kPagerTexts, kRecordTexts };
  void Enter(Phase phase);
  ConfigTexts was_;
  std::vector<FieldProblem> problems_;
  Phase phase_ = Phase::kOptions;
  std::uint8_t language_ = 0;  // the record's own, for its texts
  std::string decode_[16];     // each function code's decode as edited so far
  // What is to be stored, already checked, as the editors' texts.
  bool options_ = false, functions_ = false;
  bool optionChanged_[OptionCount] = {};
  std::string optionTexts_[OptionCount];
  int newLanguage_ = -1;
  bool messageChanged_[2] = {};
  std::string messageBytes_[2];
  bool addressChanged_[4] = {};
  std::string addresses_[4];
  bool decodeChanged_[16] = {}, beepChanged_[16] = {}, titleChanged_[16] = {}, maxChanged_[16] = {},
       enableChanged_[16] = {};
  std::string decodeText_[16], beep_[16], title_[16], maxLength_[16], enable_[16];
  bool serialChanged_ = false;
  std::string serial_;
};

// The record made from base with the values applied, as import applies them: names as a user
// gives them (ResolveFieldName); a name no field has is refused too. The edits are made in the
// session s (its working record is replaced; its year stamps the record). false with the problems.
bool ApplyFields(ImageSession& s, const DataFileRecord& base, const std::vector<NamedValue>& values, DataFileRecord* record,
                 std::vector<FieldProblem>* problems);

}  // namespace image
