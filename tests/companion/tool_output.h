// What the adaptor commands' end-to-end tests read back of a run: a file's whole text, the lines
// of what the tool printed or a trace holds (a last line without its newline included), and the
// lines of a run still going, one at a time.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tool_e2e {

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The next line a tool run piped to us prints, empty at its end.
inline std::string NextLine(FILE* from) {
  char buffer[512];
  return std::fgets(buffer, sizeof buffer, from) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace tool_e2e
