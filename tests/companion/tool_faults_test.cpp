// One convention for faults, held against every command: an input that cannot be read is told on
// standard error in one line, "zel830-tool: NAME: reason", with status 2 and nothing on standard
// output, whichever command and whichever place on its command line; "-" is standard input.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/companion/tool_fixture.h"

namespace tooltest {
namespace {

// Command patterns are crossed with faulty files: Fill puts a file name into each pattern, Tool
// runs the result, and status and both streams are compared with the one convention. SetUp makes
// the faulty files afresh for each test, next to a good file whose bytes are kept for comparison.
// The last test feeds files through standard input and expects what naming them gives.
std::string Fill(std::string pattern, const std::string& name) {
  // The search resumes behind the inserted name, so a name that itself contained the braces could
  // not make the loop endless.
  for (std::size_t at = pattern.find("{}"); at != std::string::npos; at = pattern.find("{}", at + name.size()))
    pattern.replace(at, 2, name);
  return pattern;
}

class ToolFaultsTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Save("good.830");
    good_ = Slurp("good.830");
    const std::string& good = good_;
    WriteFile("short.830", good.substr(0, 100));
    std::string broken = good;
    // One flipped bit leaves the length unchanged, so the file passes as the right size and is
    // caught by its checksum, unlike short.830.
    broken[500] ^= 1;
    WriteFile("broken.830", broken);
    ASSERT_EQ(::mkdir("dir.830", 0700), 0);
    // Nothing ever opens the other end of this pipe, so a tool that opened it for ordinary
    // blocking reading would hang instead of reporting.
    ASSERT_EQ(::mkfifo("fifo.830", 0600), 0);
    WriteFile("locked.830", good);
    ASSERT_EQ(::chmod("locked.830", 0), 0);
    // The table itself is valid, so that a failing import with a faulty template can be blamed on
    // the template.
    WriteFile("table.csv", "file,VIBRATE\r\none.830,No\r\n");
  }
  // Compared after each faulty run, because a command such as "set good.830 missing.830
  // VIBRATE=No" names a writable good file before the bad one.
  std::string good_;
};

// Every command at every place where it reads a file.
const char* const kReaders[] = {
    "show {}",
    "hex {}",
    "export {}",
    "check {}",
    "check good.830 {}",
    "diff {} good.830",
    "diff good.830 {}",
    "diff --template {} good.830",
    "diff --template good.830 good.830 {}",
    "diff --json good.830 {}",
    "import {} out.830",
    "import --csv table.csv --template {} --out-dir out",
    "import --csv {} --template good.830 --out-dir out",
    "set {} VIBRATE=No",
    "set good.830 {} VIBRATE=No",
    "export --csv good.830 {}",
    "journal {}",
    // At the adaptor, told before anything goes to it.
    "program {}",
    "program --dry-run {}",
    "verify {}",
    "read --base {} out.830",
};

TEST_F(ToolFaultsTest, AFileThatCannotBeReadIsToldTheSameWayByEveryCommand) {
  struct Fault {
    const char* file;
    const char* reason;
  };
  std::vector<Fault> faults = {
      {"missing.830", "No such file or directory"},
      {"dir.830", "Is a directory"},
      {"fifo.830", "not a regular file"},
  };
  // Root reads a file without permissions all the same.
  if (geteuid() != 0) faults.push_back({"locked.830", "Permission denied"});
  for (const Fault& f : faults) {
    for (const char* reader : kReaders) {
      const std::string args = Fill(reader, f.file);
      SCOPED_TRACE(args);
      const Result r = Tool(args);
      EXPECT_EQ(r.status, 2);
      // Equality over the whole stream also proves that there is exactly one line.
      EXPECT_EQ(r.err, std::string("zel830-tool: ") + f.file + ": " + f.reason + "\n");
      // Here good.830 is checked before the faulty file is reached, so standard output is left out
      // of the comparison.
      if (std::string(reader).find("check good.830") == std::string::npos) {
        EXPECT_EQ(r.out, "");
      }
      EXPECT_EQ(Slurp("good.830"), good_) << "a file refused with another is not written";
    }
  }
}

TEST_F(ToolFaultsTest, AFileThatIsNoValidConfigurationIsTroubleForAllButCheck) {
  // The reasons are only the start of the message, since the checksum values follow. The 100 bytes
  // are the length SetUp cut short.830 to.
  const struct {
    const char* file;
    const char* reason;
  } faults[] = {
      {"short.830", "not a .830 file: 100 bytes"},
      {"broken.830", "not a valid file (checksum: stored 0x"},
  };
  for (const auto& f : faults) {
    for (const char* reader : kReaders) {
      const std::string command(reader);
      // Where no .830 file is read.
      if (command.rfind("import {}", 0) == 0 || command.rfind("import --csv {}", 0) == 0 ||
          command.rfind("journal", 0) == 0)
        continue;
      const std::string args = Fill(reader, f.file);
      SCOPED_TRACE(args);
      const Result r = Tool(args);
      if (command.rfind("check", 0) == 0) {
        // What is wrong inside a file is what check is for: a finding on standard output.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        // For "check good.830 {}" this also shows that the good file printed nothing ahead of the
        // finding.
        EXPECT_EQ(r.out.rfind(std::string(f.file) + ": ", 0), 0u) << r.out;
        continue;
      }
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err.rfind(std::string("zel830-tool: ") + f.file + ": " + f.reason, 0), 0u) << r.err;
      // The comparison above covers only the beginning of the text, so the line count is what
      // rules out further output.
      EXPECT_EQ(Lines(r.err), 1) << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST_F(ToolFaultsTest, ADashReadsStandardInputAsTheFileItself) {
  for (const char* command : {"show", "hex", "check", "export"}) {
    SCOPED_TRACE(command);
    const Result named = Tool(std::string(command) + " good.830");
    const Result piped = Tool(std::string(command) + " -", "good.830");
    EXPECT_EQ(piped.status, named.status) << piped.err;
    EXPECT_EQ(piped.out, named.out);
    EXPECT_EQ(piped.err, "");
  }
  // The dash also works beside a named file; both sides are the same bytes here, hence no
  // difference.
  const Result differ = Tool("diff - good.830", "good.830");
  EXPECT_EQ(differ.status, 0) << differ.err;
  const Result empty = Tool("show -", "/dev/null");
  EXPECT_EQ(empty.status, 2);
  // Messages name the source "standard input" rather than the dash.
  EXPECT_EQ(empty.err, "zel830-tool: standard input: not a .830 file: 0 bytes\n");
  const Result broken = Tool("check -", "broken.830");
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out.rfind("standard input: checksum: stored 0x", 0), 0u) << broken.out;
}

}  // namespace
}  // namespace tooltest
