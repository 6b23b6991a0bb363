// Start-up, the settings file, the welcome screen and the ends of the program, run whole on the
// headless terminal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "files/data_file.h"
#include "image/data_file_record.h"
#include "image/pager_image.h"
#include "kit/keys.h"
#include "kit/window.h"
#include "shell/command_line.h"
#include "shell/long_options.h"
#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

const std::string kTitle = " Quorvanta K930S ZEL830 Programmer V01.13 20-03-97 ";
const std::string kWelcomeKeyLine = "F1: Help    F2: Change port (COM%)   F10: Continue";

std::string KeyLineFor(int port) {
  std::string line = kWelcomeKeyLine;
  line[line.find('%')] = static_cast<char>('0' + port);
  return line;
}

using StartupTest = ShellTest;

TEST_F(StartupTest, TitleThenBackdropThenNoticeThenWelcome) {
  EXPECT_EQ(Run({}, {{kit::kEnter}, {kit::kEsc}}), ui::kExitWelcomeEscape);
  EXPECT_EQ(stdout_, kTitle + "\n");
  ASSERT_EQ(waits_.size(), 2u);

  const Snapshot& notice = Wait(0);
  // The backdrop: the whole screen, the title centred in its top border, the line at row 20.
  EXPECT_TRUE(notice.BoxAt(0, 0, 24, 79)) << notice.Dump();
  const int titleCol = (80 - static_cast<int>(kTitle.size())) / 2;
  EXPECT_EQ(notice.Text(0, titleCol - 1, static_cast<int>(kTitle.size()) + 2), "\xC4" + kTitle + "\xC4");
  EXPECT_EQ(notice.Attr(0, titleCol + 1), 0x4F);
  EXPECT_EQ(notice.Attr(0, 1), 0x74);
  EXPECT_EQ(notice.Text(21, 0, 1), "\xC3");  // the separator (window row 20) joins the borders
  EXPECT_EQ(notice.Text(21, 79, 1), "\xB4");
  // The three-line notice, centred.
  EXPECT_TRUE(notice.Shows("ZEL830 Programmer for Linux")) << notice.Dump();
  EXPECT_FALSE(notice.cursorShown);

  const Snapshot& welcome = Wait(1);
  EXPECT_EQ(welcome.Text(5, 10, 52), "Welcome to the Quorvanta K930S Programming facility.");
  EXPECT_EQ(welcome.Text(16, 10, 42), "When you are ready, press F10 to continue.");
  EXPECT_EQ(welcome.Text(22, 10, static_cast<int>(kWelcomeKeyLine.size())), KeyLineFor(1));
  EXPECT_EQ(welcome.Attr(22, 10), 0x70);
  EXPECT_EQ(welcome.Attr(5, 10), 0x71);
  EXPECT_FALSE(welcome.Shows("ZEL830 Programmer for Linux"));
  // Nothing changed: no settings file.
  EXPECT_FALSE(fs::exists("ZEL830.CFG"));
}

TEST_F(StartupTest, NoticeEndsByItselfAfterNinetyTicks) {
  EXPECT_EQ(Run({}, {{Pause(6000)}, {kit::kEsc}}), ui::kExitWelcomeEscape);
  ASSERT_EQ(waits_.size(), 2u);
  EXPECT_TRUE(Wait(1).Shows("Welcome to the Quorvanta"));
  // The welcome screen came when the notice's 4945 ms had run out, not at the end of the pause.
  EXPECT_EQ(Wait(1).timeMs, 6000);
  EXPECT_FALSE(Wait(1).Shows("ZEL830 Programmer for Linux"));
}

// How the program ends for each command line, before or after the screen is taken.
struct EndCase {
  const char* name;
  std::vector<std::string> args;
  int allocationFault;          // image allocation made to fail (0: none)
  std::vector<Keys> steps;
  int code;
  std::string output;           // standard output after the title line
  bool screenUsed;
  std::string errors = "";      // standard error
};

