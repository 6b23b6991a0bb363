// zel830-tool for spreadsheets and bulk edits: a CSV table of files and back, one .830 file per
// row from a template, and named fields set in place; each exactly what JSON import makes of the
// same values, refusals named by row and column, backups kept.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/resident_memory.h"
#include "tests/companion/tool_fixture.h"

namespace tooltest {
namespace {

using nlohmann::json;

class CsvSetToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Save("base.830");
  }
  // What the tool's JSON import makes of an export with the edits, as file bytes: made by the
  // same binary, so in the same program year.
  static std::string JsonImported(const std::string& exported, const std::vector<std::pair<json::json_pointer, std::string>>& edits) {
    json doc = json::parse(exported);
    for (const auto& [where, value] : edits) doc[where] = value;
    WriteFile("reference.json", doc.dump());
    std::remove("reference.830");
    const Result r = Tool("import reference.json reference.830");
    EXPECT_EQ(r.status, 0) << r.err;
    return Slurp("reference.830");
  }
  static bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
  }
};

const char kHeader[] =
    "file,addresses.1st Address,VIBRATE,messages.Switch on Message,functions.RIC 1 Function Code 0.title\r\n";

std::string Ric(int i) {
  const std::string digits = std::to_string(100000 + i);
  return std::string(7 - digits.size(), '0') + digits;
}

TEST_F(CsvSetToolTest, TwoHundredRowsMakeTwoHundredFilesEachAsJsonImportMakesIt) {
  std::string table = kHeader;
  for (int i = 0; i < 200; ++i) {
    // Quoting of every kind: commas, doubled quotes, and an empty cell that keeps the template.
    const std::string title = i % 3 == 0 ? "\"FIRE, \"\"EAST\"\" " + std::to_string(i) + "\"" : i % 3 == 1 ? "" : "WARD";
    table += "u" + std::to_string(i) + ".830," + Ric(i) + "," + (i % 2 ? "No" : "Yes") + ",UNIT " + std::to_string(i) +
             "," + title + "\r\n";
  }
  WriteFile("fleet.csv", table);
  const Result r = Tool("import --csv fleet.csv --template base.830 --out-dir out");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string exported = Tool("export base.830").out;
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    std::vector<std::pair<json::json_pointer, std::string>> edits = {
        {json::json_pointer("/addresses/1st Address"), Ric(i)},
        {json::json_pointer("/options/VIBRATE"), i % 2 ? "No" : "Yes"},
        {json::json_pointer("/messages/Switch on Message"), "UNIT " + std::to_string(i)}};
    if (i % 3 == 0) edits.push_back({json::json_pointer("/functions/RIC 1 Function Code 0/title"), "FIRE, \"EAST\" " + std::to_string(i)});
    if (i % 3 == 2) edits.push_back({json::json_pointer("/functions/RIC 1 Function Code 0/title"), "WARD"});
    EXPECT_EQ(Slurp("out/u" + std::to_string(i) + ".830"), JsonImported(exported, edits));
  }
}

TEST_F(CsvSetToolTest, ExportedTableImportsBackToTheSameBytes) {
  WriteFile("fleet.csv", std::string(kHeader) + "a.830,0012345,No,\"HALL, WEST\",FIRE\r\nb.830,0012346,Yes,,\r\n" +
                             "c.830,,,\xD0\x9F,\n");  // an LF alone, and a character Latin has no place for
  // The Cyrillic letter is refused: fix the table, then go round.
  EXPECT_EQ(Tool("import --csv fleet.csv --template base.830 --out-dir out").status, 1);
  WriteFile("fleet.csv", std::string(kHeader) + "a.830,0012345,No,\"HALL, WEST\",FIRE\r\nb.830,0012346,Yes,,\r\n");
  ASSERT_EQ(Tool("import --csv fleet.csv --template base.830 --out-dir out").status, 0);
  const Result table = Tool("export --csv out/a.830 out/b.830");
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.rfind("file,addresses.1st Address,addresses.2nd Address,", 0), 0u) << table.out.substr(0, 200);
  EXPECT_NE(table.out.find("\r\na.830,0012345,"), std::string::npos);
  EXPECT_NE(table.out.find(",\"HALL, WEST\","), std::string::npos);
  WriteFile("back.csv", table.out);
  const Result back = Tool("import --csv back.csv --template base.830 --out-dir again");
  ASSERT_EQ(back.status, 0) << back.err;
  for (const char* name : {"a.830", "b.830"}) EXPECT_EQ(Slurp(std::string("again/") + name), Slurp(std::string("out/") + name)) << name;
  // The table of the files again is the table itself.
  EXPECT_EQ(Tool("export --csv again/a.830 again/b.830").out, table.out);
}

