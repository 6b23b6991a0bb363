// The whole program on the headless terminal: F3 and F4 from the main menu open the file-name window,
// F9 picks a file from the directory, Esc leaves the window with no name and nothing done; a disk
// fault during a save shows the Abort or Retry prompt over the key line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "host/clock.h"
#include "host/disk_faults.h"
#include "image/data_file_record.h"
#include "image/pager_image.h"
#include "kit/headless_terminal.h"
#include "kit/keys.h"
#include "shell/program_exit.h"
#include "shell/program_state.h"
#include "tests/common/fixed_year.h"
#include "tests/common/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

zlink::Session& S() { return shell::ProgramSession(); }
using test_common::Bytes;
using test_common::ReadBytes;
using test_common::WriteBytes;

// One step: the keys typed once the program waits for a key and every earlier step is used up.
struct Step {
  std::vector<kit::Key> keys;
};

Step Keys(std::initializer_list<kit::Key> keys) { return Step{keys}; }
Step Text(const std::string& text, kit::Key then = kit::kNoKey) {
  Step s;
  for (const char c : text) s.keys.push_back(kit::KeyForChar(static_cast<std::uint8_t>(c)));
  if (then != kit::kNoKey) s.keys.push_back(then);
  return s;
}

class FileWindowScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetClock(&clock_);
    shell::ResetProgramState();
    S().Year = test_common::FixedYear;
  }
  void TearDown() override {
    shell::ResetProgramState();
    host::SetClock(nullptr);
  }

  // Runs the program with the start-up notice off and the words given: past the welcome screen, the
  // steps, then out through Quit (a "Lose Changes ? " is answered Yes). screens_[i] is the screen
  // shown when the keys before step i were used up (screens_[0]: the welcome screen).
  int Run(const std::vector<Step>& steps, const std::vector<std::string>& words = {}) {
    std::vector<Step> all;
    all.push_back(Keys({kit::kF10}));
    all.insert(all.end(), steps.begin(), steps.end());
    std::size_t next = 0;
    int leaving = 0;
    term_.SetOnScriptEmpty([&](kit::HeadlessTerminal& t) {
      std::string screen;
      for (int r = 0; r < kit::kScreenRows; ++r) screen += t.RowBytes(r) + "\n";
      if (next < all.size()) {
        screens_.push_back(screen);
        for (const kit::Key k : all[next].keys) t.PushKey(k);
        ++next;
      } else if (screen.find("Lose Changes ? ") != std::string::npos) {
        t.PushKey(kit::KeyForChar('Y'));
      } else if (++leaving < 10) {  // out of a sub-menu, then Quit; the script runs out after that
        t.PushKey(leaving % 2 == 1 ? kit::kEsc : kit::KeyForChar('Q'));
      }
    });
    std::vector<std::string> args = {"zel830", "-n"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int code = shell::RunProgram(static_cast<int>(args.size()), argv.data(), &term_);
    EXPECT_EQ(next, all.size()) << "steps left over";
    return code;
  }
  // The screen before step i (0 is the first of the test's own steps).
  const std::string& Before(std::size_t i) const { return screens_.at(i + 1); }
  // The name field of the file-name window (screen row 13 from column 13, 64 wide).
  static std::string Field(const std::string& screen) { return screen.substr(13 * 81 + 13, 64); }
  static std::string Padded(const std::string& name) { return name + std::string(64 - name.size(), ' '); }
  // Columns 1 to 78 of a screen row.
  static std::string Row(const std::string& screen, int row) {
    return screen.substr(static_cast<std::size_t>(row) * 81 + 1, 78);
  }
  static std::string Line(const std::string& text) { return text + std::string(78 - text.size(), ' '); }

  // A valid record whose image byte 100 is marker.
  static Bytes Record(std::uint8_t marker) {
    Bytes b(image::kRecordSize, 0);
    std::memcpy(b.data(), "ZEL830", 7);
    b[13 + 100] = marker;
    b[8679] = 1;
    b[8680] = image::kRecordSize & 0xFF;
    b[8681] = image::kRecordSize >> 8;
    const std::uint16_t sum = files::FileChecksum(b.data(), 8682);
    b[8682] = static_cast<std::uint8_t>(sum & 0xFF);
    b[8683] = static_cast<std::uint8_t>(sum >> 8);
    return b;
  }

  test_common::ScratchCwd scratch_{"zel_files_screen"};
  host::VirtualClock clock_;
  kit::HeadlessTerminal term_;
  std::vector<std::string> screens_;
};

