// Small help files written by the tests themselves: a header line, 36-byte index records and the
// category texts, laid out as the help file format says, with ways to spoil each part.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace help_test {

struct HelpCategoryText {
  std::uint16_t number;
  std::string name;
  std::string text;  // lines ended by "\n"; "*E\n" is added
};

inline void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The whole file. endRecord: whether the index ends with an offset -1 record.
inline std::string HelpFileBytes(const std::vector<HelpCategoryText>& categories,
                                 const std::string& header = "*I test help\n", bool endRecord = true) {
  const std::size_t indexSize = (categories.size() + (endRecord ? 1 : 0)) * 36;
  std::string index, texts;
  for (const HelpCategoryText& c : categories) {
    PutLe(index, c.number, 2);
    std::string name = c.name;
    name.resize(30, '\0');
    index += name;
    PutLe(index, static_cast<std::uint32_t>(header.size() + indexSize + texts.size()), 4);
    texts += c.text + "*E\n";
  }
  if (endRecord) {
    index += std::string(32, '\0');
    PutLe(index, 0xFFFFFFFFu, 4);
  }
  return header + index + texts;
}

// Index record i's offset field, for spoiling it.
inline std::size_t OffsetFieldOf(const std::string& header, int record) {
  return header.size() + static_cast<std::size_t>(record) * 36 + 32;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace help_test
