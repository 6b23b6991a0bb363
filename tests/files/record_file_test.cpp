// The one writer and the one reader of a .830 file, under the program's rules (faults asked, DOS
// read-only files) and the companion's (plain calls, any regular file): what each failure names,
// what it leaves on the disk, and what the reader makes of files of every length and kind.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/data_file.h"
#include "files_data_fixture.h"

namespace files_test {
namespace {

// Runs ReplaceFile and ReadRecordFile against real files in a working directory, with faults
// injected at chosen file operations. For a replacement, a table gives the disk before, the fault
// and the rules; afterwards the result and all four file names are checked, because what is left
// behind matters as much as the reason. For reading, the table goes through file lengths and kinds
// under both ways of handling faults. Cases share one session and one directory, so the loops put
// back what the case before left.
constexpr std::size_t kRecord = image::kRecordSize;

// The default rules are the program's, so a changed default in ReplaceRules shows up in the
// program cases of the table.
files::ReplaceRules ProgramRules() { return files::ReplaceRules{}; }

// Differs from the defaults in three ways that the table shows: a fault comes back as its own
// error code without a question, a file without write permission is replaced, and the temporary
// file is removed when it cannot be moved into place.
files::ReplaceRules CommandLineRules() {
  files::ReplaceRules rules;
  rules.faults = host::Faults::kReport;
  rules.dosReadOnly = false;
  rules.keepUnplaced = false;
  return rules;
}

const files::ReplaceNames kNames{"JOB.830", "JOB.830.tmp", "JOB.BAK", "JOB.BAK.tmp"};

struct ReplaceCase {
  const char* what;
  bool commandLine;                  // the companion's rules, else the program's
  void (*setUp)();                   // what stands on the disk before
  host::InjectedFault fault;         // {..., error 0}: none
  int reason;                        // 0: replaced
  files::SaveStep step;
  const char* place;
  bool temporaryLeft;
  const char* target;                // what JOB.830 holds afterwards: "new", "old", "dir"
  const char* backup;                // what JOB.BAK holds afterwards: "old", "none"
};

// Three bytes of 7 cannot be mistaken for the new record, which is filled with 0x5C, so a check
// tells old data from new by content.
void OldFile() { WriteBytes("JOB.830", Bytes{7, 7, 7}); }
void ReadOnlyFile() {
  OldFile();
  chmod("JOB.830", 0444);
}
void Directory() { fs::create_directory("JOB.830"); }
// Opening a pipe for reading normally waits for a writer, so code that opened it before looking at
// its kind could hang here instead of failing.
void Fifo() { mkfifo("JOB.830", 0644); }

class ReplaceFileTest : public FilesDataTest {};

TEST_F(ReplaceFileTest, EachFrontEndsRulesOverTheOneMechanism) {
  using files::SaveStep;
  const host::InjectedFault none{host::FileOp::kWrite, "", 0, 0};
  // The cases also fix the order of the steps. A failed backup leaves the old file in place, and a
  // failed move finds JOB.BAK already made, so the backup comes between writing the temporary file
  // and moving it. A read-only file under the program's rules is refused with the temporary file
  // written but no backup made. The full disk gives ENOENT once the program's question is aborted,
  // but ENOSPC on the command line.
  const ReplaceCase cases[] = {
      {"program: a new file", false, nullptr, none, 0, SaveStep::kNone, "", false, "new", "none"},
      {"command line: a new file", true, nullptr, none, 0, SaveStep::kNone, "", false, "new", "none"},
      {"program: the old file kept", false, OldFile, none, 0, SaveStep::kNone, "", false, "new", "old"},
      {"command line: the old file kept", true, OldFile, none, 0, SaveStep::kNone, "", false, "new", "old"},
      {"program: a read-only file stays, as on DOS", false, ReadOnlyFile, none, EACCES, SaveStep::kRename,
       "JOB.830", true, "old", "none"},
      {"command line: a read-only file is replaced and kept", true, ReadOnlyFile, none, 0, SaveStep::kNone, "",
       false, "new", "old"},
      {"program: a full disk is a fault, aborted", false, OldFile, {host::FileOp::kWrite, "JOB.830.tmp", ENOSPC, 1},
       ENOENT, SaveStep::kWrite, "JOB.830.tmp", true, "old", "none"},
      {"command line: a full disk is its own reason", true, OldFile,
       {host::FileOp::kWrite, "JOB.830.tmp", ENOSPC, 1}, ENOSPC, SaveStep::kWrite, "JOB.830.tmp", false, "old",
       "none"},
      {"command line: the backup that cannot be made", true, OldFile, {host::FileOp::kLink, "JOB.BAK.tmp", EACCES, 1},
       EACCES, SaveStep::kBackup, "JOB.BAK", false, "old", "none"},
      {"command line: the file read for a copy", true, OldFile, {host::FileOp::kRead, "JOB.830", EACCES, 1},
       EACCES, SaveStep::kBackup, "JOB.830", false, "old", "none"},
      {"program: not moved into place, the new data kept", false, OldFile,
       {host::FileOp::kRename, "JOB.830.tmp", EXDEV, 1}, EXDEV, SaveStep::kRename, "JOB.830", true, "old", "old"},
      {"command line: not moved into place, nothing left", true, OldFile,
       {host::FileOp::kRename, "JOB.830.tmp", EXDEV, 1}, EXDEV, SaveStep::kRename, "JOB.830", false, "old", "old"},
      {"command line: a directory in the way", true, Directory, none, EISDIR, SaveStep::kRename, "JOB.830", false,
       "dir", "none"},
      {"program: a pipe is no file to replace", false, Fifo, none, files::kNotRegularFile, SaveStep::kWrite,
       "JOB.830", false, "fifo", "none"},
      {"command line: a pipe is no file to replace", true, Fifo, none, files::kNotRegularFile, SaveStep::kWrite,
       "JOB.830", false, "fifo", "none"},
  };
  const Bytes record(kRecord, 0x5C);
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all, because the case before may have left a directory under this name; the other
    // three names are removed as single files.
    fs::remove_all("JOB.830");
    for (const char* name : {"JOB.830.tmp", "JOB.BAK", "JOB.BAK.tmp"}) fs::remove(name);
    answerer_.faults.clear();
    s.CriticalErrorFlag = 0;
    if (c.setUp != nullptr) c.setUp();
    // The link fails as on a file system without hard links, so that the copy reads the old file.
    if (c.fault.op == host::FileOp::kRead) host::InjectFault({host::FileOp::kLink, "JOB.BAK.tmp", EPERM, 1});
    // An error of 0 marks a case without a fault, so nothing is armed for it.
    if (c.fault.error != 0) host::InjectFault(c.fault);

    const files::ReplaceResult result =
        files::ReplaceFile(s, kNames, record.data(), record.size(), c.commandLine ? CommandLineRules() : ProgramRules());
    // A fault that the replacement did not reach would otherwise stay armed and strike in the next
    // case.
    host::ClearInjectedFaults();

    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(result.step, c.step);
    EXPECT_EQ(result.place, c.place);
    // Only the program asks about a fault; the command line's answerer never hears of one.
    EXPECT_EQ(answerer_.faults.size(), !c.commandLine && c.fault.error == ENOSPC ? 1u : 0u);
    EXPECT_EQ(Exists("JOB.830.tmp"), c.temporaryLeft);
    // Holds in every case, also where making the backup fails: the backup's temporary file is not
    // left behind under either set of rules.
    EXPECT_FALSE(Exists("JOB.BAK.tmp"));
    const std::string target = c.target;
    if (target == "new") {
      EXPECT_EQ(ReadBytes("JOB.830"), record);
    } else if (target == "old") {
      EXPECT_EQ(ReadBytes("JOB.830"), (Bytes{7, 7, 7}));
    } else if (target == "dir") {
      // The directory must still be there: it is neither replaced nor moved aside as a backup.
      EXPECT_TRUE(fs::is_directory("JOB.830"));
    } else {
      // Any target text other than new, old and dir ends up here, so a misspelt one in the table
      // would be checked as a pipe.
      EXPECT_TRUE(fs::is_fifo("JOB.830"));
    }
    if (std::string(c.backup) == "old") {
      EXPECT_EQ(ReadBytes("JOB.BAK"), (Bytes{7, 7, 7}));
    } else {
      EXPECT_FALSE(Exists("JOB.BAK"));
    }
  }
}

struct ReadCase {
  const char* what;
  std::size_t length;  // the file's length (ignored for a directory or pipe)
  int kind;            // 0 a file, 1 a directory, 2 a pipe
  int reason;
  std::size_t size;    // the length reported
  bool converted;      // an older layout made up to date
};

// A longer file reports its full length although only its first kRecord bytes become the record. A
// file of 12 bytes also reports its length when refused, while a directory and a pipe report 0.
TEST_F(FilesDataTest, TheOneReaderTakesEveryLengthAndKindOfFile) {
  const ReadCase cases[] = {
      {"the present layout", kRecord, 0, 0, kRecord, false},
      {"longer: the record is its start", kRecord + 100, 0, 0, kRecord + 100, false},
      {"the short older layout", 8611, 0, 0, 8611, true},
      {"the long older layout", 8680, 0, 0, 8680, true},
      {"too short for any layout", 12, 0, files::kNotValidFile, 12, false},
      {"empty", 0, 0, files::kNotValidFile, 0, false},
      {"a directory", 0, 1, EISDIR, 0, false},
      {"a pipe, not waited on", 0, 2, files::kNotRegularFile, 0, false},
  };
  // The expected results are the same both ways, since a wrong length or kind is not a fault to
  // ask about.
  for (const host::Faults faults : {host::Faults::kAsk, host::Faults::kReport}) {
    for (const ReadCase& c : cases) {
      SCOPED_TRACE(c.what);
      fs::remove_all("IN.830");
      Bytes bytes(c.length);
      // The pattern runs 1, 4, 7 and repeats only after 256 bytes, so data shifted by a few bytes
      // does not compare equal. No checksum is worked out for it, and the reader is still expected
      // to accept the present layout.
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 3 + 1);
      if (c.kind == 0) WriteBytes("IN.830", bytes);
      if (c.kind == 1) fs::create_directory("IN.830");
      if (c.kind == 2) mkfifo("IN.830", 0644);
      image::DataFileRecord record{};
      // Filled with a value of its own, so that a failed read which had already stored or cleared
      // some bytes is noticed.
      std::memset(&record, 0xEE, sizeof record);
      const image::DataFileRecord before = record;
      // No case reports 99, so the reader has to set the size on failure too.
      std::size_t size = 99;
      const files::FileResult read = files::ReadRecordFile(s, "IN.830", record, &size, faults);
      EXPECT_EQ(read.reason, c.reason);
      EXPECT_EQ(size, c.size);
      if (!read) {
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "a failed read leaves the record";
      } else if (!c.converted) {
        EXPECT_EQ(std::memcmp(&record, bytes.data(), kRecord), 0);
      } else {
        // A converted record cannot be compared with the file's bytes, so its own length and
        // checksum fields are checked: both must fit the present layout.
        EXPECT_EQ(image::RecordWord(record.length), kRecord);
        EXPECT_EQ(image::RecordWord(record.checksum), image::RecordSum(record));
      }
    }
  }
}

TEST_F(FilesDataTest, TheReadersFaultIsAskedOrToldAsItIs) {
  WriteBytes("IN.830", Bytes(kRecord, 1));
  image::DataFileRecord record{};
  std::size_t size = 0;
  host::InjectFault({host::FileOp::kRead, "IN.830", EIO, 1});
  EXPECT_EQ(files::ReadRecordFile(s, "IN.830", record, &size, host::Faults::kReport).reason, EIO);
  EXPECT_TRUE(answerer_.faults.empty());
  // Armed again because the fault strikes once and the first read has used it up.
  host::InjectFault({host::FileOp::kRead, "IN.830", EIO, 1});
  // When the fault is asked about, the caller gets kNotValidFile and EIO appears only as the
  // question's text; when it is reported, the caller gets EIO itself.
  EXPECT_EQ(files::ReadRecordFile(s, "IN.830", record, &size, host::Faults::kAsk).reason, files::kNotValidFile);
  EXPECT_EQ(answerer_.faults, std::vector<std::string>{"Read Fault error on IN.830"});
}

}  // namespace
}  // namespace files_test
