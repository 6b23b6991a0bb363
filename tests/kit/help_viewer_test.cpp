// The help viewer on help files of the tests' own: pages and their indicator, cross-references,
// the three messages, and files that are damaged in every part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <cstring>
#include <string>
#include <vector>

#include "kit/help.h"
#include "kit/help_file.h"
#include "kit/key_reader.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "kit_fixture.h"
#include "tests/common/scratch_dir.h"
#include "tests/kit/help_file_fixture.h"

namespace {

using namespace kit;
using help_test::HelpCategoryText;
using help_test::HelpFileBytes;
using help_test::WriteFile;

// The help window unmoved: rows 3-21, columns 8-71; its interior starts at (4, 9).
constexpr int kTextRow = 4, kTextCol = 9, kBottomRow = 21, kIndicatorCol = 8 + 52;
// The values differ so that a check can tell the parts apart: the tests expect kH1 on the
// indicator, kH2 on plain text, kH3 on references not selected and kH4 on the selected one.
constexpr int kH1 = 0x21, kH2 = 0x20, kH3 = 0x24, kH4 = 0x1A;
const std::string kLine9(9, '\xC4');

// A copy of the terminal's bytes and attributes at one wait, so that a test can examine a page
// after help has closed and the screen has changed.
struct Shot {
  std::vector<std::string> rows;
  std::vector<std::vector<std::uint8_t>> attrs;
  bool Shows(const std::string& text) const {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  // Row 0 is screen row 4. The 62 bytes are columns 9 to 70, which leaves out the borders at 8 and
  // 71.
  std::string Interior(int row) const { return rows[static_cast<std::size_t>(kTextRow + row)].substr(kTextCol, 62); }
  std::string Indicator() const { return rows[kBottomRow].substr(kIndicatorCol, 9); }
  std::uint8_t Attr(int row, int col) const {
    return attrs[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  }
  std::string Dump() const {
    std::string all;
    for (const std::string& r : rows) all += BytesToUtf8(r) + "\n";
    return all;
  }
};

// Plays the user: whenever the reader waits with an empty key script, the screen is recorded and
// then the next step's keys are fed. Shot i is therefore the screen before the keys of step i act,
// and shot i + 1 shows their result.
class HelpViewerTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    SetHelpAttributes(kH1, kH2, kH3, kH4);
    SetHelpFiles({file_});
    term_.SetOnScriptEmpty([this](HeadlessTerminal& t) {
      Shot s;
      for (int r = 0; r < kScreenRows; ++r) {
        s.rows.push_back(t.RowBytes(r));
        s.attrs.emplace_back();
        for (int c = 0; c < kScreenCols; ++c) s.attrs.back().push_back(t.AttrAt(r, c));
      }
      shots_.push_back(std::move(s));
      if (next_ < steps_.size()) {
        for (Key k : steps_[next_]) t.PushKey(k);
        ++next_;
      }
    });
  }

  // F1 with category current, then one step of keys at each wait; the key that reached the
  // caller after help closed is returned.
  Key Help(std::uint16_t category, std::vector<std::vector<Key>> steps, Key after = 'z') {
    HelpCategory = category;
    steps_ = std::move(steps);
    // The extra key joins the last step so that GetKey has something to return once help has
    // closed. At least one step is needed, since back() on an empty vector is undefined.
    steps_.back().push_back(after);
    next_ = 0;
    shots_.clear();
    term_.PushKey(kF1);
    return GetKey();
  }
  const Shot& At(std::size_t i) {
    // An index past the last shot records a failure and yields a blank screen of full size, so
    // that the caller's Interior and Attr can still index it. It is static because a reference to
    // it is returned.
    static const Shot none{std::vector<std::string>(kScreenRows, std::string(kScreenCols, ' ')),
                           std::vector<std::vector<std::uint8_t>>(kScreenRows, std::vector<std::uint8_t>(kScreenCols))};
    if (i >= shots_.size()) {
      ADD_FAILURE() << "no wait " << i;
      return none;
    }
    return shots_[i];
  }
  void Write(const std::string& bytes) { WriteFile(file_, bytes); }

