// A .830 file as the command-line companion takes it: read from the path given (no extension rules,
// no write permission needed, no question asked), told apart in every way it can be wrong, and
// written back in one piece through a temporary file.
#pragma once
#include <string>
#include <vector>

#include "files/data_file.h"
#include "image/data_file_record.h"

namespace companion {

// A problem with a file, as "field: message" ("checksum: stored 0x1234, the record sums to 0x5678").
struct Finding {
  std::string field;
  std::string message;
};

struct ConfigFile {
  image::DataFileRecord record{};
  bool loadable = false;          // the program's load would take it (version, checksum, length)
  std::vector<Finding> findings;  // everything wrong or unusual about the file itself
};

// A file step's failure as one line of the tool's messages: files::ReasonText without its new line.
std::string ReasonLine(files::FileResult result);

// Reads the file. false with *error ("No such file or directory", "Is a directory", "not a .830
// file: 12 bytes") when nothing usable was read; otherwise true, with what was found in *file.
bool ReadConfigFile(const std::string& path, ConfigFile* file, std::string* error);

// The fields every save writes: signature, version, length, checksum (the record's own code).
using image::CompleteRecord;
// Completes the record and puts it in place of path whole, as ReplaceConfigFile does but keeping no
// backup. false with *error ("JOB.830.tmp: File too large").
bool WriteConfigFile(const std::string& path, image::DataFileRecord& record, std::string* error);

}  // namespace companion