class ProgramEndTest : public ShellTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ProgramEndTest, ExitCodeAndOutput) {
  const EndCase& c = GetParam();
  shell::SetStartupAllocationFault(c.allocationFault);
  std::vector<std::string> words{"zel830"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  SetSteps(c.steps);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = shell::RunProgram(static_cast<int>(words.size()), argv.data(), &term_);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  shell::SetStartupAllocationFault(0);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(out, kTitle + "\n" + c.output);
  EXPECT_EQ(err, c.errors);
  EXPECT_EQ(term_.PresentCount() > 0, c.screenUsed);
  // Settings changed by words before a bad switch are never written.
  EXPECT_FALSE(fs::exists("ZEL830.CFG"));
}

const std::string kUsage = std::string(shell::kUsageText) + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramEndTest,
    ::testing::Values(
        EndCase{"UnknownSwitch", {"-x"}, 0, {}, ui::kExitUsage, kUsage, false, "zel830: unknown switch -x\n"},
        EndCase{"UnknownSlashSwitch", {"/Q"}, 0, {}, ui::kExitUsage, kUsage, false, "zel830: unknown switch /Q\n"},
        EndCase{"BareDash", {"-"}, 0, {}, ui::kExitUsage, kUsage, false, "zel830: unknown switch -\n"},
        EndCase{"BadSwitchAfterGoodOnes", {"-m", "job", "-zap", "-q"}, 0, {}, ui::kExitUsage, kUsage, false,
                "zel830: unknown switch -zap\n"},
        EndCase{"UnknownLongOption", {"--helpme"}, 0, {}, ui::kExitUsage, kUsage, false,
                "zel830: unknown switch --helpme\n"},
        EndCase{"NoReadBuffer", {}, 1, {}, ui::kExitFatal, "No memory for read buffer\n", false},
        EndCase{"NoTransferMask", {}, 2, {}, ui::kExitFatal, "No memory for data arrays\n", false},
        EndCase{"NoPresetValues", {}, 3, {}, ui::kExitFatal, "No memory for data arrays\n", false},
        EndCase{"EscOnWelcome", {"-n"}, 0, {{kit::kEsc}}, ui::kExitWelcomeEscape, "", true},
        EndCase{"Quit", {"-n"}, 0, {{kit::kF10}, Typed("q")}, ui::kExitNormal, "", true}),
    [](const ::testing::TestParamInfo<EndCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(StartupTest, WindowRefusedAtStartIsFatalWithCodeOne) {
  // Every window the kit can hold is taken, so the backdrop and the error message are refused.
  while (kit::OpenWindow(0, 0, 2, 2, kit::kBoxSingle, 7, 7) != 0) {
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"-n"}, {}), ui::kExitFatal);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Window Error: Memory allocation error\n");
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(kit::ActiveWindow(), 0);  // the exit routine closed them all
}

TEST_F(StartupTest, WelcomeF2CyclesThePortAndEscKeepsIt) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF2}, {kit::kF2}, {kit::kF2}, {kit::kF2}, {kit::kF2}, {kit::kEsc}}),
            ui::kExitWelcomeEscape);
  ASSERT_EQ(waits_.size(), 6u);
  const int expected[] = {1, 2, 3, 4, 1, 2};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Wait(i).Text(22, 10, static_cast<int>(kWelcomeKeyLine.size())), KeyLineFor(expected[i])) << i;
  EXPECT_EQ(ReadBytes("ZEL830.CFG"), SettingsBytes(1, 0, 0, 0, 255));
}

TEST_F(StartupTest, WelcomeF1ShowsItsHelpCategory) {
  EXPECT_EQ(Run({"-n"}, {{kit::kF1}, {kit::kEsc}, {kit::kEsc}}), ui::kExitWelcomeEscape);
  ASSERT_EQ(waits_.size(), 3u);
  EXPECT_EQ(Wait(1).Text(3, 9, 14), "WELCOME SCREEN") << Wait(1).Dump();  // the shipped text of 2
  EXPECT_TRUE(Wait(1).Shows("ESC=Exit"));
  EXPECT_FALSE(Wait(2).Shows("WELCOME SCREEN"));
}

// The keys that leave the welcome screen for the main menu.
class WelcomeLeaveTest : public ShellTest, public ::testing::WithParamInterface<kit::Key> {};

