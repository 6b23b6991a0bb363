// The Linux conventions of the real binaries: --help and --version, a terminal that cannot run a
// full screen, a locale that is not UTF-8, the reason a COM port could not be opened, and file
// names found in any case from the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/serial_port.h"
#include "tests/e2e/e2e_harness.h"

namespace {

// How one command line ended: everything it wrote to each stream, and the exit status the shell
// saw in $?.
struct Result {
  std::string out;
  std::string err;
  int status;
};

// Runs a command line through sh with both output streams kept apart.
Result RunCommand(const std::string& command, const e2e::ScratchDir& dir) {
  // Both files sit in the scratch directory under fixed names, and each call truncates them, so a
  // caller can run one command after another with the same dir. The contents are copied into the
  // Result before the next call overwrites them.
  const std::string out = dir.File("cmd.out"), err = dir.File("cmd.err");
  // The echo comes after the redirections, so the status goes to the string Shell returns and not
  // into cmd.out. The cd makes the scratch directory the place where the command would leave files
  // under relative names.
  const std::string status = e2e::Shell("cd " + dir.Path() + " && " + command + " >" + out + " 2>" + err + "; echo $?");
  const std::vector<unsigned char> o = e2e::ReadBytes(out), e = e2e::ReadBytes(err);
  return {std::string(o.begin(), o.end()), std::string(e.begin(), e.end()), std::atoi(status.c_str())};
}

void WaitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(ConventionsE2E, HelpAndVersionOnStandardOutputWithStatusZero) {
  e2e::ScratchDir dir;
  const struct {
    std::string command;
    std::string starts;
    std::string holds;
  } cases[] = {
      {std::string(ZEL830_PATH) + " --help", "Usage: zel830 [file]", "ZEL830_TRACE"},
      {std::string(ZEL830_PATH) + " --version", "zel830 (ZEL830 Programmer for Linux) 1.13\n", "V01.13"},
      {std::string(ZEL830_SIM_PATH) + " --help", "Usage: zel830-sim [options]", "--version"},
      {std::string(ZEL830_SIM_PATH) + " --version", "zel830-sim (ZEL830 Programmer for Linux) 1.13\n", ""},
  };
  for (const auto& c : cases) {
    const Result r = RunCommand(c.command + " </dev/null", dir);
    EXPECT_EQ(r.status, 0) << c.command;
    // Comparing from position 0 over the length of starts is a prefix test. Output shorter than
    // the prefix compares unequal, so it fails here and does not throw.
    EXPECT_EQ(r.out.compare(0, c.starts.size(), c.starts), 0) << r.out;
    EXPECT_NE(r.out.find(c.holds), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << c.command;
    // ESC (octal 033) begins terminal control sequences, so one in the captured output would mean
    // that screen handling had started before the option was answered.
    EXPECT_EQ(r.out.find('\033'), std::string::npos) << "the terminal was touched: " << c.command;
  }
  // An unknown switch keeps the usage text and status 2.
  for (const char* word : {"-x", "--helpme"}) {
    const Result r = RunCommand(std::string(ZEL830_PATH) + " " + word + " </dev/null", dir);
    EXPECT_EQ(r.status, 2) << word;
    EXPECT_NE(r.out.find(" Valid switches: (Note that option switches are saved)"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, std::string("zel830: unknown switch ") + word + "\n");
  }
  // Checked after all the runs above, which shared this directory: the usage text says that
  // switches are saved, yet neither help, version nor a rejected switch may leave a settings file.
  struct stat st {};
  EXPECT_NE(stat(dir.File("ZEL830.CFG").c_str(), &st), 0);
}

TEST(ConventionsE2E, ATerminalThatCannotMoveTheCursorIsRefusedBeforeTheScreenIsTouched) {
  e2e::ScratchDir dir;
  for (const char* term : {"dumb", "zel830-no-such-terminal"}) {
    // env changes TERM for this one process only. Standard input and output are redirected here as
    // well, yet the terminal type is what must be reported, so that test has to come before the
    // ones for redirection.
    const Result r = RunCommand(std::string("env TERM=") + term + " " + ZEL830_PATH + " -n </dev/null", dir);
    EXPECT_EQ(r.status, 1) << term;
    // The first letter picks the expected wording: "dumb" is a known type that lacks cursor
    // movement, while the other name is a type that cannot be found at all.
    EXPECT_NE(r.err.find(std::string("zel830: the terminal") + (term[0] == 'd' ? " \"dumb\" cannot move the cursor"
                                                                               : " type \"zel830-no-such-terminal\"")),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find('\033'), std::string::npos) << r.out;
  }
}

// Started with its screen or its keyboard redirected, the program says which and ends with status
// 1, and the terminal it was started from keeps its settings.
TEST(ConventionsE2E, RedirectedInputOrOutputIsRefusedBeforeTheTerminalIsTouched) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  // The last row redirects both streams and expects the message about output, which fixes the
  // order of the two checks.
  const struct {
    const char* redirect;
    const char* message;
  } cases[] = {
      {">out.log", "zel830: standard output is not a terminal\n"},
      {"</dev/null", "zel830: standard input is not a terminal\n"},
      {"</dev/null >out.log", "zel830: standard output is not a terminal\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirect);
    e2e::ScratchDir dir;
    e2e::TmuxSession tmux;
    // The redirection applies to the program alone, so both stty calls still read the settings of
    // the pane's terminal. $? is saved directly after the program, before another command replaces
    // it, and ALL DONE is printed last, so once it shows, the text files are complete.
    const std::string command = "stty -g >before.txt; " + e2e::ProgramCommand("/dev/null", "-n") + " " + c.redirect +
                                " 2>err.log; echo $? >status.txt; stty -g >after.txt; echo ALL DONE";
    ASSERT_TRUE(tmux.Start(dir.Path(), command));
    ASSERT_TRUE(tmux.WaitFor("ALL DONE", 20000)) << tmux.Screen();
    const auto text = [&](const char* name) {
      const std::vector<unsigned char> b = e2e::ReadBytes(dir.File(name));
      return std::string(b.begin(), b.end());
    };
    EXPECT_EQ(text("status.txt"), "1\n");
    EXPECT_EQ(text("err.log"), c.message);
    // Without this, two stty calls that both failed would leave two empty files, and the
    // comparison below would pass.
    EXPECT_FALSE(text("before.txt").empty());
    EXPECT_EQ(text("after.txt"), text("before.txt"));
    EXPECT_EQ(text("out.log").find('\033'), std::string::npos) << text("out.log");
    EXPECT_EQ(tmux.Screen().find("Welcome"), std::string::npos) << tmux.Screen();
  }
}

// Members are destroyed in reverse order: the terminal session goes first, then the simulator, and
// the directory they use last.
class TerminalE2E : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests need no check of their
  // own.
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  }
  // The program in the pane, its raw output kept in pane.out from the first byte (the command
  // waits until the pipe is in place).
  void StartPiped(const std::string& command) {
    const std::string ready = dir_.File("piped");
    ASSERT_TRUE(tmux_.Start(dir_.Path(), "sh -c 'while [ ! -e " + ready + " ]; do sleep 0.05; done'; " + command));
    tmux_.Tmux("pipe-pane -o -t " + tmux_.Name() + " 'cat >> " + dir_.File("pane.out") + "'");
    // Gives tmux time to start the cat before the marker file releases the command; output drawn
    // earlier would be missing from pane.out.
    WaitMs(200);
    e2e::Shell("touch " + ready);
  }
  std::string PaneOutput() const {
    const std::vector<unsigned char> b = e2e::ReadBytes(dir_.File("pane.out"));
    return std::string(b.begin(), b.end());
  }

  e2e::ScratchDir dir_;
  e2e::Simulator sim_;
  e2e::TmuxSession tmux_;
};

TEST_F(TerminalE2E, OutsideAUtf8LocaleOnlyAsciiReachesTheTerminal) {
  StartPiped("env LANG=C LC_ALL=C " + e2e::ProgramCommand("/dev/null", "-n"));
  ASSERT_TRUE(tmux_.WaitFor("F10: Continue", 20000)) << tmux_.Screen();
  tmux_.Send("F10");
  ASSERT_TRUE(tmux_.WaitFor("Read ZEL details", 20000)) << tmux_.Screen();
  // Opening and closing a menu puts a box and the redraw beneath it into the captured output as
  // well.
  tmux_.Send("F2");
  ASSERT_TRUE(tmux_.WaitFor("read Full ZEL", 20000)) << tmux_.Screen();
  tmux_.Send("Escape");
  ASSERT_TRUE(tmux_.WaitGone("read Full ZEL", 20000)) << tmux_.Screen();
  tmux_.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux_.WaitExit(&status, 20000)) << tmux_.Screen();
  EXPECT_EQ(status, 0);
  const std::string out = PaneOutput();
  // Proves that the pipe caught the screen; with an empty capture the loop below would have
  // nothing to check.
  ASSERT_NE(out.find("Read ZEL details"), std::string::npos);
  for (std::size_t i = 0; i < out.size(); ++i)
    ASSERT_LT(static_cast<unsigned char>(out[i]), 0x80) << "byte " << i << " of the output";
  // The boxes came from the terminal's line-drawing set (shift out to it, shift back in).
  EXPECT_NE(out.find('\016'), std::string::npos);
  EXPECT_NE(out.find('\017'), std::string::npos);
}

