// zel830-tool as a script drives it: the binary run through sh in a scratch directory, with what it
// printed on each stream and its exit status; a working record to save as .830 files.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "files/file_session.h"
#include "image/pager_image.h"
#include "tests/common/fixed_year.h"
#include "tests/common/scratch_dir.h"
#include "tools/companion/config_file.h"

namespace tooltest {

struct Result {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the tool with the arguments (already quoted for sh) in the current directory; input, when
// given, is the file standard input comes from.
inline Result Tool(const std::string& args, const std::string& input = "") {
  std::string command = std::string(ZEL830_TOOL_PATH) + " " + args + " >out.txt 2>err.txt";
  if (!input.empty()) command += " <" + input;
  const int raw = std::system(command.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = Slurp("out.txt");
  r.err = Slurp("err.txt");
  return r;
}

inline int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class ToolTest : public ::testing::Test {
 protected:
  // The session's working record starts as the program's start-up image (built-in defaults,
  // finalised), in a fixed year.
  void SetUp() override {
    s_.Year = test_common::FixedYear;
    image::InitialiseImage(s_);
    image::FinaliseImage(s_);
  }
  // The working record saved as a .830 file.
  void Save(const std::string& path) {
    image::DataFileRecord r = s_.Record;
    std::string error;
    ASSERT_TRUE(companion::WriteConfigFile(path, r, &error)) << error;
  }
  test_common::ScratchCwd scratch_{"zel830_tool"};
  files::FileSession s_;
};

}  // namespace tooltest
