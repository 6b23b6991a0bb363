// A configuration as JSON: the named fields (as the editors show them), the comments and the
// sales specification block, and the raw record parts in hexadecimal. Import starts from the raw parts and
// applies only the named fields whose value differs from what those parts decode to, through the
// store routines and FinaliseImage that the editors run.
#pragma once
#include <string>
#include <vector>

#include "image/data_file_record.h"

namespace companion {

inline constexpr const char* kJsonFormat = "zel830-configuration";

// The working record as a JSON document (two-blank indent, a line feed at the end).
std::string ExportConfig();

// Builds *record from the document. false with one line per problem in *problems, each
// "field: message" ("options.OOR Timeout: \"7 mins\" is not one of: 32 secs, 2 mins, 5 mins").
bool ImportConfig(const std::string& document, image::DataFileRecord* record, std::vector<std::string>* problems);

}  // namespace companion
