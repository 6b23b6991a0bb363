// Reading a pager with the real program against zel830-sim: a full read takes every byte of the
// simulated EEPROM and shows every block read on the map; a wrong ID, a missing pager and a pager
// pulled out mid-read each end in their message with the working image as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_harness.h"

namespace {

constexpr std::size_t kRecordSize = 8684;
constexpr std::size_t kImageAt = 13;  // the image inside a .830 record
constexpr std::size_t kImageSize = 8192;
constexpr int kReadMs = 240000;       // a full read against the unpaced simulator takes about 90 s

std::vector<unsigned char> ImageOf(const std::string& path) {
  const std::vector<unsigned char> record = e2e::ReadBytes(path);
  if (record.size() != kRecordSize) return {};
  return {record.begin() + kImageAt, record.begin() + kImageAt + kImageSize};
}

// The code points of one captured row.
std::u32string CodePoints(const std::string& row) {
  std::u32string out;
  for (std::size_t i = 0; i < row.size();) {
    const auto c = static_cast<unsigned char>(row[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < row.size(); ++k) cp = (cp << 6) | (row[i + k] & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  return out;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

constexpr char32_t kReadCell = U'\u2592';  // medium shade: block read
const std::string kReadCellUtf8 = "\xE2\x96\x92";
const std::string kNotTransferredUtf8 = "\xE2\x96\x91";  // light shade

// The block map on the screen: cells of 16 rows of 32 blocks, screen row 4 + k / 32, column
// 25 + k % 32. The blocks shown read, or -1 when the map is not up or shows a gap.
int ReadPrefixOnMap(const std::vector<std::string>& rows) {
  if (rows.size() < 21 || rows[2].find("Reading from ZEL") == std::string::npos) return -1;
  int prefix = 0;
  bool gap = false;
  for (int k = 0; k < 512; ++k) {
    const std::u32string row = CodePoints(rows[static_cast<std::size_t>(4 + k / 32)]);
    const std::size_t col = static_cast<std::size_t>(25 + k % 32);
    const bool read = col < row.size() && row[col] == kReadCell;
    if (read && gap) return -1;
    if (read) ++prefix;
    else gap = true;
  }
  return prefix;
}

class ReadE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  }
  // The simulator with the options, and the program on its pseudo-terminal at the main menu.
  void StartBoth(std::vector<std::string> options) {
    options.insert(options.end(), {"--save", SimSave()});
    ASSERT_TRUE(sim_.Start(options));
    // Every run keeps a link trace, as a support case would.
    ASSERT_TRUE(tmux_.Start(dir_.Path(), "env ZEL830_TRACE=" + TracePath() + " " + e2e::ProgramCommand(sim_.SlavePath())));
    // Everything the program writes to its terminal, for counting the cells it drew.
    tmux_.Tmux("pipe-pane -o -t " + tmux_.Name() + " 'cat >> " + dir_.File("pane.out") + "'");
    ASSERT_TRUE(tmux_.WaitFor("F10: Continue", 20000)) << tmux_.Screen();
    tmux_.Send("F10");
    ASSERT_TRUE(tmux_.WaitFor("Save details to disk", 20000)) << tmux_.Screen();
  }
  // F4 from the main menu: the working image saved as NAME.830.
  void SaveAs(const std::string& name) {
    tmux_.Send("F4");
    ASSERT_TRUE(tmux_.WaitFor("Enter name of file", 20000)) << tmux_.Screen();
    tmux_.Send("C-u");  // the field offers the last name
    tmux_.Type(name);
    tmux_.Send("Enter");
    ASSERT_TRUE(tmux_.WaitGone("Enter name of file", 20000)) << tmux_.Screen();
    for (int i = 0; i < 200 && ImageOf(dir_.File(Upper(name) + ".830")).empty(); ++i) WaitMs(50);
    ASSERT_FALSE(ImageOf(dir_.File(Upper(name) + ".830")).empty()) << tmux_.Screen();
  }
  // The Read menu (F2) and its "read Full ZEL".
  void StartFullRead() {
    tmux_.Send("F2");
    ASSERT_TRUE(tmux_.WaitFor("read Full ZEL", 20000)) << tmux_.Screen();
    tmux_.Send("f");
    ASSERT_TRUE(tmux_.WaitFor("Reading from ZEL", 20000)) << tmux_.Screen();
  }
  // From the Read menu back to the main menu.
  void BackToMainMenu() {
    ASSERT_TRUE(tmux_.WaitGone("Reading from ZEL", 30000)) << tmux_.Screen();
    tmux_.Send("Escape");
    ASSERT_TRUE(tmux_.WaitGone("read Full ZEL", 20000)) << tmux_.Screen();
  }
  std::vector<unsigned char> SimEeprom() {
    EXPECT_TRUE(sim_.SaveNow(SimSave()));
    return ImageOf(SimSave());
  }
  std::string SimSave() const { return dir_.File("sim.830"); }
  std::string TracePath() const { return dir_.File("link.trace"); }
  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  static void WaitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  e2e::ScratchDir dir_;
  e2e::Simulator sim_;
  e2e::TmuxSession tmux_;
};

TEST_F(ReadE2E, FullReadTakesEveryByteOfThePagerAndShowsEveryBlockRead) {
  StartBoth({});
  StartFullRead();
  // While the read runs the map fills block by block, in order, without gaps.
  int seen = 0;
  for (int waited = 0; waited < kReadMs; waited += 250) {
    const int prefix = ReadPrefixOnMap(tmux_.Rows());
    if (prefix < 0) break;  // closed: the read has ended
    ASSERT_GE(prefix, seen);
    seen = prefix;
    WaitMs(250);
  }
  EXPECT_GT(seen, 256);
  ASSERT_TRUE(tmux_.WaitGone("Reading from ZEL", kReadMs)) << tmux_.Screen();
  // The map closes at once after the last block: its last cells are counted in the output.
  const std::vector<unsigned char> bytes = e2e::ReadBytes(dir_.File("pane.out"));
  const std::string out(bytes.begin(), bytes.end());
  EXPECT_GE(Count(out, kReadCellUtf8), 512);
  EXPECT_EQ(Count(out, kNotTransferredUtf8), 0);
  EXPECT_EQ(tmux_.Screen().find("Failed to read ZEL"), std::string::npos) << tmux_.Screen();

  BackToMainMenu();
  SaveAs("full");
  const std::vector<unsigned char> pager = SimEeprom();
  const std::vector<unsigned char> image = ImageOf(dir_.File("FULL.830"));
  ASSERT_EQ(pager.size(), kImageSize);
  ASSERT_EQ(image.size(), kImageSize);
  for (std::size_t i = 0; i < kImageSize; ++i) ASSERT_EQ(image[i], pager[i]) << "offset " << i;

  // The trace: 512 Read frames of the read, each answered before the next, stamps increasing.
  const std::vector<unsigned char> traceBytes = e2e::ReadBytes(TracePath());
  int reads = 0, replies = 0;
  double last = -1;
  bool awaitingReply = false;
  for (const std::string& line : Lines(std::string(traceBytes.begin(), traceBytes.end()))) {
    const double ms = std::strtod(line.c_str(), nullptr);
    EXPECT_GT(ms, last) << line;
    last = ms;
    if (line.find(" > [read Full ZEL] 53 05 71 ") != std::string::npos) {
      EXPECT_FALSE(awaitingReply) << line;
      awaitingReply = true;
      ++reads;
    } else if (line.find(" < [read Full ZEL] 53 11 ") != std::string::npos) {
      EXPECT_TRUE(awaitingReply) << line;
      awaitingReply = false;
      ++replies;
    }
  }
  EXPECT_EQ(reads, 512);
  EXPECT_EQ(replies, 512);
}

// The terminal goes away mid-read (the session is killed): the program ends at once instead of
// reading on for a minute with nobody watching, and lets go of the port.
TEST_F(ReadE2E, ClosingTheTerminalMidReadEndsTheProgramPromptly) {
  StartBoth({});
  StartFullRead();
  int shown = 0;
  for (int waited = 0; waited < 60000 && shown < 8; waited += 100) {
    shown = ReadPrefixOnMap(tmux_.Rows());
    WaitMs(100);
  }
  ASSERT_GE(shown, 8) << tmux_.Screen();
  // The program is the zel830 process working in the scratch directory.
  std::string pid;
  for (const std::string& candidate : Lines(e2e::Shell("pgrep -x zel830"))) {
    if (e2e::Shell("readlink /proc/" + candidate + "/cwd") == dir_.Path() + "\n") pid = candidate;
  }
  ASSERT_FALSE(pid.empty());
  tmux_.Kill();
  bool ended = false;
  for (int waited = 0; waited < 20000 && !ended; waited += 50) {
    const std::string stat = e2e::Shell("cat /proc/" + pid + "/stat 2>/dev/null");
    const std::size_t close = stat.rfind(')');
    ended = close == std::string::npos || stat.compare(close, 3, ") Z") == 0;  // gone, or not yet reaped
    WaitMs(50);
  }
  EXPECT_TRUE(ended) << "zel830 still reading";
}

// A resize while a read runs (the program reads no keys then): the whole screen is drawn afresh at
// its new place with the next block, nothing of the old layout left at column 0, and a pane too
// small shows the size notice until it is large enough again. The first seconds of a full read of
// a 2 KB pager.
TEST_F(ReadE2E, AResizeMidReadDrawsTheWholeScreenAtItsNewPlace) {
  StartBoth({"--small"});
  StartFullRead();
  for (int waited = 0; waited < 20000 && ReadPrefixOnMap(tmux_.Rows()) < 2; waited += 50) WaitMs(50);
  const auto waitRows = [this](const std::function<bool(const std::vector<std::string>&)>& shown) {
    std::vector<std::string> rows;
    for (int waited = 0; waited < 4000; waited += 20) {
      rows = tmux_.Rows();
      if (shown(rows)) return rows;
      WaitMs(20);
    }
    ADD_FAILURE() << "not shown:\n" << tmux_.Screen();
    return rows;
  };
  tmux_.Resize(106, 30);
  const std::string margin(13, ' ');
  const std::vector<std::string> centred = waitRows([&](const std::vector<std::string>& rows) {
    return rows.size() >= 27 && rows[2].rfind(margin + "\u250C", 0) == 0 && rows[26].rfind(margin + "\u2514", 0) == 0;
  });
  const std::string screen = tmux_.Screen();
  EXPECT_NE(screen.find("Reading from ZEL"), std::string::npos) << "the read ended before the screen moved\n" << screen;
  for (std::size_t r = 0; r < centred.size(); ++r) {
    if (r < 2 || r > 26) {
      EXPECT_EQ(centred[r].find_first_not_of(' '), std::string::npos) << "row " << r << "\n" << screen;
    } else {
      EXPECT_EQ(centred[r].rfind(margin, 0), 0u) << "row " << r << "\n" << screen;
    }
  }
  tmux_.Resize(76, 25);
  waitRows([](const std::vector<std::string>& rows) {
    return !rows.empty() && rows[0] == "zel830 needs a terminal of at least 80x25 (this one is 76x25)";
  });
  tmux_.Resize(80, 25);
  waitRows([](const std::vector<std::string>& rows) {
    return rows.size() >= 25 && rows[0].rfind("\u250C", 0) == 0 && rows[24].rfind("\u2514", 0) == 0;
  });
  EXPECT_EQ(tmux_.Screen().find("needs a terminal"), std::string::npos) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("Reading from ZEL"), std::string::npos) << "the read ended before\n" << tmux_.Screen();
}

struct Failure {
  const char* name;
  std::vector<std::string> options;
  const char* shown;   // the message the read ends in
  const char* answer;  // the key that dismisses it
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class FailedReadE2E : public ReadE2E, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedReadE2E, EndsInItsMessageWithTheImageUnchanged) {
  StartBoth(GetParam().options);
  SaveAs("before");
  StartFullRead();
  ASSERT_TRUE(tmux_.WaitFor(GetParam().shown, 60000)) << tmux_.Screen();
  tmux_.Send(GetParam().answer);
  BackToMainMenu();
  SaveAs("after");
  const std::vector<unsigned char> before = ImageOf(dir_.File("BEFORE.830"));
  const std::vector<unsigned char> after = ImageOf(dir_.File("AFTER.830"));
  EXPECT_EQ(before, after);
  // The pager differs from the working image, so a byte taken from it would have shown.
  EXPECT_NE(SimEeprom(), before);
  int status = 0;
  EXPECT_FALSE(tmux_.Exited(&status)) << tmux_.Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedReadE2E,
    ::testing::Values(Failure{"WrongId", {"--id", "88"}, "Pager Software ID=88h", "Space"},
                      Failure{"NoPager", {"--no-pager"}, "or press Esc to continue", "Escape"},
                      Failure{"PulledMidRead", {"--pull-after", "40"}, "Failed to read ZEL", "Enter"}),
    [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

}  // namespace