TEST_F(FileWindowScreenTest, F3LoadsTheTypedNameAndReportsAMissingOne) {
  WriteBytes("JOB.830", Record(0x42));
  const int code = Run({Keys({kit::kF3}), Text("job", kit::kEnter), Keys({kit::kF3}),
                        Text("nothere", kit::kEnter), Keys({kit::kEnter})});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 6u);
  EXPECT_NE(Before(1).find("Load file"), std::string::npos) << Before(1);
  EXPECT_NE(Before(1).find("Enter name of file or press F9 for directory"), std::string::npos);
  EXPECT_EQ(Field(Before(1)), Padded(""));
  EXPECT_EQ(Field(Before(3)), Padded("job"));  // the name stays in the field
  EXPECT_NE(Before(4).find("Error reading file"), std::string::npos) << Before(4);
  EXPECT_NE(Before(4).find("No such file or directory"), std::string::npos) << Before(4);
  EXPECT_EQ(S().PagerImage[100], 0x42);  // the failed load left the loaded data
}

TEST_F(FileWindowScreenTest, F4SavesAndAsksBeforeOverwriting) {
  const int code = Run({Keys({kit::kF4}), Text("new", kit::kEnter), Keys({kit::kF4}), Keys({kit::kEnter}),
                        Text("N"), Keys({kit::kF4}), Keys({kit::kEnter}), Text("Y")});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 9u);
  EXPECT_NE(Before(1).find("Save file"), std::string::npos) << Before(1);
  EXPECT_EQ(Field(Before(3)), Padded("new"));
  EXPECT_NE(Before(4).find("Overwrite file ? "), std::string::npos) << Before(4);
  EXPECT_NE(Before(7).find("Overwrite file ? "), std::string::npos) << Before(7);
  const Bytes saved = ReadBytes("NEW.830");
  const auto* record = reinterpret_cast<const std::uint8_t*>(&S().Record);
  EXPECT_EQ(saved, Bytes(record, record + image::kRecordSize));
  EXPECT_EQ(ReadBytes("NEW.BAK"), saved);  // only the Yes replaced it
  EXPECT_FALSE(fs::exists("NEW.$$$"));
}

TEST_F(FileWindowScreenTest, F9PicksAFileFromTheDirectory) {
  fs::create_directory("sub");
  WriteBytes("sub/DEEP.830", Record(0x33));
  WriteBytes("a.830", Record(0x11));
  WriteBytes("NOTES.txt", Bytes{1});
  const int code = Run({Keys({kit::kF3}), Keys({kit::kF9}), Keys({kit::kF9}),     // into the picker, F9 again
                        Keys({kit::kDown, kit::kEnter}), Keys({kit::kDown, kit::kEnter}),  // sub/, DEEP.830
                        Keys({kit::kEnter}),                                          // loads it
                        Keys({kit::kF3}), Keys({kit::kF9}), Keys({kit::kEnd, kit::kEnter}),  // a.830
                        Keys({kit::kEnter})});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 11u);
  const std::string& picker = Before(2);
  // Its window's corner at row 5, column 10.
  EXPECT_EQ(static_cast<std::uint8_t>(picker[5 * 81 + 10]), 0xDA) << picker;
  EXPECT_NE(picker.find(" sub/ "), std::string::npos) << picker;
  EXPECT_NE(picker.find(" a.830 "), std::string::npos) << picker;
  EXPECT_EQ(picker.find("NOTES"), std::string::npos) << picker;
  EXPECT_EQ(Before(3), picker);  // F9 in the picker opens no second one
  EXPECT_NE(Before(4).find(" DEEP.830 "), std::string::npos) << Before(4);
  const std::string cwd = fs::current_path().string();
  ASSERT_LT(cwd.size() + 13, 64u) << "the scratch directory's path leaves no room for the test";
  EXPECT_EQ(Field(Before(5)), Padded(cwd + "/sub/DEEP.830")) << Before(5);  // the full path
  EXPECT_EQ(Field(Before(9)), Padded(cwd + "/a.830")) << Before(9);  // nothing left of the longer name
  EXPECT_EQ(S().CurrentFileName, cwd + "/a.830");
  EXPECT_EQ(S().PagerImage[100], 0x11);
}

