// zel830-helpc on small sources of the test's own: what it builds, and each fault that must stop
// the build.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/help_file.h"
#include "tests/common/scratch_dir.h"

namespace {

// Runs the help compiler as a separate command on small sources and checks its exit status, its
// error text and the file it builds. Compile writes the given texts to the scratch directory,
// passes their names in the order given, catches standard error in errors.txt and returns both
// outcomes in a Result. One test reads a good OUT.HLP back through kit::LoadHelpFile; the other
// goes through a table of faulty sources and ends with one that just fits the limits.
struct Result {
  int status = -1;
  std::string errors;
};

class HelpCompilerTest : public ::testing::Test {
 protected:
  // Compiles the sources (name, text) into OUT.HLP in the scratch directory.
  Result Compile(const std::vector<std::pair<std::string, std::string>>& sources) {
    std::string command = std::string(HELPC_PATH) + " -o OUT.HLP";
    // The names reach the shell unquoted, so a source name must hold no blanks or shell
    // characters.
    for (const auto& [name, text] : sources) {
      test_common::WriteBytes(name, test_common::Bytes(text.begin(), text.end()));
      command += " " + name;
    }
    command += " 2>errors.txt";
    Result r;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be taken; -1 stands for
    // an abnormal end.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const test_common::Bytes e = test_common::ReadBytes("errors.txt");
    r.errors.assign(e.begin(), e.end());
    return r;
  }
  test_common::ScratchCwd scratch_{"zel_helpc"};
};

const std::string kHeader = "*I test\n";

TEST_F(HelpCompilerTest, BuildsTheIndexPagesAndCodePageText) {
  const Result r = Compile({{"a.txt", kHeader + "# a comment\n@7 Seven\n\nFirst caf\xC3\xA9 ^Nine^\n\n*P\nSecond\n\n"},
                            {"b.txt", "@9 Nine\r\nNine ^^ text\r\n"}});
  ASSERT_EQ(r.status, 0) << r.errors;
  kit::HelpFile f;
  ASSERT_TRUE(kit::LoadHelpFile("OUT.HLP", f));
  ASSERT_TRUE(f.headerValid);
  EXPECT_EQ(f.bytes.substr(0, kHeader.size()), kHeader);
  ASSERT_EQ(f.index.size(), 2u);
  EXPECT_EQ(f.index[0].category, 7);
  EXPECT_EQ(f.index[0].name, "Seven");
  EXPECT_EQ(f.index[1].name, "Nine");
  // Blank lines at the start and at the ends of pages are gone; the text is code page 437.
  EXPECT_EQ(f.bytes.substr(static_cast<std::size_t>(f.index[0].offset)),
            "First caf\x82 ^Nine^\n*P\nSecond\n*E\nNine ^^ text\n*E\n");
  EXPECT_FALSE(std::ifstream("OUT.HLP.tmp").good());
}

TEST_F(HelpCompilerTest, EachFaultStopsTheBuildAndNamesItsLine) {
  struct Case {
    const char* name;
    std::string source;
    const char* says;
  };
  const std::string page18 = [] {
    std::string p;
    for (int i = 0; i < 18; ++i) p += "line\n";
    return p;
  }();
  // Carets of a reference are not counted: ^One^ with 60 x is 65 characters in the source but 63
  // shown, one over the limit.
  const Case cases[] = {
      {"reference to no category", kHeader + "@1 One\nsee ^Two^\n", "a.txt:3: cross-reference to no category: \"Two\""},
      {"reference open at the line end", kHeader + "@1 One\nsee ^One\nmore^\n", "a.txt:3: cross-reference left open"},
      {"line over 62", kHeader + "@1 One\n" + std::string(63, 'x') + "\n", "a.txt:3: line of 63 characters"},
      {"62 after carets is fine, 63 is not", kHeader + "@1 One\n^One^" + std::string(60, 'x') + "\n",
       "a.txt:3: line of 63 characters"},
      {"page over 17 lines", kHeader + "@1 One\n" + page18, "a.txt:20: page of category 1 over 17 lines"},
      {"two categories, one number", kHeader + "@1 One\nx\n@1 Uno\ny\n", "a.txt:4: category number 1 is also at line 2"},
      {"two categories, one name", kHeader + "@1 One\nx\n@2 One\ny\n", "a.txt:4: category name \"One\" is also"},
      {"header over 79", "*I" + std::string(78, 'h') + "\n@1 One\nx\n", "a.txt:1: header line over 79"},
      {"no header", "@1 One\nx\n", "no header line"},
      {"name over 29", kHeader + "@1 " + std::string(30, 'n') + "\nx\n", "a.txt:2: a category name is 1-29"},
      {"bad number", kHeader + "@0 Zero\nx\n", "a.txt:2: a category line is @NUMBER NAME"},
      {"empty category", kHeader + "@1 One\n\n@2 Two\nx\n", "a.txt:2: category 1 has no text"},
      {"text before a category", kHeader + "stray\n@1 One\nx\n", "a.txt:2: text before the first category"},
      {"a character outside code page 437", kHeader + "@1 One\n\xE2\x82\xAC\n", "a.txt:3: a character"},
      {"broken UTF-8", kHeader + "@1 One\n\xC3\n", "a.txt:3: a character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An OUT.HLP left from an earlier round would make the check for no output fail.
    std::remove("OUT.HLP");
    const Result r = Compile({{"a.txt", c.source}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    EXPECT_FALSE(std::ifstream("OUT.HLP").good());  // nothing half-made is left for the build
  }
  // 62 characters shown, references' carets not counted, exactly 17 lines: accepted.
  std::string fits = kHeader + "@1 One\n^One^" + std::string(59, 'x') + "\n";
  // Sixteen more lines make 17; the first one shows 3 + 59 = 62 characters.
  for (int i = 1; i < 17; ++i) fits += "line\n";
  EXPECT_EQ(Compile({{"a.txt", fits}}).status, 0);
}

}  // namespace
