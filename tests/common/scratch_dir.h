// A scratch directory under /tmp that is the current directory for as long as the object lives
// (the test's files land there and go with it), and whole files read and written as bytes.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_common {

using Bytes = std::vector<std::uint8_t>;

class ScratchCwd {
 public:
  // prefix: the directory is /tmp/<prefix>_XXXXXX.
  explicit ScratchCwd(const std::string& prefix) {
    std::string templ = "/tmp/" + prefix + "_XXXXXX";
    // Thrown, not asserted: the test must not go on in the directory it was started in.
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("no scratch directory " + templ);
    path_ = templ;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchCwd() {
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchCwd(const ScratchCwd&) = delete;
  ScratchCwd& operator=(const ScratchCwd&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path oldCwd_;
};

inline void WriteBytes(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_common