  test_common::ScratchCwd scratch_{"zel_help"};
  // Must stay declared after scratch_, whose path it uses: members are initialised in the order of
  // their declaration.
  std::string file_ = scratch_.Path() + "/TEST.HLP";
  std::vector<std::vector<Key>> steps_;
  std::size_t next_ = 0;
  std::vector<Shot> shots_;
};

const std::string kThreePages = "Page one\n*P\nPage two\n*P\nPage three\n";

// Page three is reached by the second PgDn and the third leaves it there, which is why two
// neighbouring entries of pages are equal; PgUp then goes back to page two.
TEST_F(HelpViewerTest, ThreePagesShowTheirIndicatorsAndPgDnOnTheLastStays) {
  Write(HelpFileBytes({{7, "Three", kThreePages}}));
  EXPECT_EQ(Help(7, {{kPgDn}, {kPgDn}, {kPgDn}, {kPgUp}, {kEsc}}), 'z');
  ASSERT_EQ(shots_.size(), 5u);
  struct Expect {
    const char* text;
    std::string indicator;
  };
  const Expect pages[] = {{"Page one", kLine9.substr(0, 5) + "PgDn"},
                          {"Page two", "PgUp/PgDn"},
                          {"Page three", kLine9.substr(0, 5) + "PgUp"},
                          {"Page three", kLine9.substr(0, 5) + "PgUp"},
                          {"Page two", "PgUp/PgDn"}};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(At(i).Interior(0).substr(0, 10), std::string(pages[i].text) + std::string(10 - std::strlen(pages[i].text), ' '));
    EXPECT_EQ(At(i).Indicator(), pages[i].indicator) << At(i).Dump();
    // Offset 5 is a letter P in each of the three forms: behind five line bytes, and behind the
    // "PgUp/" of the long one.
    EXPECT_EQ(At(i).Attr(kBottomRow, kIndicatorCol + 5), kH1);
    EXPECT_EQ(At(i).Attr(kTextRow, kTextCol), kH2);
  }
  EXPECT_FALSE(At(1).Shows("Page one"));  // the window is cleared for each page
  EXPECT_EQ(ActiveWindow(), 0);
}

TEST_F(HelpViewerTest, ASinglePageHasOnlyBorderLineAndPgUpOnPageOneDoesNothing) {
  Write(HelpFileBytes({{7, "One", "Only page\n"}, {8, "Ends", "Last\n*P\n"}}));
  Help(7, {{kPgUp, kPgDn}, {kEsc}});
  EXPECT_EQ(At(0).Indicator(), kLine9);
  EXPECT_EQ(shots_.size(), 2u);  // PgUp and PgDn were ignored without redrawing
  // A "*P" followed by the end starts no further page.
  Help(8, {{kEsc}});
  EXPECT_EQ(At(0).Indicator(), kLine9);
}

TEST_F(HelpViewerTest, CaretsMarkCrossReferencesAndEnterFollowsOne) {
  // Single carets enclose the name of another category, while a doubled caret stands for one caret
  // in the text.
  Write(HelpFileBytes({{7, "Start", "See ^Options^ and ^^caret\n"}, {9, "Options", "The options page\n"}}));
  Help(7, {{kEnter}, {kEsc}});
  ASSERT_EQ(shots_.size(), 2u);
  EXPECT_EQ(At(0).Interior(0).substr(0, 22), "See Options and ^caret");
  // The carets take no cell, so "Options" covers offsets 4 to 10 of the row; 4 and 10 are its
  // first and last letters, and 12 is the "a" of "and".
  EXPECT_EQ(At(0).Attr(kTextRow, kTextCol + 4), kH4);   // the one reference, selected
  EXPECT_EQ(At(0).Attr(kTextRow, kTextCol + 10), kH4);
  EXPECT_EQ(At(0).Attr(kTextRow, kTextCol + 12), kH2);  // plain text
  EXPECT_TRUE(At(1).Shows("The options page")) << At(1).Dump();
  EXPECT_FALSE(At(1).Shows("See Options"));
}