// Cells a spreadsheet would run as formulas go out with the leading quote that keeps them text,
// and come back without it; a text that starts with that quote itself keeps it. Byte for byte.
TEST_F(CsvSetToolTest, FormulaLookingCellsAreWrittenAsTextAndComeBackByteForByte) {
  const struct {
    const char* field;
    const char* value;
    const char* cell;  // as the table holds it
  } cases[] = {
      {"functions.RIC 1 Function Code 0.title", "=1+1", ",'=1+1"},
      {"comments.Comments[1]", "=HYPERLINK(\"http://x\")", ",\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"messages.Switch on Message", "-5 DEG", ",'-5 DEG"},
      {"comments.Comments[2]", "@SUM(A1)", ",'@SUM(A1)"},
      {"comments.Comments[3]", "+44 1", ",'+44 1"},
      {"comments.Comments[4]", "'=kept", ",''=kept"},
      {"comments.Comments[5]", "'plain", ",'plain"},
  };
  Save("a.830");
  // Each FIELD=VALUE quoted for sh, a ' in it closed, escaped and opened again.
  std::string words;
  for (const auto& c : cases) {
    std::string w = std::string(c.field) + "=" + c.value, q = " '";
    for (char ch : w) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    words += q + "'";
  }
  const Result set = Tool("set a.830" + words);
  ASSERT_EQ(set.status, 0) << set.err;
  const Result table = Tool("export --csv a.830");
  ASSERT_EQ(table.status, 0) << table.err;
  for (const auto& c : cases) EXPECT_NE(table.out.find(c.cell), std::string::npos) << c.cell << "\n" << table.out;
  EXPECT_EQ(table.out.find(",="), std::string::npos);
  EXPECT_EQ(table.out.find(",@"), std::string::npos);
  WriteFile("back.csv", table.out);
  const Result back = Tool("import --csv back.csv --template base.830 --out-dir again");
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(Slurp("again/a.830"), Slurp("a.830"));
  EXPECT_EQ(Tool("export --csv again/a.830").out, table.out);
}

TEST_F(CsvSetToolTest, ABadCellIsRefusedByRowAndColumnAndNothingIsWritten) {
  const struct {
    const char* table;
    const char* err;  // the start of standard error
  } cases[] = {
      {"a.830,0012345,Maybe,,\r\n", "zel830-tool: bad.csv: row 3, column VIBRATE: \"Maybe\" is not one of: Yes, No\n"},
      {"a.830,0012345,No,,\r\nb.830,2007665,No,,\r\n",
       "zel830-tool: bad.csv: row 4, column addresses.1st Address: 2007665 is refused: Invalid address used\n"},
      {"a.830,,,\xD0\x9F\xD0\x9F,\r\n",
       "zel830-tool: bad.csv: row 3, column messages.Switch on Message: character 1 has no place in the language's "
       "character set\n"},
      {"a.830,0012345,No\r\n", "zel830-tool: bad.csv: row 3: 3 cells, the header has 5\n"},
      {"../a.830,0012345,No,,\r\n", "zel830-tool: bad.csv: row 3, column file: \"../a.830\" is no file name of its own"},
      {"a.830,12345,No,,\r\na.830,12346,No,,\r\n", "zel830-tool: bad.csv: row 4, column file: a.830 a second time\n"},
      {"a.830,\"0012345,No,,\r\n", "zel830-tool: bad.csv: record 3: a quoted cell is not closed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    WriteFile("bad.csv", std::string(kHeader) + "ok.830,0011111,No,,\r\n" + c.table);
    const Result r = Tool("import --csv bad.csv --template base.830 --out-dir out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists("out")) << "nothing written, not even the good rows";
  }
  WriteFile("header.csv", "file,options.Colour\r\na.830,Red\r\n");
  const Result header = Tool("import --csv header.csv --template base.830 --out-dir out");
  EXPECT_EQ(header.status, 1);
  EXPECT_EQ(header.err, "zel830-tool: header.csv: row 1, column options.Colour: no such field\n");
}

TEST_F(CsvSetToolTest, SetIsTheSameEditAsJsonImportAndKeepsTheOldFileAsBak) {
  Save("a.830");
  Save("b.830");
  const std::string old = Slurp("a.830");
  const Result r = Tool("set a.830 b.830 VIBRATE=No '1st Address=12345' 'functions.RIC 1 Function Code 0.title=FIRE'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string want = JsonImported(Tool("export base.830").out,
                                        {{json::json_pointer("/options/VIBRATE"), "No"},
                                         {json::json_pointer("/addresses/1st Address"), "12345"},
                                         {json::json_pointer("/functions/RIC 1 Function Code 0/title"), "FIRE"}});
  EXPECT_NE(want, old);
  EXPECT_EQ(Slurp("a.830"), want);
  EXPECT_EQ(Slurp("b.830"), want);
  EXPECT_EQ(Slurp("a.BAK"), old);
  EXPECT_EQ(Slurp("b.BAK"), old);
  EXPECT_FALSE(Exists("a.830.tmp"));

  // A refused value in either file: neither is written.
  const Result refused = Tool("set a.830 b.830 VIBRATE=Sometimes");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.rfind("zel830-tool: a.830: options.VIBRATE: \"Sometimes\" is not one of: ", 0), 0u) << refused.err;
  EXPECT_EQ(Slurp("a.830"), want);
  EXPECT_EQ(Slurp("a.BAK"), old);
  const Result unknown = Tool("set a.830 Colour=Red");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "zel830-tool: a.830: Colour: no such field\n");
  const Result ambiguous = Tool("set a.830 decode=T");
  EXPECT_EQ(ambiguous.err, "zel830-tool: a.830: decode: no such field\n");
  EXPECT_EQ(Tool("set a.830").status, 2);
}

TEST_F(CsvSetToolTest, ServicesAndNationalCharactersGoAsInJsonImport) {
  // A German pager: its umlauts are characters of the language, a Cyrillic letter is not.
  s_.PagerImage[image::LanguageCode] = 4;
  image::FinaliseImage(s_);
  Save("german.830");
  const std::string exported = Tool("export german.830").out;
  Save("a.830");
  const Result r = Tool("set a.830 'Switch on Message=M\xC3\x9CNCHEN' 'functions.RIC 2 Function Code 1.decode=S' "
                        "'functions.RIC 2 Function Code 1.max_len=180' 'functions.RIC 2 Function Code 1.title=B\xC3\x96RSE'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Slurp("a.830"),
            JsonImported(exported, {{json::json_pointer("/messages/Switch on Message"), "M\xC3\x9CNCHEN"},
                                    {json::json_pointer("/functions/RIC 2 Function Code 1/decode"), "S"},
                                    {json::json_pointer("/functions/RIC 2 Function Code 1/max_len"), "180"},
                                    {json::json_pointer("/functions/RIC 2 Function Code 1/title"), "B\xC3\x96RSE"}}));
  // The service back to a plain code: its service fields go with it, as a JSON edit would drop them.
  ASSERT_EQ(Tool("set a.830 'functions.RIC 2 Function Code 1.decode=T'").status, 0);
  EXPECT_EQ(Tool("export a.830").out.find("\"max_len\""), std::string::npos);
  const Result cyrillic = Tool("set a.830 'Switch on Message=\xD0\x9F'");
  EXPECT_EQ(cyrillic.status, 1);
  EXPECT_EQ(cyrillic.err,
            "zel830-tool: a.830: messages.Switch on Message: character 1 has no place in the language's character set\n");
}

TEST_F(CsvSetToolTest, ImportOverAnExistingFileKeepsItAsBak) {
  s_.PagerImage[31] |= 0x10;  // VIBRATE No
  Save("job.830");
  const std::string old = Slurp("job.830");
  WriteFile("base.json", Tool("export base.830").out);
  ASSERT_EQ(Tool("import base.json job.830").status, 0);
  EXPECT_EQ(Slurp("job.830"), Slurp("base.830"));
  EXPECT_EQ(Slurp("job.BAK"), old);
  ASSERT_EQ(Tool("import base.json new.830").status, 0);
  EXPECT_FALSE(Exists("new.BAK")) << "nothing to keep";
}

// A table is checked whole before anything is written, and its memory follows one row: a table of
// many rows with a refused last row writes nothing, and the tool stays under 64 MB either way.
TEST_F(CsvSetToolTest, ALargeTableIsCheckedAndWrittenInFlatMemory) {
  const std::string exported = Tool("export --csv base.830").out;
  const std::size_t firstEnd = exported.find("\r\n") + 2;
  const std::string header = exported.substr(0, firstEnd);
  // Every column there, each cell empty but one (a cell applied costs the time of an edit).
  const std::string row = ",12345" + std::string(static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) - 1, ',') + "\r\n";
  const auto table = [&](int rows, bool refusedLast) {
    std::string text = header;
    text.reserve(header.size() + static_cast<std::size_t>(rows) * (row.size() + 12));
    for (int i = 0; i < rows; ++i) text += "u" + std::to_string(i) + ".830" + row;
    if (refusedLast) text += "last.830,No\r\n";
    return text;
  };
  const auto peakKb = [] {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
  };
  constexpr long kLimitKb = 64 * 1024;
  // Refused at its last row, after every row was checked: nothing written. The peak of a table ten
  // times as long is no higher than the short one's, give or take the rows' names.
  // Where the memory is not measured (under AddressSanitizer), the long table only costs time.
  const int longTable = test_common::kResidentMemoryMeasured ? 3000 : 600;
  long peak[2] = {};
  for (const int rows : {300, longTable}) {
    WriteFile("big.csv", table(rows, true));
    const Result refused = Tool("import --csv big.csv --template base.830 --out-dir out");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.rfind("zel830-tool: big.csv: row " + std::to_string(rows + 2) + ": 2 cells, the header has ", 0), 0u)
        << refused.err;
    EXPECT_FALSE(Exists("out"));
    peak[rows == longTable] = peakKb();
  }
  if (test_common::kResidentMemoryMeasured) {
    EXPECT_LT(peak[1] - peak[0], 4 * 1024) << "KB more for 2700 more rows";
    EXPECT_LT(peak[1], kLimitKb);
  }

  WriteFile("big.csv", table(300, false));
  const Result written = Tool("import --csv big.csv --template base.830 --out-dir out");
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(Slurp("out/u299.830"), Slurp("out/u0.830"));
  EXPECT_EQ(Slurp("out/u0.830").size(), 8684u);
  if (test_common::kResidentMemoryMeasured) {
    EXPECT_LT(peakKb(), kLimitKb);
  }
}

