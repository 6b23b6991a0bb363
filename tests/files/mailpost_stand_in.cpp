// A stand-in for the external e-mail program, run as MAILPOST.EXE by the tests:
//   mailpost_stand_in MODE [OFFSET VALUE] FILE
// rewrite: sets image byte OFFSET to VALUE and writes the checksum again; break: spoils the
// checksum; remove: deletes the file; empty: leaves it with 0 bytes; keep: leaves it as it is.
// Every mode first copies the file it was given to SEEN.830, so a test can see what it was handed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/data_file.h"

namespace {

constexpr std::size_t kImageStart = 13;
constexpr std::size_t kChecksumAt = 8682;

std::vector<unsigned char> Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const char* path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  const char* file = argv[argc - 1];
  std::vector<unsigned char> bytes = Read(file);
  Write("SEEN.830", bytes);
  if (mode == "keep") return 0;
  if (mode == "remove") return std::remove(file) == 0 ? 0 : 1;
  if (mode == "empty") {
    Write(file, {});
    return 0;
  }
  if (bytes.size() < kChecksumAt + 2) return 1;
  if (mode == "rewrite" && argc == 5) {
    bytes[kImageStart + std::strtoul(argv[2], nullptr, 0)] = static_cast<unsigned char>(std::strtoul(argv[3], nullptr, 0));
  } else if (mode != "break") {
    return 2;
  }
  unsigned sum = files::FileChecksum(bytes.data(), kChecksumAt);
  if (mode == "break") sum ^= 0x5555;
  bytes[kChecksumAt] = static_cast<unsigned char>(sum & 0xFF);
  bytes[kChecksumAt + 1] = static_cast<unsigned char>(sum >> 8);
  Write(file, bytes);
  return 0;
}