// Down and Up follow the order of the text, not the lines: Down from A1 reaches B1 beside it, and
// Up from A1 wraps to C1. In category 8 both references start in the same column, so Right leaves
// A1 selected.
TEST_F(HelpViewerTest, ArrowsMoveBetweenReferencesAndLeftRightOnlyWhenColumnsDiffer) {
  Write(HelpFileBytes({{7, "Start", "^A1^ ^B1^\n^C1^\n"},
                       {8, "Column", "^A1^\n^C1^\n"},
                       {1, "A1", "page A\n"}, {2, "B1", "page B\n"}, {3, "C1", "page C\n"}}));
  struct Case {
    std::uint16_t category;
    std::vector<Key> keys;
    const char* shows;
  };
  const Case cases[] = {
      {7, {kDown, kEnter}, "page B"},  {7, {kRight, kRight, kEnter}, "page C"},
      {7, {kUp, kEnter}, "page C"},    {8, {kRight, kEnter}, "page A"},  // one column: Right does nothing
      {8, {kDown, kEnter}, "page C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Help(c.category, {c.keys, {kEsc}});
    EXPECT_TRUE(At(shots_.size() - 1).Shows(c.shows)) << At(shots_.size() - 1).Dump();
    EXPECT_EQ(At(0).Attr(kTextRow, kTextCol), kH4);       // the first starts selected
    EXPECT_EQ(At(0).Attr(kTextRow + 1, kTextCol), kH3);   // the others in H3
  }
}

TEST_F(HelpViewerTest, ReferencesOnAPageWithMorePagesLeaveByPgDnAndTypedLettersSelectNothing) {
  Write(HelpFileBytes({{7, "Start", "^Other^ here\n*P\nsecond ^Other^\n"}, {8, "Other", "other text\n"}}));
  Help(7, {{KeyForChar('O'), kPgUp}, {kPgDn}, {kPgUp}, {kEsc}});
  ASSERT_EQ(shots_.size(), 4u);
  EXPECT_TRUE(At(1).Shows("Other here")) << At(1).Dump();  // O and PgUp on page one: nothing
  EXPECT_FALSE(At(1).Shows("other text"));
  EXPECT_TRUE(At(2).Shows("second Other")) << At(2).Dump();
  EXPECT_EQ(At(2).Indicator(), kLine9.substr(0, 5) + "PgUp");
  EXPECT_TRUE(At(3).Shows("Other here"));
}

TEST_F(HelpViewerTest, AReferenceToAMissingNameSaysSoAndShowsTheCategoryAgain) {
  Write(HelpFileBytes({{7, "Start", "First\n*P\nGo ^Nowhere^\n"}}));
  // PgDn brings up the page with the reference, Enter follows it to the message, 'k' dismisses the
  // message and Esc leaves the category that is shown again.
  Help(7, {{kPgDn}, {kEnter}, {'k'}, {kEsc}});
  ASSERT_EQ(shots_.size(), 4u);
  EXPECT_EQ(At(2).Interior(0).substr(0, 35), "Help category not found:   Nowhere ");
  EXPECT_EQ(At(2).Interior(1).substr(0, 24), "Press a key to continue.");
  EXPECT_EQ(At(2).Attr(kTextRow, kTextCol), kH2);
  EXPECT_TRUE(At(3).Shows("First")) << At(3).Dump();  // from its first page again
}

TEST_F(HelpViewerTest, TheThreeMessages) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    std::uint16_t category;
    std::string first;
  };
  // Category 0 gets its message although the file is good. A header without "*I" makes the whole
  // file count as having no categories, so even 7, which is in its index, is not found.
  const Case cases[] = {
      {"no category", HelpFileBytes({{7, "S", "x\n"}}), 0, "No help category defined."},
      {"no file", "", 7, "Help file not found:    " + file_},
      {"header without *I", HelpFileBytes({{7, "S", "x\n"}}, "*X wrong\n"), 7, "Help category not found:   7"},
      {"number not in the index", HelpFileBytes({{7, "S", "x\n"}}), 300, "Help category not found:   300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(file_.c_str());
    if (!c.file.empty()) Write(c.file);
    // Getting 'z' back shows that the message took exactly one key, the 'k'.
    EXPECT_EQ(Help(c.category, {{'k'}}), 'z');
    ASSERT_EQ(shots_.size(), 1u);
    EXPECT_EQ(At(0).Interior(0).substr(0, c.first.size()), c.first) << At(0).Dump();
    EXPECT_EQ(At(0).Interior(1).substr(0, 24), "Press a key to continue.");
  }
}