TEST_P(WelcomeLeaveTest, ReachesTheMainMenu) {
  EXPECT_EQ(Run({"-n"}, {{kit::kTab, kit::KeyForChar('a'), GetParam()}, Typed("q")}), ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 2u);
  EXPECT_TRUE(Wait(1).Shows("Read ZEL details     F2")) << Wait(1).Dump();
  EXPECT_FALSE(Wait(1).Shows("Welcome to the"));
  const std::string first = "  Select function using cursor keys and \x11\xC4\xD9, or F-key or highlighted letter";
  const std::string second = "  F1:Help                                                     F10:Dos Shell";
  EXPECT_EQ(Wait(1).Text(22, 1, static_cast<int>(first.size())), first);
  EXPECT_EQ(Wait(1).Text(23, 1, static_cast<int>(second.size())), second);
  EXPECT_EQ(Wait(1).Attr(22, 3), 0x70);
}

INSTANTIATE_TEST_SUITE_P(Keys, WelcomeLeaveTest,
                         ::testing::Values(kit::kEnter, kit::kCtrlEnter, kit::kF10, kit::KeyForChar('X'),
                                           kit::KeyForChar('x')));

TEST_F(StartupTest, StartupKeyEndsTheNoticeThenTheWelcomeWaits) {
  EXPECT_EQ(Run({"-kX"}, {{kit::kEsc}}), ui::kExitWelcomeEscape);
  ASSERT_EQ(waits_.size(), 1u);
  EXPECT_TRUE(Wait(0).Shows("Welcome to the")) << Wait(0).Dump();
  EXPECT_FALSE(Wait(0).Shows("ZEL830 Programmer for Linux"));
}

TEST_F(StartupTest, StartupKeysWithoutNoticeDriveWelcomeAndMenus) {
  // X leaves the welcome screen, u opens Utilities, c steps the port, Esc closes, q quits.
  EXPECT_EQ(Run({"-n", "-kXuc\x1bq"}, {}), ui::kExitNormal);
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(ReadBytes("ZEL830.CFG"), SettingsBytes(1, 0, 0, 0, 255));
}

// The settings file: what a run writes for the file it found and its switches.
struct SettingsCase {
  const char* name;
  Bytes before;                    // empty: no file
  std::vector<std::string> args;
  Bytes after;                     // empty: no file
};

class SettingsFileTest : public ShellTest, public ::testing::WithParamInterface<SettingsCase> {};

// header: 14 characters and its NUL.
Bytes WithHeader(const char* header, std::initializer_list<std::uint8_t> tail) {
  Bytes b(header, header + 15);
  for (std::uint8_t v : tail) b.push_back(v);
  return b;
}

