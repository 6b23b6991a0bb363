// The ncurses terminal in a real tmux pane: keys typed by tmux arrive as PC key codes, the screen
// shows code page glyphs in colours the terminal has, a shell in between leaves the screen as it
// was, and the screen is centred on a larger pane and gives way to a size notice on a smaller one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/tmux_session.h"

namespace {

using e2e::Lines;
using e2e::Shell;

class NcursesTerminalE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  }
  // The probe in a pane of cols x rows under TERM term, with the probe's options.
  void Start(const std::string& term, int cols, int rows, const std::string& options) {
    session_ = std::make_unique<e2e::TmuxSession>();
    ASSERT_TRUE(session_->Start(dir_.Path(), std::string(KIT_PROBE_PATH) + " " + options, {cols, rows, term}));
    ASSERT_TRUE(WaitFor("READY")) << Screen();
  }
  void Stop() { session_.reset(); }
  std::string Screen() { return session_->Screen(); }
  std::string ScreenWithColours() { return session_->ScreenWithColours(); }
  void Send(const std::string& keys) { session_->Send(keys); }
  bool WaitFor(const std::string& text, int ms = 5000) { return session_->WaitFor(text, ms); }

  e2e::ScratchDir dir_;
  std::unique_ptr<e2e::TmuxSession> session_;
};