TEST_F(HelpViewerTest, TheStackGivesTheCategoryWhenNoneIsCurrent) {
  Write(HelpFileBytes({{1, "Bottom", "bottom text\n"}, {5, "Five", "five text\n"}}));
  // The 0 pushed last means no category and is passed over, so the search stops at 5 and does not
  // get down to 1.
  PushHelpCategory(1);
  PushHelpCategory(5);
  PushHelpCategory(0);
  Help(0, {{kEsc}});
  EXPECT_TRUE(At(0).Shows("five text"));
}

TEST_F(HelpViewerTest, TheInstalledCopyIsFoundWhenTheFirstPathIsMissing) {
  const std::string installed = scratch_.Path() + "/share.HLP";
  WriteFile(installed, HelpFileBytes({{7, "S", "installed text\n"}}));
  SetHelpFiles({scratch_.Path() + "/missing.HLP", installed});
  Help(7, {{kEsc}});
  EXPECT_TRUE(At(0).Shows("installed text")) << At(0).Dump();
}

TEST_F(HelpViewerTest, CrLfLineEndsReadAsLineFeeds) {
  // A carriage return left in the text would fill the cell behind "Two" or "line", and one left on
  // "*P" would keep it from ending the page. The blanks that close the compared strings and the
  // PgDn indicator rule out both.
  Write(HelpFileBytes({{7, "Start", "One ^Two^\r\nnext line\r\n*P\r\npage 2\r\n*E\r\n"}, {8, "Two", "two\r\n"}}));
  Help(7, {{kPgDn}, {kEsc}});
  EXPECT_EQ(At(0).Interior(0).substr(0, 8), "One Two ");
  EXPECT_EQ(At(0).Interior(1).substr(0, 10), "next line ");
  EXPECT_EQ(At(0).Indicator(), kLine9.substr(0, 5) + "PgDn");
  EXPECT_EQ(At(1).Interior(0).substr(0, 7), "page 2 ");
}

TEST_F(HelpViewerTest, F1InsideHelpIsIgnoredAndTheProgramsStateComesBack) {
  Write(HelpFileBytes({{7, "S", "text\n"}}));
  int globalRuns = 0;
  SetGlobalKey(kF2, [&] { ++globalRuns; }, true);
  EscSwitch = false;
  Help(7, {{kF1, kF2}, {kEsc}}, kF2);
  EXPECT_EQ(shots_.size(), 2u);
  EXPECT_EQ(At(1).Interior(0).substr(0, 5), "text ");  // still the one help window
  EXPECT_EQ(globalRuns, 1);   // only the F2 after help acted
  EXPECT_FALSE(EscSwitch);
  EXPECT_EQ(HelpCategory, 7);
  EXPECT_EQ(ActiveWindow(), 0);
}

TEST_F(HelpViewerTest, ATruncatedIndexKeepsTheRecordsBeforeTheCut) {
  // The file ends 20 bytes into the second record; the first points at the file's end.
  const std::string header = "*I test\n";
  std::string bytes = HelpFileBytes({{7, "A", "a text\n"}, {8, "B", "b text\n"}}, header);
  // Eight header bytes, the first record of 36 bytes and 20 bytes of the second leave a file of 64
  // bytes.
  bytes.resize(header.size() + 36 + 20);
  const auto end = static_cast<std::uint32_t>(bytes.size());
  // The offset is stored low byte first, so 64 becomes 0x40, 0, 0, 0. Pointing at the end, it
  // gives category 7 a text of no bytes instead of one beyond the cut.
  for (int i = 0; i < 4; ++i)
    bytes[help_test::OffsetFieldOf(header, 0) + static_cast<std::size_t>(i)] = static_cast<char>((end >> (8 * i)) & 0xFF);
  Write(bytes);
  Help(8, {{'k'}});
  EXPECT_EQ(At(0).Interior(0).substr(0, 29), "Help category not found:   8 ");
  Help(7, {{kEsc}});
  EXPECT_EQ(At(0).Indicator(), kLine9);  // found, with an empty text
  EXPECT_EQ(At(0).Interior(0), std::string(62, ' '));
}

