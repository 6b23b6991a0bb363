// How the commands that write .830 files (import, set) put them in place: each written whole under
// a temporary name, then an existing file kept as its .BAK, then the new file renamed over it.
#pragma once
#include <string>
#include <vector>

#include "image/data_file_record.h"

namespace tool {

struct Stored {
  std::string path;
  image::DataFileRecord record;
};

// Writes the files in order; the first that cannot be written is told on standard error and ends
// the writing with kTrouble. kOk when every file is in place.
int StoreConfigs(std::vector<Stored> files);

}  // namespace tool
