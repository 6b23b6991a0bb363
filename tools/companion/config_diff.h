// The differences between two configurations by field name, then the bytes no named field explains.
#pragma once
#include <string>
#include <vector>

#include "image/data_file_record.h"

namespace companion {

// One line per difference: "VIBRATE: Yes -> No", "RIC 1 Function Code 0 title: \"\" -> \"FIRE\"",
// then "byte 0x0123: 01 -> 02" for image bytes and "record byte 8210: 00 -> 41" for the rest of the
// record (the checksum is left out: it differs whenever anything does). Empty when equal.
std::vector<std::string> DiffConfigs(const image::DataFileRecord& a, const image::DataFileRecord& b);

}  // namespace companion