// A full path longer than the field goes in as the path from the current directory.
TEST_F(FileWindowScreenTest, F9GivesTheRelativeNameWhereTheFullPathIsLongerThanTheField) {
  const std::string dir = "a-directory-whose-name-makes-the-path-too-long";
  fs::create_directory(dir);
  WriteBytes(dir + "/L.830", Record(0x44));
  ASSERT_GT(fs::current_path().string().size() + dir.size() + 7, 64u);
  const int code = Run({Keys({kit::kF3}), Keys({kit::kF9}), Keys({kit::kDown, kit::kEnter}),
                        Keys({kit::kDown, kit::kEnter}), Keys({kit::kEnter})});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 6u);
  EXPECT_EQ(Field(Before(4)), Padded(dir + "/L.830")) << Before(4);
  EXPECT_EQ(S().CurrentFileName, dir + "/L.830");
  EXPECT_EQ(S().PagerImage[100], 0x44);
}

// A load that fails keeps the working data and the name of the file it came from: the editor's
// "Filename" and the next save's offer.
TEST_F(FileWindowScreenTest, AFailedLoadKeepsTheFileName) {
  WriteBytes("JOB.830", Record(0x42));
  const int code = Run({Keys({kit::kF3}), Text("nosuch", kit::kEnter), Keys({kit::kEnter}), Text("E"),
                        Keys({kit::kEnter}), Keys({kit::kEsc}), Keys({kit::kEsc}), Keys({kit::kF4}),
                        Keys({kit::kEsc})},
                       {"job"});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 10u);
  EXPECT_NE(Before(2).find("Error reading file"), std::string::npos) << Before(2);
  const std::string& editor = Before(5);
  const std::size_t filename = editor.find("Filename");
  ASSERT_NE(filename, std::string::npos) << editor;
  const std::string row = editor.substr(filename, editor.find('\n', filename) - filename);
  EXPECT_NE(row.find(" job"), std::string::npos) << row;
  EXPECT_EQ(editor.find("nosuch"), std::string::npos) << editor;
  EXPECT_EQ(Field(Before(8)), Padded("job")) << Before(8);
}

TEST_F(FileWindowScreenTest, EscLeavesTheWindowWithNoNameAndDoesNothing) {
  WriteBytes("JOB.830", Record(0x42));
  const int code = Run({Keys({kit::kF4}), Keys({kit::kEsc}), Keys({kit::kF4}), Keys({kit::kEsc})}, {"job"});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 5u);
  EXPECT_EQ(Field(Before(1)), Padded("job")) << Before(1);  // the name from the command line
  EXPECT_EQ(Field(Before(3)), Padded("")) << Before(3);
  EXPECT_EQ(S().CurrentFileName, "");
  EXPECT_EQ(S().PagerImage[100], 0x42);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(FileWindowScreenTest, DeleteFileDeletesExactlyTheTypedName) {
  WriteBytes("job", Bytes{1});
  WriteBytes("JOB.830", Record(0x42));
  const int code = Run({Text("U"), Text("D"), Text("job", kit::kEnter), Text("D"), Text("job", kit::kEnter),
                        Keys({kit::kEnter})});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 7u);
  EXPECT_NE(Before(2).find("Delete file"), std::string::npos) << Before(2);
  EXPECT_EQ(Field(Before(4)), Padded("")) << Before(4);  // the deleted file's name is gone
  EXPECT_NE(Before(5).find("Can't delete"), std::string::npos) << Before(5);
  EXPECT_NE(Before(5).find("No such file or directory"), std::string::npos) << Before(5);
  EXPECT_FALSE(fs::exists("job"));
  EXPECT_TRUE(fs::exists("JOB.830"));
}

// Delete finds the file as a load does, in any case, and refuses two that differ only in case.
TEST_F(FileWindowScreenTest, DeleteFindsTheOneFileOfTheNameInAnyCase) {
  WriteBytes("READBACK.830", Record(0x42));
  WriteBytes("pager2.830", Record(0x11));
  WriteBytes("PAGER2.830", Record(0x22));
  const int code = Run({Text("U"), Text("D"), Text("readback.830", kit::kEnter), Text("D"),
                        Text("Pager2.830", kit::kEnter), Keys({kit::kEnter})});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 7u);
  EXPECT_EQ(Before(3).find("Can't delete"), std::string::npos) << Before(3);
  EXPECT_FALSE(fs::exists("READBACK.830"));
  EXPECT_NE(Before(5).find("Can't delete"), std::string::npos) << Before(5);
  EXPECT_NE(Before(5).find("more than one file matches"), std::string::npos) << Before(5);
  EXPECT_TRUE(fs::exists("pager2.830"));
  EXPECT_TRUE(fs::exists("PAGER2.830"));
}