TEST_F(NcursesTerminalE2E, KeysArriveAsPcCodesAndGlyphsShowThroughTheCodePage) {
  Start("tmux-256color", 80, 25, "c");
  EXPECT_NE(Screen().find("Letter: \u0410\u042F  Box: \u2554\u2550\u2557"), std::string::npos) << Screen();
  struct Case {
    const char* tmuxKey;
    const char* code;
  };
  const Case cases[] = {
      {"F2", "3C00"},      {"F10", "4400"},    {"S-F1", "5400"},   {"S-F2", "5500"},
      {"M-F10", "7100"},   {"Up", "4800"},     {"NPage", "5100"},  {"Home", "4700"},
      {"End", "4F00"},     {"C-Home", "7700"}, {"C-End", "7500"},  {"BTab", "0F00"},
      {"Tab", "0F09"},     {"Enter", "1C0D"},  {"C-Enter", "1C0A"}, {"C-u", "1615"},
      {"C-y", "1519"},     {"Escape", "011B"}, {"BSpace", "0E08"}, {"DC", "5300"},
      {"-l x", "2D78"},    {"-l \u0416", "0086"}, {"M-x", "2D00"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Send(c.tmuxKey);
    std::string expect = std::string("LAST ") + c.code + " #" + std::to_string(++n) + " ";
    EXPECT_TRUE(WaitFor(expect)) << c.tmuxKey << "\n" << Screen();
  }
  // A sequence no terminfo entry knows is no key at all (not Esc followed by its tail).
  Send("-H 1b 5b 39 39 7e");
  Send("-l y");
  EXPECT_TRUE(WaitFor("LAST 1579 #" + std::to_string(n + 1) + " ")) << Screen();
}

TEST_F(NcursesTerminalE2E, KeysArriveUnderTerminalDescriptionsThatLackSomeSequences) {
  // Sequences tmux sends that these entries do not all name are defined by the terminal itself;
  // Ctrl+Enter comes in the form tmux reports and in the form xterm does.
  const char* keys[] = {"S-F1", "S-F2", "M-F10", "Home", "End", "C-Home", "C-End", "C-Enter",
                        "-H 1b 5b 32 37 3b 35 3b 31 33 7e"};
  const char* codes[] = {"5400", "5500", "7100", "4700", "4F00", "7700", "7500", "1C0A", "1C0A"};
  for (const char* term : {"screen-256color", "xterm-256color", "screen"}) {
    SCOPED_TRACE(term);
    Start(term, 80, 25, "");
    for (int i = 0; i < 9; ++i) {
      Send(keys[i]);
      EXPECT_TRUE(WaitFor(std::string("LAST ") + codes[i] + " #" + std::to_string(i + 1) + " ")) << keys[i] << "\n"
                                                                                                  << Screen();
    }
    Send("q");
    Stop();
  }
}

TEST_F(NcursesTerminalE2E, ShellInBetweenGivesTheScreenBack) {
  Start("tmux-256color", 80, 25, "c");
  const std::string before = Screen();
  Send("s");
  ASSERT_TRUE(WaitFor("SHELL-RAN")) << Screen();
  ASSERT_TRUE(WaitFor("BACK")) << Screen();
  // Every row but the three the probe writes for the key (its log, "BACK" and the last key).
  std::vector<std::string> was = Lines(before), now = Lines(Screen());
  ASSERT_EQ(was.size(), 25u);
  ASSERT_EQ(now.size(), 25u);
  for (int row = 0; row < 25; ++row) {
    if (row == 4 || row == 20 || row == 22) continue;
    EXPECT_EQ(now[row], was[row]) << row;
  }
  Send("q");
}

TEST_F(NcursesTerminalE2E, InputThatHasEndedEndsTheProgramInsteadOfSpinning) {
  // No keyboard at all: every read fails at once. The probe must end as on a hang-up, well
  // within the limit, rather than retry the read for ever.
  const std::string run = std::string("env TERM=tmux-256color LANG=C.UTF-8 timeout 20 ") + KIT_PROBE_PATH +
                          " </dev/null >/dev/null 2>&1; echo $?";
  EXPECT_EQ(Shell(run), "129\n");
}

// The numbers of the colour and style sequences just before text, as tmux reports them.
std::set<int> SgrBefore(const std::string& screen, const std::string& text) {
  std::set<int> codes;
  std::size_t at = screen.find(text);
  if (at == std::string::npos) return codes;
  std::size_t start = at;
  while (start >= 2 && screen[start - 1] == 'm') {
    std::size_t esc = screen.rfind('\033', start - 1);
    if (esc == std::string::npos || esc + 1 >= screen.size() || screen[esc + 1] != '[') break;
    std::string body = screen.substr(esc + 2, start - 1 - (esc + 2));
    std::size_t pos = 0;
    while (pos <= body.size()) {
      std::size_t semi = body.find(';', pos);
      if (semi == std::string::npos) semi = body.size();
      if (semi > pos) codes.insert(std::stoi(body.substr(pos, semi - pos)));
      pos = semi + 1;
    }
    start = esc;
  }
  return codes;
}

TEST_F(NcursesTerminalE2E, AttributesUseTheColoursTheTerminalHas) {
  // The title is bright white on red (0x4F), drawn after a border in red on light grey (0x74).
  struct Case {
    const char* term;
    std::set<int> codes;  // what tmux reports changing for the title
    const char* display;  // as the kit tells the program
  };
  const Case cases[] = {
      {"tmux-256color", {97, 41}, "READY colour"},  // sixteen colours: a bright foreground of its own
      {"xterm", {1, 37, 41}, "READY colour"},       // eight colours: bright as bold
      {"vt100", {1}, "READY mono"},                 // no colours: bold, and reverse as the border had it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    Start(c.term, 80, 25, "");
    EXPECT_EQ(SgrBefore(ScreenWithColours(), " Probe "), c.codes) << ScreenWithColours().substr(0, 400);
    EXPECT_NE(Screen().find(c.display), std::string::npos) << Screen();
    Send("q");
    Stop();
  }
}

// Smaller than 80x25 in either direction, the pane shows one line saying so, and keys typed then
// do nothing; made large enough, it shows the screen as it was; larger, the screen in its middle.
TEST_F(NcursesTerminalE2E, SmallerPaneShowsTheSizeNoticeAndALargerOneTheScreenCentred) {
  session_ = std::make_unique<e2e::TmuxSession>();
  ASSERT_TRUE(session_->Start(dir_.Path(), std::string(KIT_PROBE_PATH), {79, 30, "tmux-256color"}));
  ASSERT_TRUE(WaitFor("zel830 needs a terminal of at least 80x25 (this one is 79x30)")) << Screen();
  EXPECT_EQ(Screen().find("READY"), std::string::npos) << Screen();
  session_->Resize(90, 24);
  ASSERT_TRUE(WaitFor("zel830 needs a terminal of at least 80x25 (this one is 90x24)")) << Screen();
  Send("x");
  Send("q");  // would end the probe if it acted
  session_->Resize(80, 25);
  ASSERT_TRUE(WaitFor("READY colour")) << Screen();
  EXPECT_NE(Screen().find("Letter: "), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("needs a terminal"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("KEY "), std::string::npos) << "a key typed under the notice acted:\n" << Screen();
  EXPECT_FALSE(session_->Exited()) << Screen();
  // Grown beyond 80x25, the pane shows the whole screen in its middle.
  session_->Resize(100, 30);
  std::vector<std::string> rows;
  bool centred = false;
  for (int waited = 0; waited < 5000 && !centred; waited += 20) {
    rows = Lines(Screen());
    centred = rows.size() >= 28 && rows[2].rfind(std::string(10, ' ') + "\u250C", 0) == 0 &&
              rows[26].rfind(std::string(10, ' ') + "\u2514", 0) == 0;
    if (!centred) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(centred) << Screen();
  Send("y");
  ASSERT_TRUE(WaitFor("79 #1 ")) << Screen();  // the first key that acted is the one typed now
  Send("q");
}

// The size notice says all of itself at any width from 20 columns: its words wrap onto more lines.
TEST_F(NcursesTerminalE2E, TheSizeNoticeWrapsItsWordsOnANarrowPane) {
  const struct {
    int cols, rows;
  } sizes[] = {{60, 20}, {20, 12}, {33, 5}};
  session_ = std::make_unique<e2e::TmuxSession>();
  ASSERT_TRUE(session_->Start(dir_.Path(), std::string(KIT_PROBE_PATH), {sizes[0].cols, sizes[0].rows, "tmux-256color"}));
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    session_->Resize(size.cols, size.rows);
    const std::string sentence = "zel830 needs a terminal of at least 80x25 (this one is " + std::to_string(size.cols) +
                                 "x" + std::to_string(size.rows) + ")";
    std::string joined;
    for (int waited = 0; waited < 5000 && joined != sentence; waited += 20) {
      joined.clear();
      for (std::string line : Lines(Screen())) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        EXPECT_LE(static_cast<int>(line.size()), size.cols) << line;
        joined += (joined.empty() ? "" : " ") + line;
      }
      if (joined != sentence) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(joined, sentence) << Screen();
  }
  session_->Resize(80, 25);
  ASSERT_TRUE(WaitFor("READY colour")) << Screen();
  Send("q");
}

// While the program is busy (a transfer reads no keys and draws a new picture every few blocks), a
// resize is taken with the next picture: the whole screen at its new place and nothing of the old
// layout left, the size notice on a pane too small and the screen whole again after it.
TEST_F(NcursesTerminalE2E, AResizeWhileBusyRedrawsTheWholeScreenWithTheNextPicture) {
  Start("tmux-256color", 80, 25, "");
  Send("-l b");
  ASSERT_TRUE(WaitFor("BUSY 1")) << Screen();
  const auto waitFor = [this](const std::function<bool(const std::vector<std::string>&)>& shown) {
    std::vector<std::string> rows;
    for (int waited = 0; waited < 3000; waited += 20) {
      rows = Lines(Screen());
      if (shown(rows)) return rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "not shown:\n" << Screen();
    return rows;
  };
  session_->Resize(106, 30);
  const std::string margin(13, ' ');
  const std::vector<std::string> centred = waitFor([&](const std::vector<std::string>& rows) {
    return rows.size() >= 28 && rows[2].rfind(margin + "\u250C", 0) == 0 && rows[26].rfind(margin + "\u2514", 0) == 0;
  });
  // Nothing of the layout at column 0: the margins are blank, every row of the screen starts after them.
  for (std::size_t r = 0; r < centred.size(); ++r) {
    if (r < 2 || r > 26) {
      EXPECT_EQ(centred[r].find_first_not_of(' '), std::string::npos) << "row " << r << "\n" << Screen();
    } else {
      EXPECT_EQ(centred[r].rfind(margin, 0), 0u) << "row " << r << "\n" << Screen();
    }
  }
  EXPECT_EQ(Screen().find("IDLE"), std::string::npos) << "the resize was taken only after the busy time";

  session_->Resize(76, 25);
  waitFor([](const std::vector<std::string>& rows) {
    return !rows.empty() && rows[0] == "zel830 needs a terminal of at least 80x25 (this one is 76x25)";
  });
  session_->Resize(80, 25);
  const std::vector<std::string> back = waitFor([](const std::vector<std::string>& rows) {
    return rows.size() >= 25 && rows[0].rfind("\u250C", 0) == 0 && rows[2].rfind("\u2502 Letter: ", 0) == 0;
  });
  EXPECT_EQ(Screen().find("needs a terminal"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("IDLE"), std::string::npos) << "the resize was taken only after the busy time";
  ASSERT_TRUE(WaitFor("IDLE", 10000)) << Screen();
  Send("q");
}

}  // namespace
