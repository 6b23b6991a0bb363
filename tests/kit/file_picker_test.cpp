// The directory picker over a scratch directory: what it lists, walking in and out, the path it
// returns, a second open, unreadable directories, and shortening paths.
#include "kit/file_picker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/file_picker_list.h"
#include "kit/key_reader.h"
#include "kit/text.h"
#include "kit/window.h"
#include "widget_fixture.h"

namespace kit_widgets_test {
namespace {

namespace fs = std::filesystem;

// Each test builds a small directory tree under /tmp and runs the picker on it with keys scripted
// into a headless terminal. `Def` points a picker at that tree with the pattern `*.830`, while
// `Names` calls the listing function directly and needs no window. `RunFilePicker` blocks until
// its keys end it, so keys or an empty-script callback must be in place before the call. It
// returns 1 with the path filled in, 0 after Esc, and -1 when a picker is already open.
class PickerTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // `mkdtemp` overwrites the X's in place, so this has to be a writable array and not a pointer
    // to a literal.
    char templ[] = "/tmp/kit_picker_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    // Against `*.830` only b.830 and A.830 match at the top level. The others are a wrong
    // extension, a name with more text after .830, a hidden file, and files that bring their
    // directories into being.
    for (const char* name : {"b.830", "A.830", "c.TXT", "d.830.bak", ".hidden.830", "Sub/x.830", "sub2/y.txt",
                             "Sub/deeper/z.830"}) {
      fs::create_directories((fs::path(root_) / name).parent_path());
      std::ofstream(fs::path(root_) / name) << "x";
    }
    fs::create_directory(fs::path(root_) / "dir.830");  // a directory is listed as one, whatever its name
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
    WidgetTest::TearDown();
  }
  std::vector<std::string> Names(const std::string& dir) {
    std::vector<kit::PickerEntry> entries;
    std::string error;
    EXPECT_EQ(kit::ListPickerDirectory(dir, "*.830", entries, error), 1) << error;
    std::vector<std::string> names;
    // The slash tells the directory dir.830 from a file of that name in the expected lists.
    for (const auto& e : entries) names.push_back(e.name + (e.directory ? "/" : ""));
    return names;
  }
  kit::FilePickerDef Def() {
    kit::FilePickerDef def;
    def.pattern = "*.830";
    def.directory = root_;
    return def;
  }
  std::string root_;
};

TEST_F(PickerTest, ListsDirectoriesFirstThenMatchingFilesInAnyCase) {
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"../", "dir.830/", "Sub/", "sub2/", "A.830", "b.830"}));
  EXPECT_EQ(Names(root_ + "/Sub"), (std::vector<std::string>{"../", "deeper/", "x.830"}));
  EXPECT_NE(Names("/").front(), "../") << "the root has no ..";
}

TEST_F(PickerTest, ShowsTheListInTheWindow) {
  kit::FilePickerDef def = Def();
  std::vector<std::string> rows;
  // Runs once the scripted keys are used up, when the list is already drawn. It has to push Esc
  // itself, as nothing else would end the picker.
  term_.SetOnScriptEmpty([&](kit::HeadlessTerminal& t) {
    // Seven rows are read for six entries, so the blank last one shows that nothing follows b.830.
    for (int r = 0; r < 7; ++r) rows.push_back(kit::TrimRight(t.TextAt(def.top + 1 + r, def.left + 1, 30)));
    t.PushKey(kit::kEsc);
  });
  std::string path = "untouched";
  EXPECT_EQ(kit::RunFilePicker(def, path), 0);
  EXPECT_EQ(path, "untouched");
  EXPECT_EQ(rows, (std::vector<std::string>{" ..", " dir.830/", " Sub/", " sub2/", " A.830", " b.830", ""}));
  EXPECT_EQ(kit::ActiveWindow(), 0);
  EXPECT_EQ(kit::FilePickerOpen(), 0);
}

