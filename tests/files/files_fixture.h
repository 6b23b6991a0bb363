// A scratch directory as the current directory, the program state at its start, a headless
// terminal on a virtual clock, and a record of what the screen showed whenever the program waited
// for a key that had not been typed yet (messages, prompts, windows).
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "files/disk_error_handler.h"
#include "host/clock.h"
#include "host/disk_faults.h"
#include "image/data_file_record.h"
#include "kit/headless_terminal.h"
#include "kit/terminal.h"
#include "shell/program_state.h"

namespace files_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/zel_files_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    oldCwd_ = fs::current_path();
    fs::current_path(dir_);
    host::SetClock(&clock_);
    shell::ResetProgramState();
    kit::Init(term_);
    files::InstallDiskErrorHandler();
    term_.SetOnScriptEmpty([this](kit::HeadlessTerminal& t) {
      std::string screen;
      for (int r = 0; r < kit::kScreenRows; ++r) screen += t.RowBytes(r) + "\n";
      screens_.push_back(screen);
      if (respond_) respond_(t, screen);
    });
  }
  void TearDown() override {
    kit::Shutdown();
    host::SetFaultHandler(nullptr);
    host::ClearInjectedFaults();
    host::SetClock(nullptr);
    fs::current_path(oldCwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Whether one waiting screen showed every one of the lines.
  bool Shown(std::initializer_list<std::string> lines) const {
    for (const std::string& s : screens_) {
      bool all = true;
      for (const std::string& l : lines) all = all && s.find(l) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  std::string AllShown() const {
    std::string all;
    for (const std::string& s : screens_) all += s + "----\n";
    return all;
  }

  static void WriteBytes(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::string& name) { return fs::exists(fs::symlink_status(name)); }
  static Bytes RecordBytes() {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&image::TheDataFileRecord());
    return Bytes(p, p + image::kRecordSize);
  }

  std::string dir_;
  fs::path oldCwd_;
  host::VirtualClock clock_;
  kit::HeadlessTerminal term_;
  std::vector<std::string> screens_;
  // Called with the screen whenever the program waits for a key not typed yet; may type some.
  std::function<void(kit::HeadlessTerminal&, const std::string&)> respond_;
};

}  // namespace files_test