// Damaged files: the viewer shows what it can or its message, and Esc or a key ends it.
TEST_F(HelpViewerTest, DamagedFilesNeverCrashOrReadOutsideTheFile) {
  const std::string header = "*I test\n";
  const std::string good = HelpFileBytes({{7, "A", "line one\n*P\nline two\n"}, {8, "B", "b\n"}}, header);
  // Returns a copy of the good file in which just the first record's offset is replaced, low byte
  // first, so that a failure can be put down to the offset.
  auto withOffset = [&](std::uint32_t offset) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[help_test::OffsetFieldOf(header, 0) + static_cast<std::size_t>(i)] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    return b;
  };
  // 500 references on 17 lines of at most 30 (a blank between two, or "^^" would be a caret).
  std::string manyReferences;
  for (int i = 0; i < 500; ++i) manyReferences += (i % 30 == 29 || i == 499) ? "^B^\n" : "^B^ ";
  std::string longLines;
  for (int i = 0; i < 3; ++i) longLines += std::string(1000, static_cast<char>('a' + i)) + "\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string shows;
  };
  // With a header of 8 bytes and records of 36, the second record starts at 44 and the end record
  // at 80: "into the index" points at 48, "onto the end record" at 80. The negative offset is -16
  // as a signed 32-bit number. Offsets that land before the texts must count as not found.
  const Case cases[] = {
      {"empty file", "", "Help category not found:   7"},
      {"header only", "*I", "Help category not found:   7"},
      {"cut inside the text", good.substr(0, good.size() - 15), "line one"},
      {"offset past the end", withOffset(0x00FFFFFF), "Help category not found:   7"},
      {"offset negative", withOffset(0xFFFFFFF0u), "Help category not found:   7"},
      {"offset into the header", withOffset(2), "Help category not found:   7"},
      {"offset into the index", withOffset(static_cast<std::uint32_t>(header.size()) + 36 + 4), "Help category not found:   7"},
      {"offset onto the end record", withOffset(static_cast<std::uint32_t>(header.size()) + 2 * 36), "Help category not found:   7"},
      {"lines of 1000 characters", HelpFileBytes({{7, "A", longLines}}), "ccccc"},
      {"500 references on a page", HelpFileBytes({{7, "A", manyReferences}, {8, "B", "b page\n"}}), "B B B B"},
      {"reference open at the end", HelpFileBytes({{7, "A", "see ^B\nand more\n"}, {8, "B", "b\n"}}), "see B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    // On a message, kDown ends help and the caller gets kPgDn. On a page all three keys are used
    // up, so the caller's own wait brings the second step and returns its kEsc. Either way a key
    // stays behind, which ClearScript has to drop before the next case.
    Help(7, {{kDown, kPgDn, kEsc}, {kEsc}});
    term_.ClearScript();  // a message takes one key, a page all three
    EXPECT_TRUE(At(0).Shows(c.shows)) << At(0).Dump();
    EXPECT_EQ(ActiveWindow(), 0);
  }
  // The last of 500 references can be reached and followed.
  Write(HelpFileBytes({{7, "A", manyReferences}, {8, "B", "b page\n"}}));
  // Up from the first reference wraps to the last, so one key reaches the 500th.
  Help(7, {{kUp, kEnter}, {kEsc}});
  EXPECT_TRUE(At(1).Shows("b page")) << At(1).Dump();
}

