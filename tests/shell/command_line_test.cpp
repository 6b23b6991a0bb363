// The command line's words and what they do to the settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

using shell::SettingsRecord;

struct WordsCase {
  std::vector<std::string> words;  // after the program name
  bool valid;
  std::string fileName;
  std::string keys;
  bool notice;
  // ComPortIndex, MonoDisplay, SettingsChanged, BiosVideo, SnowCheck, IntlCharsMode
  std::vector<int> settings;
};

// Starting from port 2, mono, BIOS, snow, national characters never, nothing changed.
SettingsRecord Start() { return SettingsRecord{{}, 2, 1, 0, 1, 1, 0}; }

class CommandLineTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(CommandLineTest, Applies) {
  const WordsCase& c = GetParam();
  std::vector<std::string> words{"zel830"};
  words.insert(words.end(), c.words.begin(), c.words.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  SettingsRecord s = Start();
  const shell::CommandLineResult r = shell::ApplyCommandLine(static_cast<int>(argv.size()), argv.data(), s);
  EXPECT_EQ(r.valid, c.valid);
  EXPECT_EQ(r.fileName, c.fileName);
  EXPECT_EQ(r.startupKeys, c.keys);
  EXPECT_EQ(r.notice, c.notice);
  EXPECT_EQ((std::vector<int>{s.ComPortIndex, s.MonoDisplay, s.SettingsChanged, s.BiosVideo, s.SnowCheck,
                              s.IntlCharsMode}),
            c.settings);
}

INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineTest,
    ::testing::Values(
        WordsCase{{}, true, "", "", true, {2, 1, 0, 1, 1, 0}},
        WordsCase{{"-c"}, true, "", "", true, {2, 0, 1, 1, 1, 0}},
        WordsCase{{"/M"}, true, "", "", true, {2, 1, 1, 1, 1, 0}},
        WordsCase{{"-r"}, true, "", "", true, {0, 0, 1, 0, 0, 0}},
        WordsCase{{"-r", "-S", "-b"}, true, "", "", true, {0, 0, 1, 1, 1, 0}},
        WordsCase{{"-i"}, true, "", "", true, {2, 1, 1, 1, 1, 255}},
        WordsCase{{"-iY"}, true, "", "", true, {2, 1, 1, 1, 1, 1}},
        WordsCase{{"/in"}, true, "", "", true, {2, 1, 1, 1, 1, 0}},
        WordsCase{{"-ix"}, true, "", "", true, {2, 1, 1, 1, 1, 255}},
        // Only the first letter counts: -mc is -m.
        WordsCase{{"-cm"}, true, "", "", true, {2, 0, 1, 1, 1, 0}},
        // -k and -n change no setting.
        WordsCase{{"-kXu c", "-N"}, true, "", "Xu c", false, {2, 1, 0, 1, 1, 0}},
        WordsCase{{"-kab", "-K"}, true, "", "", true, {2, 1, 0, 1, 1, 0}},
        // The last name wins; an absolute path is a name, not a switch.
        WordsCase{{"one", "/tmp/two.830"}, true, "/tmp/two.830", "", true, {2, 1, 0, 1, 1, 0}},
        WordsCase{{"job", "-c", "-q", "-m", "late"}, false, "job", "", true, {2, 0, 1, 1, 1, 0}},
        WordsCase{{"-"}, false, "", "", true, {2, 1, 0, 1, 1, 0}}));

}  // namespace