TEST_F(FileWindowScreenTest, AFaultDuringASaveAsksAbortOrRetry) {
  host::InjectFault({host::FileOp::kOpen, "JOB.$$$", EROFS, 1});
  host::InjectFault({host::FileOp::kWrite, "JOB.$$$", EIO, 1});
  const int code = Run({Keys({kit::kF4}), Text("job", kit::kEnter), Text("r"), Keys({kit::kEnter}),
                        Keys({kit::kF4}), Keys({kit::kEnter}), Text("a"), Keys({kit::kEnter})});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens_.size(), 9u);
  const std::string keyLine = Row(Before(0), 23);
  EXPECT_NE(keyLine.find("F10:Dos Shell"), std::string::npos) << Before(0);

  // Retry opens the file again, and the save still ends as failed, with the fault's reason.
  EXPECT_EQ(Row(Before(2), 22), Line("Write Protect error on JOB.$$$")) << Before(2);
  EXPECT_EQ(Row(Before(2), 23), Line("Abort or Retry ? "));
  EXPECT_NE(Before(3).find("Write error"), std::string::npos) << Before(3);
  EXPECT_NE(Before(3).find(std::strerror(EROFS)), std::string::npos) << Before(3);
  EXPECT_EQ(Row(Before(3), 23), keyLine);  // the rows are put back

  // Abort fails the write as "file not found".
  EXPECT_EQ(Row(Before(6), 22), Line("Write Fault error on JOB.$$$")) << Before(6);
  EXPECT_NE(Before(7).find("Write error"), std::string::npos) << Before(7);
  EXPECT_NE(Before(7).find(std::strerror(ENOENT)), std::string::npos) << Before(7);
  EXPECT_TRUE(fs::exists("JOB.$$$"));  // kept after a fault
  EXPECT_FALSE(fs::exists("JOB.830"));
}

// DOS did not tell case apart: a typed name finds the one file spelt so in any case, a save over it
// keeps its name, and two files that differ only in case are refused.
TEST_F(FileWindowScreenTest, LoadAndSaveFindTheOneFileOfTheNameInAnyCase) {
  for (const char* existing : {"pager2.830", "Pager2.830", "PAGER2.830"}) {
    SCOPED_TRACE(existing);
    for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove(e.path());
    screens_.clear();
    WriteBytes(existing, Record(0x42));
    const int code = Run({Keys({kit::kF3}), Text("pager2", kit::kEnter), Keys({kit::kF4}), Keys({kit::kEnter}),
                          Text("Y")});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(S().PagerImage[100], 0x42);
    EXPECT_NE(Before(4).find("Overwrite file ? "), std::string::npos) << Before(4);
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::string base = std::string(existing).substr(0, 6);
    EXPECT_EQ(names, (std::vector<std::string>{base + ".830", base + ".BAK"}));
    shell::ResetProgramState();
  }
}

TEST_F(FileWindowScreenTest, TwoFilesThatDifferOnlyInCaseAreReportedNotPicked) {
  WriteBytes("pager2.830", Record(0x11));
  WriteBytes("PAGER2.830", Record(0x22));
  S().PagerImage[100] = 0x33;
  const int code = Run({Keys({kit::kF3}), Text("pager2", kit::kEnter), Keys({kit::kEnter}), Keys({kit::kF4}),
                        Text("Pager2", kit::kEnter), Keys({kit::kEnter}), Keys({kit::kF4}), Text("fresh7", kit::kEnter)});
  EXPECT_EQ(code, 0);
  EXPECT_NE(Before(2).find("Error reading file"), std::string::npos) << Before(2);
  EXPECT_NE(Before(2).find("more than one file matches"), std::string::npos) << Before(2);
  EXPECT_NE(Before(5).find("Write error"), std::string::npos) << Before(5);
  EXPECT_NE(Before(5).find("more than one file matches"), std::string::npos) << Before(5);
  EXPECT_EQ(ReadBytes("pager2.830"), Record(0x11));
  EXPECT_EQ(ReadBytes("PAGER2.830"), Record(0x22));
  EXPECT_FALSE(fs::exists("Pager2.830"));
  EXPECT_TRUE(fs::exists("FRESH7.830"));  // a new file gets the name in capitals  // a new file gets the name in capitals
}

TEST_F(FileWindowScreenTest, TheFileNamedOnTheCommandLineIsFoundInAnyCase) {
  WriteBytes("Job7.830", Record(0x42));
  EXPECT_EQ(Run({}, {"JOB7"}), 0);
  EXPECT_EQ(S().PagerImage[100], 0x42);
  WriteBytes("job7.830", Record(0x43));
  screens_.clear();
  EXPECT_EQ(Run({Keys({kit::kEnter})}, {"job7"}), 0);
  EXPECT_NE(Before(0).find("more than one file matches"), std::string::npos) << Before(0);
}

}  // namespace
