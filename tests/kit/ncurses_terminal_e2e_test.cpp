// The ncurses terminal in a real tmux pane: keys typed by tmux arrive as PC key codes, the screen
// shows code page glyphs, and a shell in between leaves the screen as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class NcursesTerminalE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux not installed";
    session_ = "kitprobe" + std::to_string(getpid());
    std::string run = std::string("env TERM=tmux-256color LANG=C.UTF-8 ") + KIT_PROBE_PATH + " c";
    Shell("tmux new-session -d -s " + session_ + " -x 80 -y 25 '" + run + "'");
    Shell("tmux set -t " + session_ + " status off");
    Shell("tmux set -s -t " + session_ + " escape-time 10");
    Shell("tmux set -s -t " + session_ + " extended-keys on");
    ASSERT_TRUE(WaitFor("READY")) << Screen();
  }
  void TearDown() override {
    if (!session_.empty()) Shell("tmux kill-session -t " + session_ + " 2>/dev/null");
  }
  std::string Screen() { return Shell("tmux capture-pane -p -t " + session_); }
  void Send(const std::string& keys) { Shell("tmux send-keys -t " + session_ + " " + keys); }
  bool WaitFor(const std::string& text, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 20) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::string session_;
};

TEST_F(NcursesTerminalE2E, KeysArriveAsPcCodesAndGlyphsShowThroughTheCodePage) {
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
      {"-l x", "2D78"},    {"-l \u0416", "0086"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Send(c.tmuxKey);
    std::string expect = std::string("LAST ") + c.code + " #" + std::to_string(++n) + " ";
    EXPECT_TRUE(WaitFor(expect)) << c.tmuxKey << "\n" << Screen();
  }
}

TEST_F(NcursesTerminalE2E, ShellInBetweenGivesTheScreenBack) {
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

}  // namespace