// "Can't initialise COM port" and, below it, the device and the reason.
TEST_F(TerminalE2E, ThePortMessageNamesTheDeviceAndWhyItCannotBeOpened) {
  ASSERT_TRUE(sim_.Start({}));
  // Stays open through both rows, so the second finds the port taken; the first names a device
  // that was never created.
  host::TermiosLine holder;  // another program holding the simulator's port
  ASSERT_EQ(holder.Open(sim_.SlavePath()), host::OpenStatus::kOpened);
  const struct {
    std::string port;
    std::string reason;
  } cases[] = {
      {dir_.File("ttyZ9"), dir_.File("ttyZ9") + ": No such file or directory"},
      {sim_.SlavePath(), sim_.SlavePath() + ": in use by another program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    e2e::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(dir_.Path(), e2e::ProgramCommand(c.port, "-n")));
    ASSERT_TRUE(tmux.WaitFor("F10: Continue", 20000)) << tmux.Screen();
    tmux.Send("F10");
    ASSERT_TRUE(tmux.WaitFor("Read ZEL details", 20000)) << tmux.Screen();
    tmux.Send("F2");
    ASSERT_TRUE(tmux.WaitFor("read Options", 20000)) << tmux.Screen();
    tmux.Send("o");
    ASSERT_TRUE(tmux.WaitFor("Can't initialise COM port", 20000)) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor(c.reason, 5000)) << tmux.Screen();
    // The reason stands on the row under the message, in its box.
    const std::vector<std::string> rows = tmux.Rows();
    // Written as r + 1 < size so that an empty screen cannot wrap the unsigned bound and the row
    // below always exists.
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
      if (rows[r].find("Can't initialise COM port") != std::string::npos) {
        EXPECT_NE(rows[r + 1].find(c.reason), std::string::npos) << tmux.Screen();
      }
    }
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitGone("Can't initialise COM port", 20000)) << tmux.Screen();
  }
  holder.Close();
}

