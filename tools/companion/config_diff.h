// The differences between two configurations by field name, then the bytes no named field explains.
#pragma once
#include <string>
#include <vector>

#include "image/data_file_record.h"

namespace companion {

// One difference: a named field with its value texts ("VIBRATE", "Yes", "No"), then the bytes no
// named field explains ("byte 0x0123", "01", "02" in the image; "record byte 8210" elsewhere).
struct Difference {
  std::string field, from, to;
  bool text = false;  // a free text (a message, a title, a comment): quoted in the line
};

// The differences in the order of the editors, then of the bytes (the checksum is left out: it
// differs whenever anything does). Empty when equal.
std::vector<Difference> Differences(const image::DataFileRecord& a, const image::DataFileRecord& b);

// "VIBRATE: Yes -> No", "RIC 1 Function Code 0 title: \"\" -> \"FIRE\"", "byte 0x0123: 01 -> 02".
std::string DifferenceLine(const Difference& d);
// The differences as their lines.
std::vector<std::string> DiffConfigs(const image::DataFileRecord& a, const image::DataFileRecord& b);

}  // namespace companion
