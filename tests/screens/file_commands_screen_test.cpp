// The file commands on the headless terminal: the steps return what happened and the commands
// show it in a message window (a save stopped at its write, backup or rename; a load or a delete
// that failed), and a save that went through clears the edited flag without a word.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "files_fixture.h"
#include "image/pager_image.h"
#include "screens/file_commands.h"

namespace files_test {
namespace {

class FileCommandsScreenTest : public FilesTest {
 protected:
  // The name typed into the file-name window, then Esc for whatever waits after it.
  void TypeName(const std::string& name) { TypeAtWaits({Join({Typed(name), {kit::kEnter}}), {kit::kEsc}}); }
};

TEST_F(FileCommandsScreenTest, ASaveThatStopsShowsTheStepAndTheReason) {
  const struct {
    const char* what;
    bool backupDirectory;         // JOB.BAK is a directory: the backup cannot be made
    host::InjectedFault fault;    // op kOpen with error 0: none
    const char* heading;          // nullptr: saved, nothing shown
    int error;
  } cases[] = {
      {"saved", false, {host::FileOp::kOpen, "", 0, 0}, nullptr, 0},
      {"rename refused", false, {host::FileOp::kRename, "JOB.$$$", EXDEV, 1}, "Rename error", EXDEV},
      {"backup refused", true, {host::FileOp::kOpen, "", 0, 0}, "Backup error", EISDIR},
      {"temporary cannot be made", false, {host::FileOp::kOpen, "JOB.$$$", EACCES, 1}, "Write error", EACCES},
  };
  for (const auto& c : cases) {
    fs::remove_all("JOB.BAK");
    std::remove("JOB.$$$");
    WriteBytes("JOB.830", Bytes{1});
    if (c.backupDirectory) fs::create_directory("JOB.BAK");
    if (c.fault.error != 0) host::InjectFault(c.fault);
    s.DataEditedFlag = 1;
    screens_.clear();
    // The name, then Enter (Yes) to the overwrite question, then Esc for a message.
    respond_ = [first = true](kit::HeadlessTerminal& t, const std::string& screen) mutable {
      if (first) {
        for (const kit::Key k : Join({Typed("job"), {kit::kEnter}})) t.PushKey(k);
        first = false;
      } else if (screen.find("Overwrite file ? ") != std::string::npos) {
        t.PushKey(kit::kEnter);
      } else {
        t.PushKey(kit::kEsc);
      }
    };
    const int saved = screens::SaveFileCommand(s);
    EXPECT_TRUE(Shown({"Overwrite file ? "})) << c.what << AllShown();
    if (c.heading == nullptr) {
      EXPECT_EQ(saved, 1) << c.what;
      EXPECT_EQ(s.DataEditedFlag, 0) << c.what;
      EXPECT_EQ(ReadBytes("JOB.830"), RecordBytes()) << c.what;
      for (const char* heading : {"Write error", "Backup error", "Rename error"})
        EXPECT_FALSE(Shown({heading})) << c.what << AllShown();
    } else {
      EXPECT_EQ(saved, 0) << c.what;
      EXPECT_EQ(s.DataEditedFlag, 1) << c.what;
      EXPECT_TRUE(Shown({c.heading, std::strerror(c.error)})) << c.what << AllShown();
    }
    EXPECT_EQ(host::InjectedFaultsLeft(), 0) << c.what;
  }
}

TEST_F(FileCommandsScreenTest, AFailedLoadOrDeleteIsShownWithItsReason) {
  WriteBytes("BAD.830", Bytes(100, 1));
  TypeName("bad");
  screens::LoadFileCommand(s);
  EXPECT_TRUE(Shown({"Error reading file", "Not a valid file"})) << AllShown();

  screens_.clear();
  TypeName("gone");
  screens::DeleteFileCommand(s);
  EXPECT_TRUE(Shown({"Can't delete", std::strerror(ENOENT)})) << AllShown();
  EXPECT_EQ(s.CurrentFileName, "gone");

  screens_.clear();
  TypeName("BAD.830");
  screens::DeleteFileCommand(s);
  EXPECT_FALSE(Exists("BAD.830"));
  EXPECT_EQ(s.CurrentFileName, "");
  EXPECT_FALSE(Shown({"Can't delete"})) << AllShown();
}

}  // namespace
}  // namespace files_test
