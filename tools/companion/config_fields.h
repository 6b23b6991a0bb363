// A configuration's named fields flat, one name and text each, for the commands that set fields by
// name (`set`, the CSV import) and the CSV export. The names are the JSON export's paths, as
// import's refusals name them: "options.VIBRATE", "addresses.1st Address", "functions.RIC 1
// Function Code 0.title", "comments.Comments[1]", "sales_specification.Addresses[1].Start Address".
// Fields are applied by writing them into the record's export and importing that, so a
// field set by name is exactly what JSON import makes of the same edit, refusals included.
#pragma once
#include <string>
#include <vector>

#include "image/data_file_record.h"
#include "image/image_session.h"

namespace companion {

struct NamedValue {
  std::string name, value;
};

// Every field name in a fixed order: the export's, with the information service fields of every
// function code that can carry one (RIC 2-4), whether it carries one or not.
const std::vector<std::string>& FieldNames();

// The session's working record's fields by name; a service field of a function code without a
// service is absent.
std::vector<NamedValue> ConfigFields(image::ImageSession& s);

// The field a name given by a user means: a whole name, or the part after its group when only one
// field ends so ("VIBRATE", "1st Address", "RIC 2 Function Code 1.decode"). Empty when none or
// several.
std::string ResolveFieldName(const std::string& name);

// A refusal of one field: its name and why ("\"7 mins\" is not one of: ...").
struct FieldProblem {
  std::string field, message;
};

// The record made from base with the values applied, as JSON import applies them in the session
// (whose working record it replaces). false with the problems (a name no field has is one too). A
// function code's decode set to other than S drops its service fields, unless they are set too.
bool ApplyFields(image::ImageSession& s, const image::DataFileRecord& base, const std::vector<NamedValue>& values,
                 image::DataFileRecord* record, std::vector<FieldProblem>* problems);

}  // namespace companion
