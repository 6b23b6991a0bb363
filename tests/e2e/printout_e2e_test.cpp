// The real program in tmux: the sheet and the hex dump reach the printer file byte for byte, a
// printer command that fails or never ends is told, and the e-mail hand-off with a stand-in
// MAILPOST.EXE in the current directory changes or keeps the working data.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "files/data_file.h"
#include "files/hex_dump.h"
#include "files/printout_sheet.h"
#include "image/pager_image.h"
#include "tests/e2e/e2e_harness.h"

namespace {

using Bytes = std::vector<unsigned char>;

void WaitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string CrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The image of a saved record (bytes 13 to 8204), empty when the file is not there whole.
Bytes ImageOf(const std::string& path) {
  const Bytes b = e2e::ReadBytes(path);
  if (b.size() != 8684) return {};
  return Bytes(b.begin() + 13, b.begin() + 13 + 8192);
}

class PrintoutE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
    // JOB.830: the defaults with a comment, made by the same library the program uses.
    image::InitialiseImage(s_);
    image::FinaliseImage(s_);
    std::strcpy(s_.Record.printComments.operatorName, "Sam Engineer");
    std::strcpy(s_.Record.printComments.comments[2], "Stra\xE1" "e 5");
    ASSERT_EQ(files::SaveDataFile(s_, dir_.File("JOB"), 0).reason, 0);
    job_ = ImageOf(dir_.File("JOB.830"));
    ASSERT_FALSE(job_.empty());
  }
  // The program on JOB.830 at the main menu; printer is what ZEL830_PRN says.
  void Start(const std::string& printer) {
    std::string command = e2e::ProgramCommand("/dev/null", "JOB.830");
    const std::string standard = "ZEL830_PRN=./printer.txt";
    command.replace(command.find(standard), standard.size(), "ZEL830_PRN='" + printer + "'");
    ASSERT_TRUE(tmux_.Start(dir_.Path(), command));
    ASSERT_TRUE(tmux_.WaitFor("F10: Continue", 20000)) << tmux_.Screen();
    tmux_.Send("F10");
    ASSERT_TRUE(tmux_.WaitFor("Save details to disk", 20000)) << tmux_.Screen();
  }
  void PrintSheet() {
    tmux_.Send("t");
    ASSERT_TRUE(tmux_.WaitFor("Enter comments for printout or press F5")) << tmux_.Screen();
    tmux_.Send("F5");
  }
  // Waits until the file has stopped growing and holds at least min bytes.
  std::string SettledFile(const std::string& name, std::size_t min) {
    std::size_t last = 0;
    for (int i = 0; i < 100; ++i) {
      const std::size_t now = e2e::ReadBytes(dir_.File(name)).size();
      if (now >= min && now == last) break;
      last = now;
      WaitMs(100);
    }
    const Bytes b = e2e::ReadBytes(dir_.File(name));
    return std::string(b.begin(), b.end());
  }
  void SaveAs(const std::string& name) {
    tmux_.Send("F4");
    ASSERT_TRUE(tmux_.WaitFor("Enter name of file", 20000)) << tmux_.Screen();
    tmux_.Send("C-u");
    tmux_.Type(name);
    tmux_.Send("Enter");
    for (int i = 0; i < 200 && ImageOf(dir_.File(name + ".830")).empty(); ++i) WaitMs(50);
    ASSERT_FALSE(ImageOf(dir_.File(name + ".830")).empty()) << tmux_.Screen();
  }
  void MailProgram(const std::string& mode) {
    std::ofstream(dir_.File("MAILPOST.EXE")) << "#!/bin/sh\nexec '" MAILPOST_STAND_IN "' " << mode << " \"$@\"\n";
    chmod(dir_.File("MAILPOST.EXE").c_str(), 0755);
  }
  bool Exists(const std::string& name) const { return access(dir_.File(name).c_str(), F_OK) == 0; }

  e2e::ScratchDir dir_;
  e2e::TmuxSession tmux_;
  Bytes job_;
  files::FileSession s_;  // what the program must print, made by the same library
};

TEST_F(PrintoutE2E, TheSheetAndTheDumpReachThePrinterFileByteForByte) {
  // What the program must print: the sheet of JOB.830, then the dump of the image as the sheet's
  // decoding leaves it.
  ASSERT_EQ(files::LoadDataFile(s_, dir_.File("JOB.830")).reason, 0);
  const std::string sheet = CrLf(files::SheetText(s_));
  const std::string dump = CrLf(files::HexDumpText(s_));
  ASSERT_NE(sheet.find("Operator Name:       Sam Engineer\r\n"), std::string::npos);

  Start(dir_.File("printer.out"));
  PrintSheet();
  ASSERT_TRUE(tmux_.WaitGone("Enter comments for printout")) << tmux_.Screen();
  EXPECT_EQ(SettledFile("printer.out", sheet.size()), sheet);

  tmux_.Send("e");
  ASSERT_TRUE(tmux_.WaitFor("Hex Display")) << tmux_.Screen();
  tmux_.Send("h");
  ASSERT_TRUE(tmux_.WaitFor("ASCII")) << tmux_.Screen();
  tmux_.Send("NPage");
  ASSERT_TRUE(tmux_.WaitFor("01F0")) << tmux_.Screen();
  tmux_.Send("F5");
  EXPECT_EQ(SettledFile("printer.out", sheet.size() + dump.size()), sheet + dump);
  ASSERT_TRUE(tmux_.WaitFor("01F0")) << tmux_.Screen();  // the same page again
  tmux_.Send("Escape");
  ASSERT_TRUE(tmux_.WaitGone("ASCII")) << tmux_.Screen();
}