TEST_F(PickerTest, ReturnsTheFullPathOfTheChosenFile) {
  struct Case {
    const char* name;
    std::vector<kit::Key> keys;
    std::string expected;  // under root_
  };
  // The bar starts on "..", so two Downs pass dir.830 and reach Sub. A letter jumps to the next
  // name starting with it in either case: 's' and 'S' both find Sub first. After Backspace the bar
  // is on Sub again, and three Downs pass sub2 and A.830 to b.830.
  const Case cases[] = {
      {"end picks the last file", {kit::kEnd, kit::kEnter}, "/b.830"},
      {"walk into Sub", {kit::kDown, kit::kDown, kit::kEnter, kit::kEnd, kit::kEnter}, "/Sub/x.830"},
      {"two levels down", {kit::KeyForChar('S'), kit::kEnter, kit::kDown, kit::kEnter, kit::kEnd, kit::kEnter},
       "/Sub/deeper/z.830"},
      {"in and out again by ..", {kit::KeyForChar('s'), kit::kEnter, kit::kHome, kit::kEnter, kit::kPgDn, kit::kEnter},
       "/b.830"},
      {"backspace goes up, the bar on the directory left",
       {kit::KeyForChar('s'), kit::kEnter, kit::kBackspace, kit::kDown, kit::kDown, kit::kDown, kit::kEnter},
       "/b.830"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    term_.ClearScript();
    for (kit::Key k : c.keys) term_.PushKey(k);
    std::string path;
    EXPECT_EQ(kit::RunFilePicker(Def(), path), 1);
    EXPECT_EQ(path, root_ + c.expected);
  }
}

TEST_F(PickerTest, ASecondOpenFailsAtOnce) {
  // 99 is no result of the picker, so a handler that never ran can't pass for a refused open.
  int inner = 99;
  kit::SetGlobalKey(kit::kF9, [&] {
    std::string path;
    inner = kit::RunFilePicker(Def(), path);
  }, false);
  term_.PushKeys({kit::kF9, kit::kEsc});
  std::string path;
  EXPECT_EQ(kit::RunFilePicker(Def(), path), 0);
  EXPECT_EQ(inner, -1);
  EXPECT_EQ(kit::FilePickerOpen(), 0);
}

TEST_F(PickerTest, UnreadableDirectoriesAreReported) {
  kit::FilePickerDef def = Def();
  const int messageRow = def.bottom - 1;
  // The directory under the bar vanishes before Enter: the picker stays and says why.
  kit::SetGlobalKey(kit::kF9, [&] { fs::remove_all(fs::path(root_) / "sub2"); }, false);
  std::string message, list;
  // The first 's' lands on Sub and the second on sub2, which F9 then deletes before Enter tries to
  // read it.
  term_.PushKeys({kit::KeyForChar('s'), kit::KeyForChar('s'), kit::kF9, kit::kEnter});
  term_.SetOnScriptEmpty([&](kit::HeadlessTerminal& t) {
    message = t.TextAt(messageRow, def.left + 2, 58);
    // One row for the border and three for the entries above sub2: "..", dir.830 and Sub.
    list = t.TextAt(def.top + 1 + 3, def.left + 1, 10);
    t.PushKey(kit::kEsc);
  });
  std::string path;
  EXPECT_EQ(kit::RunFilePicker(def, path), 0);
  EXPECT_EQ(kit::TrimRight(message), "Cannot read sub2: No such file or directory");
  EXPECT_EQ(list, " sub2/    ") << "still the old listing";

  // A start directory that does not exist: only "..", and the reason.
  def.directory = root_ + "/none";
  term_.SetOnScriptEmpty([&](kit::HeadlessTerminal& t) {
    message = t.TextAt(messageRow, def.left + 2, 58);
    t.PushKeys({kit::kEnter, kit::kEnd, kit::kEnter});  // Enter on ".." goes up to root_
  });
  EXPECT_EQ(kit::RunFilePicker(def, path), 1);
  EXPECT_EQ(kit::TrimRight(message), "Cannot read none: No such file or directory");
  EXPECT_EQ(path, root_ + "/b.830");
}

TEST_F(PickerTest, ShortenPathUsesTheCurrentDirectoryWhenShorter) {
  const fs::path before = fs::current_path();
  // The current directory belongs to the whole process, so it is put back at the end, before
  // `TearDown` deletes the tree it points into.
  fs::current_path(fs::path(root_) / "Sub");
  EXPECT_EQ(kit::ShortenPath(root_ + "/Sub/x.830"), "x.830");
  EXPECT_EQ(kit::ShortenPath(root_ + "/Sub/deeper/z.830"), "deeper/z.830");
  EXPECT_EQ(kit::ShortenPath(root_ + "/b.830"), "../b.830");
  // From Sub the relative form would be ../../../etc/x.830, 18 characters against 10.
  EXPECT_EQ(kit::ShortenPath("/etc/x.830"), "/etc/x.830") << "the relative path would be longer";
  EXPECT_EQ(kit::ShortenPath("rel/x.830"), "rel/x.830");
  fs::current_path(before);
}

}  // namespace
}  // namespace kit_widgets_test