TEST_P(SettingsFileTest, WrittenByteForByte) {
  const SettingsCase& c = GetParam();
  if (!c.before.empty()) WriteBytes("ZEL830.CFG", c.before);
  std::vector<std::string> words{"zel830", "-n"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  SetSteps({{kit::kF10}, Typed("q")});
  testing::internal::CaptureStdout();
  EXPECT_EQ(shell::RunProgram(static_cast<int>(words.size()), argv.data(), &term_), ui::kExitNormal);
  testing::internal::GetCapturedStdout();
  if (c.after.empty()) {
    EXPECT_FALSE(fs::exists("ZEL830.CFG"));
  } else {
    EXPECT_EQ(ReadBytes("ZEL830.CFG"), c.after);
  }
}

// A file this program did not write: a foreign header, and SettingsChanged 0.
const Bytes kForeign = WithHeader("foreign header", {2, 1, 0, 1, 1, 0});

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileTest,
    ::testing::Values(
        SettingsCase{"NothingChangedNothingWritten", {}, {}, {}},
        SettingsCase{"ReadButUnchangedIsNotRewritten", kForeign, {"-n", "-kz"}, kForeign},
        SettingsCase{"Mono", {}, {"-m"}, SettingsBytes(0, 1, 0, 0, 255)},
        SettingsCase{"ResetKeepsNationalMode", kForeign, {"-r"}, SettingsBytes(0, 0, 0, 0, 0)},
        SettingsCase{"ColourBiosSnow", kForeign, {"-C", "/b", "-s"}, SettingsBytes(2, 0, 1, 1, 0)},
        SettingsCase{"NationalAlways", {}, {"-iy"}, SettingsBytes(0, 0, 0, 0, 1)},
        SettingsCase{"NationalNever", {}, {"-IN"}, SettingsBytes(0, 0, 0, 0, 0)},
        SettingsCase{"NationalTestAfterOtherLetter", kForeign, {"-iq"}, SettingsBytes(2, 1, 1, 1, 255)},
        SettingsCase{"ShortFileLeavesAllZero", Bytes(20, 0x55), {"-s"}, SettingsBytes(0, 0, 0, 1, 0)},
        SettingsCase{"LongFileGivesItsFirstBytes", WithHeader("ABCDEFGHIJKLMN", {3, 0, 0, 0, 0, 1, 9, 9, 9}), {"-b"},
                     SettingsBytes(3, 0, 1, 0, 1)}),
    [](const ::testing::TestParamInfo<SettingsCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(StartupTest, MonoIsKeptForTheNextRun) {
  EXPECT_EQ(Run({"-n", "-m"}, {{kit::kEsc}}), ui::kExitWelcomeEscape);
  EXPECT_EQ(Wait(0).Attr(0, 1), 0x70);  // backdrop border in the monochrome set
  EXPECT_EQ(ReadBytes("ZEL830.CFG"), SettingsBytes(0, 1, 0, 0, 255));
  shell::ResetProgramState();
  EXPECT_EQ(Run({"-n"}, {{kit::kEsc}}), ui::kExitWelcomeEscape);
  EXPECT_EQ(Wait(0).Attr(0, 1), 0x70);
  EXPECT_EQ(Wait(0).Attr(5, 10), 0x70);  // welcome text: 0x71 in colour
  shell::ResetProgramState();
  EXPECT_EQ(Run({"-n", "-c"}, {{kit::kEsc}}), ui::kExitWelcomeEscape);
  EXPECT_EQ(Wait(0).Attr(0, 1), 0x74);
}

TEST_F(StartupTest, TerminalWithoutColoursGetsTheMonochromeSetWithoutSavingIt) {
  term_.SetMonochrome(true);
  EXPECT_EQ(Run({"-n"}, {{kit::kEsc}}), ui::kExitWelcomeEscape);
  EXPECT_EQ(Wait(0).Attr(0, 1), 0x70);
  EXPECT_EQ(Wait(0).Attr(5, 10), 0x70);
  EXPECT_FALSE(fs::exists("ZEL830.CFG"));  // the display's own state, not a setting
}

TEST_F(StartupTest, UnwritableSettingsFileIsReportedAndTheEndIsNormal) {
  fs::create_directory("ZEL830.CFG");  // refused even to root
  EXPECT_EQ(Run({"-n", "-m"}, {{kit::kF10}, Typed("q"), {kit::kEnter}}), ui::kExitNormal);
  const int shown = WaitShowing("Write error");
  ASSERT_GE(shown, 0);
  EXPECT_TRUE(Wait(shown).Shows("Is a directory")) << Wait(shown).Dump();
  EXPECT_TRUE(fs::is_directory("ZEL830.CFG"));
}

// Whatever stands under the settings file's names: a FIFO is never waited on (start-up reads it as
// a missing file; the write at exit refuses it, said once), and a link is never written through.
struct PlantedSettingsCase {
  const char* name;
  const char* planted;  // the name something is put under
  bool fifo;            // a FIFO there, else a link to VICTIM
  bool refused;         // "Write error" at the end, the FIFO left in place
};

class PlantedSettingsTest : public ShellTest, public ::testing::WithParamInterface<PlantedSettingsCase> {};

TEST_P(PlantedSettingsTest, NeitherFollowedNorWaitedOn) {
  const PlantedSettingsCase& c = GetParam();
  const Bytes victim = SettingsBytes(2, 0, 0, 0, 0);  // COM3, read through the link
  WriteBytes("VICTIM", victim);
  ASSERT_EQ(c.fifo ? mkfifo(c.planted, 0644) : symlink("VICTIM", c.planted), 0);
  // An open that waits on the FIFO is let go by a writer with other settings (COM4): the welcome
  // key line then says so.
  std::thread writer;
  if (c.fifo) {
    writer = std::thread([&c] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const int fd = open(c.planted, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return;  // nobody waits on it
      const Bytes com4 = SettingsBytes(3, 0, 0, 0, 0);
      EXPECT_EQ(write(fd, com4.data(), com4.size()), static_cast<ssize_t>(com4.size()));
      close(fd);
    });
  }
  const bool readsVictim = !c.fifo && std::string(c.planted) == "ZEL830.CFG";
  std::vector<Keys> steps{{kit::kF10}, Typed("q")};
  if (c.refused) steps.push_back({kit::kEnter});
  EXPECT_EQ(Run({"-n", "-m"}, steps), ui::kExitNormal);
  if (writer.joinable()) writer.join();
  EXPECT_EQ(Wait(0).Text(22, 10, static_cast<int>(kWelcomeKeyLine.size())), KeyLineFor(readsVictim ? 3 : 1));
  int told = 0;
  for (int i = 0; (i = WaitShowing("Write error", i)) >= 0; ++i) ++told;
  struct stat st {};
  if (c.refused) {
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(Wait(WaitShowing("Write error")).Shows("not a regular file"));
    ASSERT_EQ(lstat("ZEL830.CFG", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  } else {
    EXPECT_EQ(told, 0);
    ASSERT_EQ(lstat("ZEL830.CFG", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadBytes("ZEL830.CFG"), SettingsBytes(readsVictim ? 2 : 0, 1, 0, 0, readsVictim ? 0 : 255));
  }
  EXPECT_EQ(ReadBytes("VICTIM"), victim);
  EXPECT_NE(lstat("ZEL830.CF$", &st), 0);  // the temporary name is gone
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedSettingsTest,
    ::testing::Values(PlantedSettingsCase{"FifoAsTheFile", "ZEL830.CFG", true, true},
                      PlantedSettingsCase{"LinkAsTheFile", "ZEL830.CFG", false, false},
                      PlantedSettingsCase{"FifoAsTheTemporary", "ZEL830.CF$", true, false},
                      PlantedSettingsCase{"LinkAsTheTemporary", "ZEL830.CF$", false, false}),
    [](const ::testing::TestParamInfo<PlantedSettingsCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(StartupTest, DiskFaultMetEarlierDoesNotStopTheSettingsBeingWritten) {
  atWait_ = [](int wait) {
    if (wait == 1) S().CriticalErrorFlag = 1;  // as left by a fault answered in the session
  };
  EXPECT_EQ(Run({"-n", "-m"}, {{kit::kF10}, Typed("q")}), ui::kExitNormal);
  EXPECT_LT(WaitShowing("Write error"), 0);
  EXPECT_EQ(ReadBytes("ZEL830.CFG"), SettingsBytes(0, 1, 0, 0, 255));
}

// The start-up file: the one named on the command line, else DEFAULT.830 when usable.
class StartupFileTest : public ShellTest {
 protected:
  // A valid file whose image holds a mark of its own; the working data back to the start.
  static void SaveMarked(const std::string& name, std::uint8_t mark) {
    S().Record.image[5000] = mark;
    ASSERT_EQ(files::SaveDataFile(S(), name, 0).reason, 0);
    shell::ResetProgramState();
  }
  // The mark in the working data when the main menu came up.
  int MarkAtMainMenu(std::initializer_list<std::string> args) {
    int mark = -1;
    atWait_ = [&mark](int wait) {
      if (wait == 1) mark = S().Record.image[5000];
    };
    EXPECT_EQ(Run(args, {{kit::kF10}, Typed("q")}), ui::kExitNormal);
    return mark;
  }
};

TEST_F(StartupFileTest, DefaultFileIsLoadedWhenUsable) {
  SaveMarked("DEFAULT", 0xA5);
  EXPECT_EQ(MarkAtMainMenu({"-n"}), 0xA5);
}

TEST_F(StartupFileTest, ReadOnlyDefaultFileIsNotLoaded) {
  SaveMarked("DEFAULT", 0xA5);
  chmod("DEFAULT.830", 0444);
  EXPECT_NE(MarkAtMainMenu({"-n"}), 0xA5);
  EXPECT_EQ(WaitShowing("Error reading file"), -1);
}

TEST_F(StartupFileTest, NamedFileComesBeforeTheDefaultAndTheLastNameWins) {
  SaveMarked("DEFAULT", 0xA5);
  SaveMarked("first", 0x11);
  SaveMarked("JOB", 0x5A);
  EXPECT_EQ(MarkAtMainMenu({"-n", "first", "job.txt"}), 0x5A);
}

struct BadFileCase {
  const char* name;
  Bytes content;  // empty: no file
  std::string reason;
};
class BadStartupFileTest : public ShellTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadStartupFileTest, ReportedThenTheMainMenu) {
  const BadFileCase& c = GetParam();
  if (!c.content.empty()) WriteBytes("BAD.830", c.content);
  EXPECT_EQ(Run({"-n", "bad"}, {{kit::kF10}, {kit::kEnter}, Typed("q")}), ui::kExitNormal);
  ASSERT_EQ(waits_.size(), 3u);
  EXPECT_TRUE(Wait(1).Shows("Error reading file")) << Wait(1).Dump();
  EXPECT_TRUE(Wait(1).Shows(c.reason)) << Wait(1).Dump();
  EXPECT_TRUE(Wait(2).Shows("Read ZEL details"));
  EXPECT_FALSE(Wait(2).Shows("Error reading file"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadStartupFileTest,
    ::testing::Values(BadFileCase{"Missing", {}, "No such file or directory"},
                      BadFileCase{"Short", Bytes(100, 0x41), "Not a valid file"}),
    [](const ::testing::TestParamInfo<BadFileCase>& tpi) { return std::string(tpi.param.name); });

TEST_F(StartupTest, HelpAndVersionGoToStandardOutputWithStatusZeroAndNoScreen) {
  const struct {
    std::initializer_list<std::string> args;
    std::string output;
  } cases[] = {
      {{"--help"}, shell::kFullHelpText},
      {{"-m", "--help", "-x"}, shell::kFullHelpText},
      {{"--version"}, "zel830 (ZEL830 Programmer for Linux) 1.13\nQuorvanta K930S ZEL830 Programmer V01.13 20-03-97\n"},
  };
  for (const auto& c : cases) {
    shell::ResetProgramState();
    EXPECT_EQ(Run(c.args, {}), ui::kExitNormal);
    EXPECT_EQ(stdout_, c.output);
    EXPECT_EQ(term_.PresentCount(), 0);
    EXPECT_FALSE(fs::exists("ZEL830.CFG"));  // -m before --help changed nothing
  }
  // The full help names every switch of the usage text.
  const std::string usage = shell::kUsageText;
  for (std::size_t at = usage.find("  -"); at != std::string::npos; at = usage.find("  -", at + 1)) {
    const std::string word = usage.substr(at + 2, usage.find(' ', at + 2) - at - 2);
    EXPECT_NE(std::string(shell::kFullHelpText).find("\n  " + word), std::string::npos) << word;
  }
}

TEST_F(StartupTest, NoColorGivesTheMonochromeSetForTheRunOnly) {
  const struct {
    const char* value;  // nullptr: unset
    std::initializer_list<std::string> args;
    std::uint8_t border;
    bool saved;
  } cases[] = {
      {"1", {"-n"}, 0x70, false},
      {"", {"-n"}, 0x74, false},  // set but empty: not asked
      {nullptr, {"-n"}, 0x74, false},
      {"yes", {"-n", "-c"}, 0x74, true},  // -c on the command line outweighs it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    shell::ResetProgramState();
    fs::remove("ZEL830.CFG");
    if (c.value) {
      setenv("NO_COLOR", c.value, 1);
    } else {
      unsetenv("NO_COLOR");
    }
    EXPECT_EQ(Run(c.args, {{kit::kEsc}}), ui::kExitWelcomeEscape);
    unsetenv("NO_COLOR");
    EXPECT_EQ(Wait(0).Attr(0, 1), c.border);
    EXPECT_EQ(Wait(0).Attr(5, 10), c.border == 0x70 ? 0x70 : 0x71);
    EXPECT_EQ(fs::exists("ZEL830.CFG"), c.saved);
  }
}

TEST_F(StartupTest, ATraceFileThatCannotBeOpenedIsToldOnceAndTheRunGoesOn) {
  setenv("ZEL830_TRACE", "/nonexistent-dir/link.trace", 1);
  EXPECT_EQ(Run({}, {{kit::kEnter}, {kit::kEsc}}), ui::kExitWelcomeEscape);
  EXPECT_TRUE(Wait(0).Shows("No link trace: /nonexistent-dir/link.trace: No such file or directory"))
      << Wait(0).Dump();
  EXPECT_TRUE(Wait(0).Shows("ZEL830 Programmer for Linux"));
  EXPECT_FALSE(Wait(1).Shows("No link trace"));
  // Without the notice it is told on standard error as the program ends.
  shell::ResetProgramState();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"-n"}, {{kit::kEsc}}), ui::kExitWelcomeEscape);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zel830: No link trace: /nonexistent-dir/link.trace: No such file or directory\n");
  unsetenv("ZEL830_TRACE");
}

}  // namespace
}  // namespace shell_test