TEST_F(PrintoutE2E, APrinterCommandThatFailsIsTold) {
  Start("|false");
  PrintSheet();
  // The command may be gone before the sheet is written (a Write Fault at the prompt) or take it
  // and fail: either way the user hears of it.
  bool told = false;
  for (int i = 0; i < 200 && !told; ++i) {
    const std::string screen = tmux_.Screen();
    if (screen.find("Abort or Retry ?") != std::string::npos) {
      EXPECT_NE(screen.find("Write Fault error on false"), std::string::npos) << screen;
      tmux_.Send("a");
      told = true;
    } else if (screen.find("Printer command failed:") != std::string::npos) {
      EXPECT_NE(screen.find("exit status 1"), std::string::npos) << screen;
      told = true;
    }
    if (!told) WaitMs(50);
  }
  EXPECT_TRUE(told) << tmux_.Screen();
  tmux_.Send("Escape");
  ASSERT_TRUE(tmux_.WaitFor("Save details to disk")) << tmux_.Screen();
}

TEST_F(PrintoutE2E, APrinterCommandThatNeverEndsIsNotReadyAndAbortGivesTheProgramBack) {
  Start("|sleep 600");
  PrintSheet();
  ASSERT_TRUE(tmux_.WaitFor("Not Ready error on sleep 600", 40000)) << tmux_.Screen();
  ASSERT_TRUE(tmux_.WaitFor("Abort or Retry ?")) << tmux_.Screen();
  tmux_.Send("a");
  ASSERT_TRUE(tmux_.WaitGone("Abort or Retry ?", 10000)) << tmux_.Screen();
  ASSERT_TRUE(tmux_.WaitGone("Printing", 10000)) << tmux_.Screen();
  tmux_.Send("q");
  int status = -1;
  ASSERT_TRUE(tmux_.WaitExit(&status, 20000)) << tmux_.Screen();
  EXPECT_EQ(status, 0);
}

TEST_F(PrintoutE2E, TheMailProgramsFileBecomesTheWorkingDataAndIsGoneAfter) {
  MailProgram("rewrite 100 0x5A");
  std::ofstream(dir_.File("MAILPOST.830")) << "left over";
  Start(dir_.File("printer.out"));
  tmux_.Send("u");
  ASSERT_TRUE(tmux_.WaitFor("E-Mail")) << tmux_.Screen();
  tmux_.Send("e");
  for (int i = 0; i < 200 && (!Exists("SEEN.830") || Exists("MAILPOST.830")); ++i) WaitMs(50);
  ASSERT_TRUE(tmux_.WaitFor("E-Mail")) << tmux_.Screen();  // back in the Util menu
  EXPECT_EQ(tmux_.Screen().find("Overwrite"), std::string::npos);
  EXPECT_FALSE(Exists("MAILPOST.830"));
  EXPECT_FALSE(Exists("MAILPOST.BAK"));
  EXPECT_EQ(ImageOf(dir_.File("SEEN.830")), job_);  // it was handed the working data
  tmux_.Send("Escape");
  ASSERT_TRUE(tmux_.WaitGone("E-Mail")) << tmux_.Screen();
  SaveAs("AFTER");
  Bytes want = job_;
  want[100] = 0x5A;
  EXPECT_EQ(ImageOf(dir_.File("AFTER.830")), want);
}

TEST_F(PrintoutE2E, AMailProgramThatBreaksTheChecksumLeavesTheWorkingDataAlone) {
  MailProgram("break");
  Start(dir_.File("printer.out"));
  tmux_.Send("u");
  ASSERT_TRUE(tmux_.WaitFor("E-Mail")) << tmux_.Screen();
  tmux_.Send("e");
  ASSERT_TRUE(tmux_.WaitFor("Not a valid file", 20000)) << tmux_.Screen();
  EXPECT_NE(tmux_.Screen().find("Error reading file"), std::string::npos) << tmux_.Screen();
  tmux_.Send("Enter");
  ASSERT_TRUE(tmux_.WaitGone("Not a valid file")) << tmux_.Screen();
  EXPECT_FALSE(Exists("MAILPOST.830"));
  tmux_.Send("Escape");
  ASSERT_TRUE(tmux_.WaitGone("E-Mail")) << tmux_.Screen();
  SaveAs("AFTER");
  EXPECT_EQ(ImageOf(dir_.File("AFTER.830")), job_);
}

}  // namespace
