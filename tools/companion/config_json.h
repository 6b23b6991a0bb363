// A configuration as JSON: the named fields (as the editors show them), the comments and the
// sales specification block, and the raw record parts in hexadecimal. Import starts from the raw parts and
// applies only the named fields whose value differs from what those parts decode to, through the
// editors' own closing steps; a field left as exported is neither checked nor stored again, so an
// unchanged export gives back the record it came from.
#pragma once
#include <string>
#include <vector>

#include "image/data_file_record.h"
#include "image/image_session.h"

namespace companion {

inline constexpr const char* kJsonFormat = "zel830-configuration";
inline constexpr int kJsonFormatVersion = 1;

// The session's working record as a JSON document (two-blank indent, a line feed at the end).
std::string ExportConfig(image::ImageSession& s);

// An export nests four levels deep; a document nested deeper than this is refused by name before
// its containers are built ("JSON: nested deeper than 16 levels").
inline constexpr int kImportDepthLimit = 16;

// Builds *record from the document in the session, whose working record it replaces (the editors'
// closing steps work there, ProgramYear from the session's year). false with one line per problem
// in *problems, each "field: message" ("options.OOR Timeout: \"7 mins\" is not one of: 32 secs, 2
// mins, 5 mins"); a document that is no JSON, or holds a number too large to read, is one such
// problem too.
bool ImportConfig(image::ImageSession& s, const std::string& document, image::DataFileRecord* record,
                  std::vector<std::string>* problems);

}  // namespace companion