TEST_F(TerminalE2E, TheFileNamedOnTheCommandLineIsFoundInAnyCaseAndSavedUnderItsName) {
  // A real .830 file: the simulator's own pager, saved as a record.
  const std::string record = dir_.File("Pager2.830");
  ASSERT_TRUE(sim_.Start({"--save", record}));
  sim_.Stop();
  ASSERT_EQ(e2e::ReadBytes(record).size(), 8684u);
  // The argument differs from Pager2.830 in case and has no extension, so the program must resolve
  // both.
  ASSERT_TRUE(tmux_.Start(dir_.Path(), e2e::ProgramCommand("/dev/null", "-n pager2")));
  ASSERT_TRUE(tmux_.WaitFor("F10: Continue", 20000)) << tmux_.Screen();
  tmux_.Send("F10");
  ASSERT_TRUE(tmux_.WaitFor("Save details to disk", 20000)) << tmux_.Screen();
  EXPECT_EQ(tmux_.Screen().find("Error reading file"), std::string::npos) << tmux_.Screen();
  tmux_.Send("F4");
  ASSERT_TRUE(tmux_.WaitFor("Enter name of file", 20000)) << tmux_.Screen();
  // No name is typed: Enter accepts the one offered, and the overwrite question shows that it
  // matches the existing file.
  tmux_.Send("Enter");
  ASSERT_TRUE(tmux_.WaitFor("Overwrite file ? ", 20000)) << tmux_.Screen();
  tmux_.Type("Y");
  ASSERT_TRUE(tmux_.WaitGone("Enter name of file", 20000)) << tmux_.Screen();
  // Waits up to 5 seconds (100 times 50 ms) for the backup, since the prompt may close before the
  // files are written.
  for (int i = 0; i < 100 && e2e::ReadBytes(dir_.File("Pager2.BAK")).empty(); ++i) WaitMs(50);
  EXPECT_EQ(e2e::ReadBytes(dir_.File("Pager2.BAK")).size(), 8684u);
  EXPECT_EQ(e2e::ReadBytes(dir_.File("Pager2.830")).size(), 8684u);
  struct stat st {};
  // On a case-sensitive file system, saving under an upper-cased name would create this file and
  // leave Pager2.830 as it was.
  EXPECT_NE(stat(dir_.File("PAGER2.830").c_str(), &st), 0) << "a second file next to the first";
}

}  // namespace
