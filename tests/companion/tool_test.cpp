// zel830-tool as a script drives it: what each command prints, its exit status, and one clear line
// for every kind of bad input.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "files/hex_dump.h"
#include "files/printout_sheet.h"
#include "image/config_texts.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "kit/code_page.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "link/link_operations.h"
#include "link/person_terms.h"
#include "tests/common/scratch_dir.h"
#include "tests/companion/tool_fixture.h"
#include "tools/companion/config_file.h"
#include "tools/companion/run_status.h"

namespace tooltest {
namespace {

// The expected texts come from SheetText and HexDumpText, called here on the same record that was
// saved, so the tool is held to the library's own output rather than to a second copy written into
// the test.
TEST_F(ToolTest, ShowAndHexPrintThePrintoutsOwnTexts) {
  std::strcpy(s_.Record.printComments.operatorName, "Sam \x84");  // ä
  s_.PagerImage[image::LanguageCode] = 4;
  image::FinaliseImage(s_);
  Save("job.830");
  // UseRecord puts this copy back before each text is made, so the hex dump starts from the same
  // record as the sheet, whatever making the sheet left in s_.
  const image::DataFileRecord saved = s_.Record;
  image::UseRecord(s_, saved);
  const std::string sheet = files::SheetText(s_);
  image::UseRecord(s_, saved);
  const std::string dump = files::HexDumpText(s_);

  const Result show = Tool("show job.830");
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(show.err, "");
  // rfind with position 0 can match at the very start or not at all, so comparing its result with
  // 0 is a test for a prefix. The operator's ä, stored as the byte 0x84, has to come out as the
  // two UTF-8 bytes C3 A4.
  EXPECT_EQ(show.out.rfind("Quorvanta K930S ZEL830 Programmer V01.13 20-03-97\n\n"
                           "Operator Name:       Sam \xC3\xA4\n",
                           0),
            0u)
      << show.out;
  EXPECT_NE(show.out.find("\nVIBRATE             Yes         BAUD                512         \n"), std::string::npos);
  EXPECT_NE(show.out.find("Language Status     German      "), std::string::npos);
  // The printout's sheet, byte for byte where it is ASCII, ending in its form feed.
  std::string ascii;
  // The sheet holds one byte for a character where the tool prints UTF-8, so both sides are
  // reduced to ASCII with one '?' for a character outside it. Here 0x84 becomes '?'.
  for (char c : sheet) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  std::string shown;
  for (std::size_t i = 0; i < show.out.size(); ++i) {
    const auto c = static_cast<unsigned char>(show.out[i]);
    // UTF-8 continuation bytes have the form 10xxxxxx and are dropped, so a longer sequence leaves
    // one '?' for its lead byte. For ä, C3 & C0 is C0 and gives '?', while A4 & C0 is 80 and is
    // skipped, which keeps the two strings in step.
    if (c >= 0x80 && (c & 0xC0) == 0x80) continue;
    shown += c < 0x80 ? static_cast<char>(c) : '?';
  }
  EXPECT_EQ(shown, ascii);
  EXPECT_EQ(show.out.back(), '\f');

  const Result hex = Tool("hex job.830");
  EXPECT_EQ(hex.status, 0) << hex.err;
  EXPECT_EQ(hex.out, dump);
  EXPECT_EQ(hex.out.rfind("Quorvanta K930S ZEL830 Programmer V01.13 20-03-97  -  Hex Display\n\nAddr    0  1  2", 0), 0u);
  // The title, the blank line and the column heading make the 3; the image's 512 rows follow.
  // Lines gives a count here, not the lines themselves.
  EXPECT_EQ(Lines(hex.out), 3 + 512);
}

TEST_F(ToolTest, DiffExitsOneWhenFilesDifferAndZeroWhenTheyAreTheSame) {
  Save("a.830");
  // This one bit is all that is changed between the two saves, so the comparison below can demand
  // exactly one line of output.
  s_.PagerImage[31] |= 0x10;  // VIBRATE No
  Save("b.830");
  // The statuses tell three outcomes apart: 0 for the same, 1 for a difference, and 2 when a file
  // cannot be used, as the table of bad inputs further down checks for diff with a short file.
  Result same = Tool("diff a.830 a.830");
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
  Result differ = Tool("diff a.830 b.830");
  EXPECT_EQ(differ.status, 1);
  EXPECT_EQ(differ.out, "VIBRATE: Yes -> No\n");
}

// One pass plants a symbolic link under the temporary name and the next a FIFO. The import has to
// succeed both times, with the link's target untouched and a regular file as the result.
TEST_F(ToolTest, ImportFollowsNothingPlantedUnderItsTemporaryName) {
  Save("a.830");
  const Result exported = Tool("export a.830");
  ASSERT_EQ(exported.status, 0) << exported.err;
  WriteFile("a.json", exported.out);
  for (const bool fifo : {false, true}) {
    // Clears what the pass before left, since symlink and mkfifo fail when the name already
    // exists. On the first pass there may be nothing to remove, so the results are ignored.
    std::remove("out.830");
    std::remove("out.830.tmp");
    // Written afresh for each pass: an import that wrote through the link would replace or empty
    // this one-byte text.
    WriteFile("victim", "v");
    if (fifo) {
      ASSERT_EQ(mkfifo("out.830.tmp", 0644), 0);
    } else {
      ASSERT_EQ(symlink("victim", "out.830.tmp"), 0);
    }
    alarm(60);  // an import that opened the FIFO would wait for a reader for ever
    const Result imported = Tool("import a.json out.830");
    // Cancels the pending alarm. Left running, its SIGALRM would end the whole test process during
    // some later test.
    alarm(0);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(Slurp("victim"), "v") << fifo;
    EXPECT_EQ(Slurp("out.830"), Slurp("a.830")) << fifo;
    struct stat st {};
    // lstat does not follow links, so a symbolic link that had ended up as out.830 would show as a
    // link here, where stat would report on its target.
    ASSERT_EQ(lstat("out.830", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << fifo;
    // A non-zero result means the name is gone: neither the planted entry nor a leftover temporary
    // file remains.
    EXPECT_NE(lstat("out.830.tmp", &st), 0) << fifo;
  }
}

TEST_F(ToolTest, ExportImportAndCheckThroughTheCommandLine) {
  Save("a.830");
  const Result exported = Tool("export a.830");
  ASSERT_EQ(exported.status, 0) << exported.err;
  WriteFile("a.json", exported.out);
  const Result imported = Tool("import a.json b.830");
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(Slurp("b.830"), Slurp("a.830"));
  // The operand "-" makes import read standard input, and Tool's second argument names the file
  // fed to it. The result must match the import by file name byte for byte.
  EXPECT_EQ(Tool("import - c.830", "a.json").status, 0);
  EXPECT_EQ(Slurp("c.830"), Slurp("a.830"));

  EXPECT_EQ(Tool("check a.830").out, "");
  EXPECT_EQ(Tool("check a.830").status, 0);
  // A POCSAG address has its frame in its low three bits. 1230 leaves 6 when divided by 8 and 1231
  // leaves 7, so these neighbouring addresses fall in different frames and break the rule that
  // check reports.
  image::EncodeRic(s_, 2, "0001230");
  image::EncodeRic(s_, 4, "0001231");
  Save("frames.830");
  // The file without a problem adds nothing to the output; the finding carries its file's name,
  // and one finding is enough to make the status 1.
  const Result check = Tool("check a.830 frames.830");
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "frames.830: 2nd Address: Addresses 2 & 4 should be in same frame!\n");
}

TEST_F(ToolTest, EveryBadInputGetsOneLineAndAStatusOfOneOrTwo) {
  Save("good.830");
  const std::string good = Slurp("good.830");
  WriteFile("short.830", good.substr(0, 100));
  WriteFile("empty.830", "");
  std::string broken = good;
  // Flipping one bit keeps the length right, so the file gets past the size check and is refused
  // for its checksum.
  broken[500] ^= 1;
  WriteFile("broken.830", broken);
  // 8684 bytes is the length of a full record, so this file too is refused for what it holds, not
  // for its size.
  std::string garbage(8684, '\0');
  // 7919 is odd, so the low byte runs through all 256 values before it repeats: 0, 239, 222 and so
  // on. The bytes are the same on every run, which keeps the expected message stable.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) & 0xFF);
  WriteFile("garbage.830", garbage);
  // truncate does not create a file, so this failure shows that the name is still free. WriteFile
  // then creates it, and the second call stretches it to 1 << 30, the 1073741824 bytes that the
  // messages below quote.
  ASSERT_EQ(::truncate("huge.830", 0), -1);
  WriteFile("huge.830", "");
  ASSERT_EQ(::truncate("huge.830", 1L << 30), 0);  // sparse: a gigabyte that takes no room
  ASSERT_EQ(::mkdir("dir.830", 0700), 0);
  // Opening a FIFO for reading waits until there is a writer, and none comes here, so the tool has
  // to refuse it by its type instead of waiting for data.
  ASSERT_EQ(::mkfifo("fifo.830", 0600), 0);
  // The text stops after 8 characters, so the parser meets the end at column 9, the position in
  // the expected message.
  WriteFile("bad.json", "{\"raw\": ");
  WriteFile("array.json", "[1, 2]");
  WriteFile("types.json", "{\"raw\": {\"image\": \"zz\"}}");
  WriteFile("binary.json", garbage);
  // The brackets balance, so the syntax is not what is wrong. The message must be about depth,
  // although the outermost value is an array as in array.json.
  WriteFile("deep.json", std::string(500000, '[') + std::string(500000, ']'));  // under the size limit
  // An export with one number no double can hold, at the top and inside a group.
  const std::string exported = Tool("export good.830").out;
  // The position is asserted before use because replace throws when given npos. The 19 characters
  // replaced are the whole of the searched text, its final 1 included, and each edit works on a
  // copy, so the position stays right for the next one.
  const std::size_t version = exported.find("\"format_version\": 1");
  ASSERT_NE(version, std::string::npos);
  WriteFile("overflow.json", std::string(exported).replace(version, 19, "\"format_version\": 1e999"));
  WriteFile("version.json", std::string(exported).replace(version, 19, "\"format_version\": 2"));
  const std::size_t vibrate = exported.find("\"VIBRATE\": \"Yes\"");
  ASSERT_NE(vibrate, std::string::npos);
  // 16 is the length of the searched text. The message for this document must give the path to the
  // value, options.VIBRATE, not just its name.
  WriteFile("nested.json", std::string(exported).replace(vibrate, 16, "\"VIBRATE\": -1e400"));

  // Status 1 is for an import whose document was read but refused for its content. Files that
  // cannot be used, wrong command lines and unknown ports give 2. The message is matched as a
  // prefix, so values such as the checksums need not be spelled out.
  const struct {
    const char* args;
    int status;
    const char* message;  // the start of the one line on standard error
    bool usage = false;   // a usage error: the synopsis follows
  } cases[] = {
      {"show short.830", 2, "zel830-tool: short.830: not a .830 file: 100 bytes"},
      {"show empty.830", 2, "zel830-tool: empty.830: not a .830 file: 0 bytes"},
      {"show missing.830", 2, "zel830-tool: missing.830: No such file or directory"},
      {"hex dir.830", 2, "zel830-tool: dir.830: Is a directory"},
      {"export fifo.830", 2, "zel830-tool: fifo.830: not a regular file"},
      {"show broken.830", 2, "zel830-tool: broken.830: not a valid file (checksum: stored 0x"},
      {"show garbage.830", 2, "zel830-tool: garbage.830: not a valid file (version: "},
      {"diff good.830 short.830", 2, "zel830-tool: short.830: not a .830 file"},
      {"import bad.json out.830", 1, "zel830-tool: bad.json: JSON: parse error at line 1, column 9"},
      {"import array.json out.830", 1, "zel830-tool: array.json: JSON: not an object"},
      {"import types.json out.830", 1, "zel830-tool: types.json: raw.image: not a list of 512 lines"},
      {"import binary.json out.830", 1, "zel830-tool: binary.json: JSON: parse error"},
      {"import deep.json out.830", 1, "zel830-tool: deep.json: JSON: nested deeper than 16 levels"},
      {"import overflow.json out.830", 1, "zel830-tool: overflow.json: format_version: number overflow parsing '1e999'"},
      {"import version.json out.830", 1, "zel830-tool: version.json: format_version: not 1"},
      {"import nested.json out.830", 1, "zel830-tool: nested.json: options.VIBRATE: number overflow parsing '-1e400'"},
      {"import dir.830 out.830", 2, "zel830-tool: dir.830: Is a directory"},
      {"import huge.830 out.830", 2, "zel830-tool: huge.830: 1073741824 bytes, too large for a configuration"},
      {"frobnicate", 2, "zel830-tool: 'frobnicate' is not a command", true},
      {"show", 2, "zel830-tool: show: missing operand", true},
      {"show a b", 2, "zel830-tool: show: too many operands", true},
      {"diff --colour a b", 2, "zel830-tool: diff: unknown option '--colour'", true},
      {"journal --serial", 2, "zel830-tool: journal: option '--serial' needs a value", true},
      // A COM number is a port's name, never a file's: only COM1 to COM4 are there.
      {"read --port COM9 out.830", 2, "zel830-tool: read: --port COM9: no such port; COM1 to COM4, or a device's path"},
      {"verify --port com0 good.830", 2, "zel830-tool: verify: --port com0: no such port"},
      {"program --port COM12 good.830", 2, "zel830-tool: program: --port COM12: no such port"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Tool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    // Usage errors add the synopsis and where to read more; every other problem is one line.
    if (!c.usage) {
      EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
  }
  // A huge file holds a record in its first 8684 bytes at most: check says what it found; a
  // directory cannot be read at all.
  const Result check = Tool("check short.830 huge.830 broken.830 dir.830");
  // check carries on past a file it cannot read, and that failure's 2 outranks the 1 for findings.
  // Findings go to standard output, even for the short file that show treats as an error; only the
  // directory reaches standard error.
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.err, "zel830-tool: dir.830: Is a directory\n");
  EXPECT_NE(check.out.find("short.830: file: not a .830 file: 100 bytes\n"), std::string::npos);
  EXPECT_NE(check.out.find("huge.830: length: 1073741824 bytes; only the first 8684 are the record\n"), std::string::npos);
  EXPECT_NE(check.out.find("broken.830: checksum: stored 0x"), std::string::npos);
  // The imports in the table name out.830 as their target, so a stream that cannot open it shows
  // that none of them left a file behind.
  EXPECT_FALSE(std::ifstream("out.830").good()) << "nothing written for a refused document";
}

TEST_F(ToolTest, HelpAndVersion) {
  const Result help = Tool("--help");
  EXPECT_EQ(help.status, 0);
  // The line break, two spaces and trailing space around the name match an entry in the help's
  // list, not the same word inside a sentence.
  for (const char* command : {"show", "hex", "check", "diff", "export", "import", "journal"})
    EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  const Result showHelp = Tool("show --help");
  EXPECT_EQ(showHelp.status, 0);
  EXPECT_NE(showHelp.out.find("git config diff.zel830.textconv 'zel830-tool show'"), std::string::npos);
  EXPECT_EQ(Tool("--version").out, "zel830-tool 1.13\n");
  EXPECT_EQ(Tool("").status, 2);
  // Every exit status any command gives, those at the adaptor too.
  for (const char* status : {"0", "1", "2"})
    EXPECT_NE(help.out.find(std::string("\n  ") + status + " "), std::string::npos) << status;
  // The rows come from the companion table itself, so a status added there without a line in the
  // help fails here.
  for (const companion::RunStatusRow& row : companion::kRunStatuses)
    EXPECT_NE(help.out.find("\n  " + std::to_string(row.status) + " "), std::string::npos) << row.status;
  EXPECT_NE(help.out.find("\n  130  ended by Ctrl+C"), std::string::npos) << help.out;
  // help's own help, as every command's.
  const Result helpHelp = Tool("help --help");
  EXPECT_EQ(helpHelp.status, 0) << helpHelp.err;
  EXPECT_EQ(helpHelp.out.rfind("Usage: zel830-tool help [COMMAND]\n", 0), 0u) << helpHelp.out;
  EXPECT_EQ(helpHelp.err, "");
}

// --accept takes the questions a run asks, all of them from the one table, and only those: a file
// step's question is the command line's own to answer.
TEST_F(ToolTest, ProgramAcceptsTheRunsQuestionsOnly) {
  const Result help = Tool("program --help");
  EXPECT_EQ(help.status, 0) << help.err;
  // Comparing with linkRun checks both directions: a question a run asks must be listed, and any
  // other must be absent.
  for (const zlink::QuestionInfo& q : zlink::kQuestions)
    EXPECT_EQ(help.out.find("\n  " + std::string(q.name) + " ") != std::string::npos, q.linkRun) << q.name;
  Save("job.830");
  const Result file = Tool("program job.830 --accept overwrite");
  EXPECT_EQ(file.status, 2);
  // The names are written out in order, so a change to the questions the message lists has to be
  // made here as well.
  EXPECT_EQ(file.err.rfind("zel830-tool: program: no question is named 'overwrite' (the questions: intrinsically-safe, "
                           "safety-conflict, hardware-options, full-only, services, lose-changes, "
                           "test-data-not-restored)\n", 0), 0u) << file.err;
}

// The line of text that begins with the prefix, "" when none does.
std::string LineStartingWith(const std::string& text, const std::string& prefix) {
  // Gives the first match, without its newline. Callers search the result for a text, and a search
  // in "" for a text that is not empty fails, so a missing line shows up as a failed expectation.
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return line;
  return "";
}

// The adaptor commands' usage and help are the link's catalogue and the questions' table: every
// read of the Read menu for read, every programming run for program and verify, each with its
// menu text, and every question program's --accept takes, with what it asks.
TEST_F(ToolTest, TheAdaptorCommandsHelpListsTheCataloguesRunsAndEveryQuestion) {
  // The programming runs --what chooses between: those named after bytes a read reads.
  std::vector<const zlink::LinkOperation*> programRuns;
  // A programming run counts when the read catalogue has a run of the same name. The size check
  // below stops the test if that changes, before the help is compared with a wrong list.
  for (const zlink::LinkOperation* op : zlink::kProgOperations)
    if (zlink::FindOperation(zlink::kReadOperations, op->name) != nullptr) programRuns.push_back(op);
  ASSERT_EQ(programRuns.size(), 2u);
  const struct {
    const char* command;
    std::vector<const zlink::LinkOperation*> runs;
    bool quoted;  // the menu text in quotes
  } commands[] = {
      {"read", {std::begin(zlink::kReadOperations), std::end(zlink::kReadOperations)}, false},
      {"program", programRuns, true},
      {"verify", programRuns, true},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    const Result help = Tool(std::string(c.command) + " --help");
    ASSERT_EQ(help.status, 0) << help.err;
    const std::string usage =
        LineStartingWith(help.out, std::string("Usage: zel830-tool ") + c.command + " ");
    // Each run must be named in the usage line and also have its own --what line with its menu
    // text, in quotes for program and verify and bare for read.
    for (const zlink::LinkOperation* op : c.runs) {
      EXPECT_NE(usage.find(op->name), std::string::npos) << op->name << " not in " << usage;
      const std::string line = LineStartingWith(help.out, std::string("  --what ") + op->name + " ");
      const std::string text = c.quoted ? "\"" + std::string(op->menuText) + "\"" : op->menuText;
      EXPECT_NE(line.find(text), std::string::npos) << op->name << ": " << line;
    }
  }
  const std::string help = Tool("program --help").out;
  std::size_t named = 0;
  for (const zlink::QuestionInfo& q : zlink::kQuestions) {
    if (!q.linkRun) continue;
    const std::string line = LineStartingWith(help, std::string("  ") + q.name + " ");
    EXPECT_NE(line.find(q.about), std::string::npos) << q.name << ": " << line;
    named += line.empty() ? 0 : 1;
  }
  // Counting the lines found against the questions marked linkRun catches a missing line by
  // itself: searching an empty line for an empty description would succeed.
  std::size_t asked = 0;
  for (const zlink::QuestionInfo& q : zlink::kQuestions) asked += q.linkRun ? 1 : 0;
  EXPECT_EQ(named, asked);
}

TEST_F(ToolTest, JournalShowsTheRecordsOfOnePagerAndSaysWhatItSkipped) {
  zlink::JournalRecord r;
  r.time = "2026-12-24T03:04:10Z";
  r.operation = "Block Program";
  r.result = "verified";
  r.rics = {"0011501", "0000000", "0000000", "0000000"};
  zlink::JournalLocation where;
  where.path = scratch_.Path() + "/journal.jsonl";
  std::string error;
  for (const char* serial : {"1000000001", "1000000002"}) {
    r.serial = serial;
    // The ten digits of the serial complete the id's last group: "00" and "1000000002" give
    // 001000000002, as the output below shows.
    r.id = std::string("0194f0a2-5b3c-7d2e-8f00-00") + serial;
    ASSERT_TRUE(zlink::AppendJournalLine(where, zlink::JournalLine(r), &error)) << error;
  }
  // The tool is given no path, so it finds the journal through this variable, which it takes over
  // from the test's environment. The final 1 replaces a value already set.
  setenv(zlink::kJournalVariable, where.path.c_str(), 1);
  const Result one = Tool("journal --serial 1000000002");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out,
            "2026-12-24T03:04:10Z  Block Program  serial 1000000002  verified\n"
            "    id: 0194f0a2-5b3c-7d2e-8f00-001000000002\n"
            "    RIC 1-4: 0011501 0000000 0000000 0000000\n");
  // With --json a record takes one line, where the plain form above takes three.
  EXPECT_EQ(Lines(Tool("journal --json").out), 2);

  // The stream is a temporary that closes at the end of the statement, so the line is in the file
  // before the tool runs. It is the third line, after the two records, hence the ":3:" in the
  // message.
  std::ofstream(where.path, std::ios::app) << "{not a record\n";
  const Result skipped = Tool("journal");
  EXPECT_EQ(skipped.status, 1);
  // Both good records are still printed at three lines each, which makes 6. The skipped line shows
  // in the status and on standard error.
  EXPECT_EQ(Lines(skipped.out), 6);
  EXPECT_EQ(skipped.err, "zel830-tool: " + where.path + ":3: skipped, not JSON\n");

  // The bench's journal before its first run: told, no records, no fault.
  const std::string none = scratch_.Path() + "/none.jsonl";
  setenv(zlink::kJournalVariable, none.c_str(), 1);
  for (const char* args : {"journal", "journal --json", "journal --latest --serial 1000000002"}) {
    SCOPED_TRACE(args);
    const Result notYet = Tool(args);
    EXPECT_EQ(notYet.status, 0);
    EXPECT_EQ(notYet.out, "");
    EXPECT_EQ(notYet.err, "zel830-tool: " + none + ": not written yet, so no records\n");
  }

  setenv(zlink::kJournalVariable, "off", 1);
  EXPECT_EQ(Tool("journal").status, 2);
  // A path on the command line is used even while the variable says "off". A named file that is
  // missing is an error with status 2, unlike the journal from the variable that has yet to be
  // written, which gives 0.
  const Result missing = Tool("journal missing.jsonl");
  EXPECT_EQ(missing.err, "zel830-tool: missing.jsonl: No such file or directory\n");
  EXPECT_EQ(missing.status, 2);
  setenv(zlink::kJournalVariable, "off", 1);
}

}  // namespace
}  // namespace tooltest