// A file cell is a name of one file of its own: a control character in it, or two cells that
// name one file (a link there already), refuse the table with the reason.
TEST_F(CsvSetToolTest, AFileCellWithAControlCharacterOrTwoNamesOfOneFileIsRefused) {
  const struct {
    std::string cell;
    const char* link;  // out/NAME made a link to out/a.830 first ("": none)
    std::string err;
  } cases[] = {
      {std::string("b\0.830", 6), "", "row 3, column file: the name holds the control character 0x00"},
      {"b\x1B[2J.830", "", "row 3, column file: the name holds the control character 0x1B"},
      {"b\x7F.830", "", "row 3, column file: the name holds the control character 0x7F"},
      {"b.830", "b.830", "row 3, column file: b.830 is the same file as a.830 of row 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    ASSERT_EQ(std::system("rm -rf out && mkdir out"), 0);
    Save("out/a.830");
    const std::string before = Slurp("out/a.830");
    if (*c.link != '\0') {
      ASSERT_EQ(symlink("a.830", ("out/" + std::string(c.link)).c_str()), 0);
    }
    WriteFile("bad.csv", std::string(kHeader) + "a.830,0012345,No,,\r\n" + c.cell + ",0012346,No,,\r\n");
    const Result r = Tool("import --csv bad.csv --template base.830 --out-dir out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zel830-tool: bad.csv: " + c.err + "\n");
    EXPECT_EQ(Slurp("out/a.830"), before);
    EXPECT_FALSE(Exists("out/a.BAK"));
  }
}

// A write that fails leaves the file and its earlier backup as they were, told by its own reason
// and the name that failed; a backup that is a second name of the file already leaves no staging
// name behind. For set and import alike.
TEST_F(CsvSetToolTest, AFailedWriteKeepsTheFileAndItsBackupAndSaysWhy) {
  Save("older.830");
  s_.PagerImage[31] |= 0x10;  // VIBRATE No: the file before the edit
  Save("before.830");
  WriteFile("base.json", Tool("export base.830").out);
  const struct {
    const char* what;
    const char* prepare;  // sh commands run in the scratch directory first
    const char* limit;    // put before the tool's command
    const char* err;      // "" when it succeeds
  } cases[] = {
      {"a directory at the temporary name", "mkdir a.830.tmp", "", "a.830.tmp: Is a directory"},
      {"a file size limit", "", "ulimit -f 4;", "a.830.tmp: File too large"},
      {"a directory as the file", "rm a.830 && mkdir a.830", "", "a.830: Is a directory"},
      {"the backup a second name of the file", "rm a.BAK && ln a.830 a.BAK", "", ""},
  };
  for (const auto& c : cases) {
    for (const char* command : {"set a.830 VIBRATE=Yes", "import base.json a.830"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + command);
      ASSERT_EQ(std::system("rm -rf a.830 a.BAK a.830.tmp a.BAK.tmp && cp before.830 a.830 && cp older.830 a.BAK"), 0);
      ASSERT_EQ(std::system(c.prepare), 0);
      const std::string file = Exists("a.830") ? Slurp("a.830") : "", bak = Slurp("a.BAK");
      const int raw = std::system((std::string(c.limit) + ZEL830_TOOL_PATH + " " + command + " >out.txt 2>err.txt").c_str());
      const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      if (*c.err == '\0') {
        EXPECT_EQ(status, 0) << Slurp("err.txt");
        EXPECT_EQ(Slurp("a.BAK"), file);
        EXPECT_NE(Slurp("a.830"), file);
        EXPECT_FALSE(Exists("a.BAK.tmp"));
        continue;
      }
      EXPECT_EQ(status, 2);
      EXPECT_EQ(Slurp("err.txt"), std::string("zel830-tool: ") + c.err + "\n");
      EXPECT_EQ(Exists("a.830") ? Slurp("a.830") : "", file);
      EXPECT_EQ(Slurp("a.BAK"), bak);
      EXPECT_FALSE(Exists("a.BAK.tmp"));
      if (std::string(c.what) != "a directory at the temporary name") {
        EXPECT_FALSE(Exists("a.830.tmp"));
      }
    }
  }
}

// set killed (SIGKILL) at moments spread over its run across many files: every file is there and
// is the old or the new record whole, its backup the earlier backup or the old file whole (the old
// file once the file is new), and a run afterwards leaves no temporary or staging name behind.
TEST_F(CsvSetToolTest, SetKilledAnywhereLeavesEveryFileAndBackupWhole) {
  constexpr int kFiles = 20;
  Save("older.830");
  s_.PagerImage[31] |= 0x10;  // VIBRATE No: the files before the edit
  Save("before.830");
  const std::string older = Slurp("older.830"), before = Slurp("before.830");
  const auto reset = [&] {
    for (int i = 0; i < kFiles; ++i) {
      const std::string n = "f" + std::to_string(i);
      // Removed first: a kill between the backup and the rename leaves the two names of one file.
      for (const std::string& name : {n + ".830", n + ".BAK"}) std::remove(name.c_str());
      WriteFile(n + ".830", before);
      WriteFile(n + ".BAK", older);
    }
  };
  std::vector<std::string> args{ZEL830_TOOL_PATH, "set"};
  for (int i = 0; i < kFiles; ++i) args.push_back("f" + std::to_string(i) + ".830");
  args.push_back("VIBRATE=Yes");
  // Runs set, killed after delayUs (negative: not killed); its microseconds to the end.
  const auto run = [&](long delayUs) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (delayUs >= 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  };
  reset();
  const long whole = run(-1);
  const std::string after = Slurp("f0.830");
  ASSERT_NE(after, before);
  ASSERT_EQ(Slurp("f19.830"), after);
  int newSeen = 0, oldSeen = 0;
  for (int trial = 0; trial < 12; ++trial) {
    reset();
    run(whole * trial / 10);
    for (int i = 0; i < kFiles; ++i) {
      const std::string n = "f" + std::to_string(i);
      SCOPED_TRACE("trial " + std::to_string(trial) + ", " + n);
      const std::string file = Slurp(n + ".830"), bak = Slurp(n + ".BAK");
      ASSERT_TRUE(file == before || file == after) << file.size() << " bytes";
      if (file == after) {
        EXPECT_EQ(bak, before);
        ++newSeen;
      } else {
        EXPECT_TRUE(bak == older || bak == before) << bak.size() << " bytes";
        ++oldSeen;
      }
    }
  }
  EXPECT_GT(newSeen, 0);
  EXPECT_GT(oldSeen, 0);
  // Whatever a kill left under the temporary and staging names goes with the next run.
  run(-1);
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = "f" + std::to_string(i);
    EXPECT_FALSE(Exists(n + ".830.tmp")) << n;
    EXPECT_FALSE(Exists(n + ".BAK.tmp")) << n;
  }
}