// A FIFO must be refused without waiting for a writer: should the open wait after all, a writer
// comes and goes after a while, so that the test fails instead of hanging.
TEST_F(HelpViewerTest, OnlyARegularFileIsTakenAndTheOpenNeverWaits) {
  const std::string installed = scratch_.Path() + "/share.HLP";
  WriteFile(installed, HelpFileBytes({{7, "S", "installed text\n"}}));
  struct Case {
    const char* name;
    int (*make)(const char* path);
  };
  const Case cases[] = {
      {"FIFO", [](const char* path) { return ::mkfifo(path, 0600); }},
      {"directory", [](const char* path) { return ::mkdir(path, 0700); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.make(file_.c_str()), 0);
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // Use EXPECT, not ASSERT, from here to the join: an early return would destroy a std::thread
    // that is still joinable, and that terminates the program.
    std::thread unblock([&] {
      std::unique_lock<std::mutex> lock(m);
      if (cv.wait_for(lock, std::chrono::seconds(3), [&] { return done; })) return;
      // O_NONBLOCK keeps this thread from blocking in its turn: without a reader on the FIFO the
      // open fails at once, and on a directory it fails too.
      const int fd = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    });
    SetHelpFiles({file_});
    Help(7, {{'k'}});
    EXPECT_EQ(At(0).Interior(0).substr(0, 24 + file_.size()), "Help file not found:    " + file_) << At(0).Dump();
    SetHelpFiles({file_, installed});  // as a missing file: the next place is looked in
    Help(7, {{kEsc}});
    EXPECT_TRUE(At(0).Shows("installed text")) << At(0).Dump();
    {
      std::lock_guard<std::mutex> lock(m);
      done = true;
    }
    cv.notify_all();
    unblock.join();
    ::rmdir(file_.c_str());
    // rmdir clears the directory and this clears the FIFO; the call that does not fit fails and is
    // ignored. The path must be free before the next case creates its own entry.
    std::remove(file_.c_str());
  }
}

// The file is read once: a change that keeps its size and time goes unseen, while a new time or
// a new size is read. (Times are set well in the past: a file changed just now is read each time.)
TEST_F(HelpViewerTest, TheFileIsReadAgainOnlyWhenItsSizeOrTimeChanges) {
  const auto setTime = [&](time_t secondsAgo) {
    // UTIME_OMIT leaves the access time alone; the modification time is set back from now by the
    // given seconds.
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - secondsAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), times, 0), 0);
  };
  Write(HelpFileBytes({{7, "S", "first text\n"}}));
  setTime(3600);
  Help(7, {{kEsc}});
  EXPECT_TRUE(At(0).Shows("first text")) << At(0).Dump();

  Write(HelpFileBytes({{7, "S", "other text\n"}}));  // the same size
  setTime(3600);
  Help(7, {{kEsc}});
  EXPECT_TRUE(At(0).Shows("first text")) << At(0).Dump();

  setTime(1800);
  Help(7, {{kEsc}});
  EXPECT_TRUE(At(0).Shows("other text")) << At(0).Dump();

  Write(HelpFileBytes({{7, "S", "longer text\n"}}));
  setTime(1800);
  Help(7, {{kEsc}});
  EXPECT_TRUE(At(0).Shows("longer text")) << At(0).Dump();

  // Written just now: the same size and time a moment later may still be another text.
  Write(HelpFileBytes({{7, "S", "newer  text\n"}}));
  Help(7, {{kEsc}});
  // The two blanks in "newer  text" make it 11 characters long like "latest text", so the size
  // cannot give the second write away.
  Write(HelpFileBytes({{7, "S", "latest text\n"}}));
  Help(7, {{kEsc}});
  EXPECT_TRUE(At(0).Shows("latest text")) << At(0).Dump();
}

TEST_F(HelpViewerTest, TheOpenRoutineRunsAndTheScreenIsPutBack) {
  Write(HelpFileBytes({{7, "S", "text\n"}}));
  const ScreenCopy before = SaveScreen();
  int opened = 0;
  // At (2, 8) the window has its border on row 2 and its text from row 3, one row above the usual
  // place; the checks of title and text below count on that.
  SetHelpOpenRoutine([&] {
    ++opened;
    MoveWindow(2, 8);
    WindowTitle("Help", TitlePos::kCentre, kH1);
  });
  Help(7, {{kEsc}});
  EXPECT_EQ(opened, 1);
  EXPECT_NE(At(0).rows[2].find("\xC4Help\xC4"), std::string::npos) << At(0).Dump();
  EXPECT_EQ(At(0).rows[3].substr(9, 4), "text");
  EXPECT_EQ(SaveScreen(), before);
}

}  // namespace