// A file behind a symbolic link is kept as a copy of its record, not as a second link to the link,
// and what the link named is left as it was.
TEST_F(CsvSetToolTest, AFileBehindALinkIsKeptAsACopy) {
  s_.PagerImage[31] |= 0x10;  // VIBRATE No
  Save("real.830");
  const std::string old = Slurp("real.830");
  ASSERT_EQ(symlink("real.830", "job.830"), 0);
  WriteFile("base.json", Tool("export base.830").out);
  ASSERT_EQ(Tool("import base.json job.830").status, 0);
  struct stat st {};
  ASSERT_EQ(lstat("job.BAK", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Slurp("job.BAK"), old);
  EXPECT_EQ(Slurp("real.830"), old);
  EXPECT_EQ(Slurp("job.830"), Slurp("base.830"));
}

// A fleet table: files read from three pagers, each with its own serial number, exported and
// imported with one of them as the template. The serial number is where each file came from:
// each row's goes into its file, so every file comes back byte for byte; only a cell that is no
// serial number of ten digits is refused.
TEST_F(CsvSetToolTest, AFleetTableOfThreeSerialsImportsBackByteForByte) {
  const char* const serials[] = {"1000000001", "1000000002", "2000000003"};
  const char* const names[] = {"a.830", "b.830", "c.830"};
  for (int k = 0; k < 3; ++k) {
    std::memcpy(s_.PagerImage + image::SerialNumber, serials[k], image::SerialNumberLength);
    Save(names[k]);
    const Result set = Tool(std::string("set ") + names[k] + " '1st Address=" + Ric(k) + "'");
    ASSERT_EQ(set.status, 0) << set.err;
  }
  const Result table = Tool("export --csv a.830 b.830 c.830");
  ASSERT_EQ(table.status, 0) << table.err;
  for (const char* serial : serials) EXPECT_NE(table.out.find(std::string(",") + serial), std::string::npos);
  WriteFile("fleet.csv", table.out);
  const Result back = Tool("import --csv fleet.csv --template a.830 --out-dir back");
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.err, "");
  for (const char* name : names) EXPECT_EQ(Slurp(std::string("back/") + name), Slurp(name)) << name;

  // A cell that is no serial number is refused where it would be written, by row and column.
  std::string bad = table.out;
  bad.replace(bad.find(serials[2]), 10, "20000000X3");
  WriteFile("bad.csv", bad);
  const Result refused = Tool("import --csv bad.csv --template a.830 --out-dir again");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "zel830-tool: bad.csv: row 4, column serial_number: \"20000000X3\" is not a serial number of ten digits\n");
  EXPECT_FALSE(Exists("again"));
}

}  // namespace
}  // namespace tooltest
