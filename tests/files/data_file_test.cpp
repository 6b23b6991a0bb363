// The .830 record on disk: checksum, names, save with temporary file and backup, load with its
// checks and the older layouts, refusals that leave the working data alone, and files of any shape.
#include "files/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "files/dos_name_match.h"
#include "files_data_fixture.h"
#include "image/pager_image.h"

namespace files_test {
namespace {

// Offsets used below: the name string at 0, six reserved bytes at 7 to 12, the image at 13 to
// 8204, the sales specification at 8205 to 8430, comments from 8431, the version at 8679, the
// length word at 8680 and the checksum word at 8682, which makes 8684 bytes in all.
constexpr std::size_t kRecord = image::kRecordSize;

// Stores the low byte first and keeps 16 bits: 8684 is 0x21EC, so 0xEC goes to `at` and 0x21 to
// the byte after it.
void PutWord(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A record as this program writes it, with a recognisable image and comments.
Bytes ValidRecord(std::uint8_t seed) {
  // The fill is a pattern in which neighbouring bytes differ by 7, so shifted data shows, and two
  // seeds less than 256 apart give records that differ in every patterned byte. Bytes 7 to 12 stay
  // zero. The checksum covers the first 8682 bytes, so it has to be set last, after version and
  // length; a test that changes such a byte later must sum again.
  Bytes b(kRecord, 0);
  std::memcpy(b.data(), "ZEL830", 7);
  for (std::size_t i = 13; i < 8679; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
  b[8679] = 1;
  PutWord(b, 8680, kRecord);
  PutWord(b, 8682, files::FileChecksum(b.data(), 8682));
  return b;
}

// The message a failed save gives its caller to show.
std::string SaveMessage(const char* heading, int error) {
  return std::string(heading) + "\n" + std::strerror(error) + "\n";
}

// Adds a known record in memory to the fixture's working data `s`. A test calls FillWorkingData
// first, lets a load or save fail, then compares RecordBytes() with before_ to see that not a byte
// of the record moved.
class DataFileTest : public FilesDataTest {
 protected:
  // Working data that a refused load must leave alone.
  void FillWorkingData() {
    // Seed 0x5A is used for no file on disk, so working data that was overwritten from a file
    // cannot pass for untouched. The record already carries its right version, length and
    // checksum.
    const Bytes b = ValidRecord(0x5A);
    std::memcpy(&s.Record, b.data(), kRecord);
    before_ = RecordBytes();
  }
  Bytes before_;
};

// Fixed results pin the algorithm itself: the other tests build their files with the same
// FileChecksum, so a change that still agreed with itself would pass them while files already on
// disk stopped loading. A length of 0 gives 0 whatever the pointer holds.
TEST(FileChecksum, KnownValues) {
  const std::string abc = "abc";
  const Bytes ff(20, 0xFF);
  EXPECT_EQ(files::FileChecksum(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()), 0x00AB);
  EXPECT_EQ(files::FileChecksum(ff.data(), ff.size()), 0x683C);
  EXPECT_EQ(files::FileChecksum(ff.data(), 0), 0);
}

TEST(ReplaceExtension, UpperCasesOnlyTheFileName) {
  // ReplaceExtension changes the string in place, and only after the last slash. In the last row
  // the dot after \x82 also ends the hex escape; a digit or a letter a to f there would be read as
  // part of it.
  const struct {
    const char* path;
    const char* ext;
    const char* want;
  } cases[] = {
      {"job", ".830", "JOB.830"},
      {"job.txt", ".830", "JOB.830"},
      {"Job.830", ".$$$", "JOB.$$$"},
      {"/home/sam/job", ".830", "/home/sam/JOB.830"},
      {"jobs.d/job", ".BAK", "jobs.d/JOB.BAK"},    // a dot in the directory is not an extension
      {"a.b.c", ".830", "A.B.830"},                // the extension starts at the last dot
      {"jobsheet.text", ".830", "JOBSHEET.830"},  // longer than 8.3: kept whole
      {"job.", ".830", "JOB.830"},
      {"dir/", ".830", "dir/.830"},
      {"caf\x82.x", ".830", "CAF\x82.830"},       // only a-z change case
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    files::ReplaceExtension(path, c.ext);
    EXPECT_EQ(path, c.want) << c.path;
  }
}

// Walks one name through three saves: no earlier file, so no backup; an earlier file, which
// becomes JOB.BAK in place of the older backup; and a last rename that fails. Each save puts
// another value in image byte 100, which tells the versions apart.
TEST_F(DataFileTest, SaveMakesTheFileThroughTheTemporaryAndKeepsTheOldAsBackup) {
  s.PagerImage[100] = 0x11;
  ASSERT_EQ(files::SaveDataFile(s, "job", 0).reason, 0);
  const Bytes first = ReadBytes("JOB.830");
  ASSERT_EQ(first.size(), kRecord);
  // The image starts at record offset 13, so image byte 100 is file byte 113.
  EXPECT_EQ(first[13 + 100], 0x11);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data())), "ZEL830");
  EXPECT_EQ(first[8679], 1);
  EXPECT_EQ(first[8680] | first[8681] << 8, 8684);
  EXPECT_EQ(first[8682] | first[8683] << 8, files::FileChecksum(first.data(), 8682));
  EXPECT_FALSE(Exists("JOB.$$$"));
  EXPECT_FALSE(Exists("JOB.BAK"));

  WriteBytes("JOB.BAK", Bytes{1, 2, 3});  // an older backup goes first
  s.PagerImage[100] = 0x22;
  ASSERT_EQ(files::SaveDataFile(s, "job", 0).reason, 0);
  EXPECT_EQ(ReadBytes("JOB.BAK"), first);
  EXPECT_EQ(ReadBytes("JOB.830")[13 + 100], 0x22);
  EXPECT_FALSE(Exists("JOB.$$$"));

  // The new data goes to JOB.$$$ first: when it cannot be moved into place it is there, the old
  // version is the backup, and JOB.830 still holds the old version under its own name.
  host::InjectFault({host::FileOp::kRename, "JOB.$$$", EXDEV, 1});
  // Taken before the failing save, this is the 0x22 version. It is expected afterwards under both
  // JOB.830 and JOB.BAK, because the backup is made before the rename that fails, and that rename
  // is what would have replaced JOB.830.
  const Bytes second = ReadBytes("JOB.830");
  s.PagerImage[100] = 0x33;
  const files::SaveResult renamed = files::SaveDataFile(s, "job", 0);
  EXPECT_EQ(renamed.reason, EXDEV);
  EXPECT_EQ(renamed.step, files::SaveStep::kRename);
  EXPECT_EQ(files::SaveFailureText(renamed), SaveMessage("Rename error", EXDEV));
  EXPECT_EQ(ReadBytes("JOB.$$$")[13 + 100], 0x33);
  EXPECT_EQ(ReadBytes("JOB.BAK"), second);
  EXPECT_EQ(ReadBytes("JOB.830"), second);
}

// The old file gets the staging name JOB.BK$ first, by a hard link or, when link fails with one of
// these errors, by a copy, and then becomes JOB.BAK. The result has to be the same both ways, with
// no staging name left.
TEST_F(DataFileTest, TheBackupIsASecondNameOrASyncedCopyOfTheOldFile) {
  const struct {
    const char* what;
    int linkError;  // 0: the file system has hard links
  } cases[] = {
      {"hard link", 0},
      {"no hard links (FAT)", EPERM},
      {"links not supported", EOPNOTSUPP},
      {"too many links", EMLINK},
  };
  for (const auto& c : cases) {
    WriteBytes("JOB.830", ValidRecord(1));
    WriteBytes("JOB.BAK", Bytes{9});
    if (c.linkError != 0) host::InjectFault({host::FileOp::kLink, "JOB.BK$", c.linkError, 1});
    s.PagerImage[3] = 0x44;
    EXPECT_EQ(files::SaveDataFile(s, "job", 0).reason, 0) << c.what;
    // A fault still waiting would mean the save never tried to link to JOB.BK$, and the copying
    // path would have gone untested although the files look right.
    EXPECT_EQ(host::InjectedFaultsLeft(), 0) << c.what;
    EXPECT_EQ(ReadBytes("JOB.BAK"), ValidRecord(1)) << c.what;
    EXPECT_EQ(ReadBytes("JOB.830"), RecordBytes()) << c.what;
    EXPECT_FALSE(Exists("JOB.$$$")) << c.what;
    EXPECT_FALSE(Exists("JOB.BK$")) << c.what;
  }
}

// The backup comes before the replacement, so a failure there must leave the old JOB.830, the
// earlier backup and the working data whole and remove both temporary names. EACCES from link ends
// the save, whereas EPERM leads to a copy.
TEST_F(DataFileTest, ABackupThatCannotBeMadeStopsTheSaveBeforeTheFileIsReplaced) {
  const struct {
    const char* what;
    bool directory;  // JOB.BAK is a directory (with a file in it)
    host::InjectedFault fault;
    int reason;
  } cases[] = {
      {"a directory named JOB.BAK", true, {}, EISDIR},
      {"no permission to replace JOB.BAK", false, {host::FileOp::kRename, "JOB.BK$", EACCES, 1}, EACCES},
      {"no permission to make the backup", false, {host::FileOp::kLink, "JOB.BK$", EACCES, 1}, EACCES},
      {"copy cannot be written", false, {host::FileOp::kOpen, "JOB.BK$", EACCES, 1}, EACCES},
  };
  for (const auto& c : cases) {
    // The first case leaves JOB.BAK as a directory, which writing a plain file of that name in the
    // next round could not replace.
    fs::remove_all("JOB.BAK");
    WriteBytes("JOB.830", ValidRecord(2));
    if (c.directory) {
      fs::create_directory("JOB.BAK");
      WriteBytes("JOB.BAK/keep", Bytes{1});
    } else {
      WriteBytes("JOB.BAK", Bytes{5});
      // JOB.BK$ is opened for writing only when the backup is copied. The link has to fail with
      // EPERM first, or the open fault would never be reached.
      if (c.fault.op == host::FileOp::kOpen) host::InjectFault({host::FileOp::kLink, "JOB.BK$", EPERM, 1});
      host::InjectFault(c.fault);
    }
    FillWorkingData();
    const files::SaveResult saved = files::SaveDataFile(s, "job", 0);
    EXPECT_EQ(saved.reason, c.reason) << c.what;
    EXPECT_EQ(files::SaveFailureText(saved), SaveMessage("Backup error", c.reason)) << c.what;
    EXPECT_EQ(ReadBytes("JOB.830"), ValidRecord(2)) << c.what;
    EXPECT_FALSE(Exists("JOB.$$$")) << c.what;
    EXPECT_EQ(RecordBytes(), before_) << c.what;
    EXPECT_EQ(host::InjectedFaultsLeft(), 0) << c.what;
    EXPECT_FALSE(Exists("JOB.BK$")) << c.what;
    if (c.directory) {
      EXPECT_EQ(ReadBytes("JOB.BAK/keep"), Bytes{1});
    } else {
      EXPECT_EQ(ReadBytes("JOB.BAK"), Bytes{5}) << c.what << ": the earlier backup stays whole";
    }
    // The working data can still be saved under another name.
    EXPECT_EQ(files::SaveDataFile(s, "other", 0).reason, 0) << c.what;
    // The file can equal before_ byte for byte because the working record already had the version,
    // length and checksum that a save writes.
    EXPECT_EQ(ReadBytes("OTHER.830"), before_) << c.what;
    // Without this the next round would find an earlier OTHER.830 and back it up, leaving an
    // OTHER.BAK as well.
    std::remove("OTHER.830");
  }
}

// Something else already sits under a name the save uses for its own temporary file. Opening it
// for writing would go through the link into VICTIM or block on the FIFO; the save has to replace
// the name instead and still finish with a good file and backup.
TEST_F(DataFileTest, NothingPlantedUnderATemporaryNameIsFollowed) {
  const struct {
    const char* what;
    const char* name;       // saved as
    const char* planted;    // a name the save makes for itself
    bool fifo;              // planted as a FIFO, else as a symbolic link to VICTIM
    bool hardLinks;
  } cases[] = {
      {"link as the record's temporary", "job", "JOB.$$$", false, true},
      {"FIFO as the record's temporary", "job", "JOB.$$$", true, true},
      {"link as the backup's temporary", "job", "JOB.BK$", false, true},
      {"link as the backup's temporary, copied", "job", "JOB.BK$", false, false},
      {"FIFO as the backup's temporary, copied", "job", "JOB.BK$", true, false},
      {"link as the e-mail file's temporary", "MAILPOST", "MAILPOST.$$$", false, true},
  };
  alarm(60);  // a save that opened the FIFO would wait for a reader for ever
  for (const auto& c : cases) {
    // Empties the current directory, so the test must run in a scratch one. Each case then starts
    // without the files of the case before.
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    WriteBytes("VICTIM", Bytes{'v'});
    const std::string target = std::string(c.name) == "job" ? "JOB.830" : "MAILPOST.830";
    const std::string backup = std::string(c.name) == "job" ? "JOB.BAK" : "MAILPOST.BAK";
    WriteBytes(target, ValidRecord(6));
    if (c.fifo) {
      ASSERT_EQ(mkfifo(c.planted, 0644), 0);
    } else {
      fs::create_symlink("VICTIM", c.planted);
    }
    // With link refused the backup is copied, which is the path that writes data under the JOB.BK$
    // name. The fault has no single use, hence the ClearInjectedFaults after the save; otherwise
    // it would reach into later cases.
    if (!c.hardLinks) host::InjectFault({host::FileOp::kLink, "", EPERM, -1});
    s.PagerImage[11] = 0x6B;
    EXPECT_EQ(files::SaveDataFile(s, c.name, 0).reason, 0) << c.what;
    host::ClearInjectedFaults();
    EXPECT_EQ(ReadBytes("VICTIM"), Bytes{'v'}) << c.what;
    // symlink_status looks at the name itself. A plain status would follow a link and report the
    // regular file behind it, hiding a target that had turned into a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.what;
    EXPECT_EQ(ReadBytes(target), RecordBytes()) << c.what;
    EXPECT_EQ(ReadBytes(backup), ValidRecord(6)) << c.what;
    EXPECT_FALSE(Exists(c.planted)) << c.what;
  }
  // Cancels the pending alarm; left running, its signal would kill whatever test of this process
  // came next.
  alarm(0);
}

// On Linux link(2) does not follow a symbolic link, so linking JOB.830 here would only make
// JOB.BAK one more link to jobs/REAL.830. Both rounds, with and without hard links, therefore
// expect a regular file that holds the old record.
TEST_F(DataFileTest, AJobFileBehindALinkIsBackedUpAsACopyOfItsRecord) {
  for (const bool hardLinks : {true, false}) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    fs::create_directory("jobs");
    WriteBytes("jobs/REAL.830", ValidRecord(7));
    fs::create_symlink("jobs/REAL.830", "JOB.830");
    if (!hardLinks) host::InjectFault({host::FileOp::kLink, "", EPERM, -1});
    EXPECT_EQ(files::SaveDataFile(s, "job", 0).reason, 0) << hardLinks;
    host::ClearInjectedFaults();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("JOB.BAK"))) << hardLinks;
    EXPECT_EQ(ReadBytes("JOB.BAK"), ValidRecord(7)) << hardLinks;
    // The link itself is replaced by the new file; what it pointed at keeps the old record.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("JOB.830"))) << hardLinks;
    EXPECT_EQ(ReadBytes("JOB.830"), RecordBytes()) << hardLinks;
    EXPECT_EQ(ReadBytes("jobs/REAL.830"), ValidRecord(7)) << hardLinks;
  }
}

// The refusal has to come before anything is written or asked, because renaming a record over the
// name would destroy the pipe or the link.
TEST_F(DataFileTest, AJobFileThatIsAPipeOrADeviceIsRefusedNotReplaced) {
  const struct {
    const char* what;
    bool fifo;  // else a link to /dev/null
  } cases[] = {{"FIFO", true}, {"link to a device", false}};
  for (const auto& c : cases) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    if (c.fifo) {
      ASSERT_EQ(mkfifo("JOB.830", 0644), 0);
    } else {
      fs::create_symlink("/dev/null", "JOB.830");
    }
    for (const int ask : {0, 1}) {
      // A Yes stands ready, so an overwrite question that did come would be answered and recorded
      // in `asked`, which the check below wants empty.
      answerer_.yes = {true};
      answerer_.asked.clear();
      const files::SaveResult saved = files::SaveDataFile(s, "job", ask);
      EXPECT_EQ(saved.reason, files::kNotRegularFile) << c.what;
      EXPECT_EQ(files::SaveFailureText(saved), "Write error\nnot a regular file\n") << c.what;
      EXPECT_TRUE(answerer_.asked.empty()) << c.what;
    }
    const auto status = fs::symlink_status("JOB.830");
    EXPECT_TRUE(c.fifo ? fs::is_fifo(status) : fs::is_symlink(status)) << c.what;
    // The directory holds one entry, JOB.830 itself: neither a temporary record nor a backup was
    // made.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << c.what;
  }
}

// The copy is written under the staging name and takes the name JOB.BAK only once complete and
// synced. If it were written straight to JOB.BAK, a full disk would cost the user the earlier
// backup. Seeds 8 and 9 keep the old file and the old backup distinguishable.
TEST_F(DataFileTest, ACopyCutShortLeavesTheEarlierBackupWhole) {
  const struct {
    const char* what;
    host::InjectedFault fault;
    int reason;
  } cases[] = {
      // A full disk is a fault (answered Abort here); the temporary record stays, as after every
      // fault, but no part of a copy does.
      {"disk full", {host::FileOp::kWrite, "", ENOSPC, 1}, ENOENT},
      {"copy not synced", {host::FileOp::kSync, "", EACCES, 1}, EACCES},
  };
  for (const auto& c : cases) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    WriteBytes("JOB.830", ValidRecord(8));
    WriteBytes("JOB.BAK", ValidRecord(9));
    // Refusing hard links forces the copy, without which the write and sync faults below would
    // have nothing to hit.
    host::InjectFault({host::FileOp::kLink, "", EPERM, -1});
    // The copy is the second file written; the faults meant for it are put on both its names.
    for (const char* name : {"JOB.BAK", "JOB.BK$"}) {
      host::InjectedFault f = c.fault;
      f.place = name;
      host::InjectFault(f);
    }
    const files::SaveResult saved = files::SaveDataFile(s, "job", 0);
    // The fault was set on two names and the link fault has no single use, so some remain after
    // the save and must go before the next case.
    host::ClearInjectedFaults();
    EXPECT_EQ(saved.reason, c.reason) << c.what;
    EXPECT_EQ(saved.step, files::SaveStep::kBackup) << c.what;
    EXPECT_EQ(ReadBytes("JOB.BAK"), ValidRecord(9)) << c.what;
    EXPECT_EQ(ReadBytes("JOB.830"), ValidRecord(8)) << c.what;
    EXPECT_FALSE(Exists("JOB.BK$")) << c.what;
  }
}

// JOB.BAK a second name of JOB.830 already (as a save killed between its backup and its rename
// leaves it, with JOB.BK$ a third name): rename(2) between two names of one file does nothing, and
// the staging name must not be left behind.
TEST_F(DataFileTest, BackupThatIsAlreadyASecondNameOfTheFileLeavesNoStagingName) {
  for (const bool leftover : {false, true}) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    WriteBytes("JOB.830", ValidRecord(8));
    ASSERT_EQ(link("JOB.830", "JOB.BAK"), 0);
    if (leftover) {
      ASSERT_EQ(link("JOB.830", "JOB.BK$"), 0);
    }
    // Seed 0x5A in memory against seed 8 on disk. JOB.830 and JOB.BAK are one file here, so
    // writing the new record into JOB.830 in place would change the backup too; the checks hold
    // because a new file is renamed over the name.
    FillWorkingData();
    ASSERT_EQ(files::SaveDataFile(s, "job", 0).reason, 0) << leftover;
    EXPECT_FALSE(Exists("JOB.BK$")) << leftover;
    EXPECT_FALSE(Exists("JOB.$$$")) << leftover;
    EXPECT_EQ(ReadBytes("JOB.BAK"), ValidRecord(8)) << leftover;
    EXPECT_EQ(ReadBytes("JOB.830"), RecordBytes()) << leftover;
  }
}

// Unlike load and save, delete takes the name as given: "job" goes and JOB.830 stays. unlink(2)
// asks for write permission on the directory, not on the file, so the EACCES for "ro" comes from a
// check of the file's mode bits that delete makes itself.
TEST_F(DataFileTest, DeleteRemovesExactlyTheNamedFile) {
  WriteBytes("job", Bytes{1});
  WriteBytes("JOB.830", Bytes{2});
  WriteBytes("ro", Bytes{3});
  chmod("ro", 0444);
  EXPECT_EQ(files::DeleteDataFile("job").reason, 0);
  EXPECT_FALSE(Exists("job"));
  EXPECT_TRUE(Exists("JOB.830"));
  const files::FileResult missing = files::DeleteDataFile("job");
  EXPECT_EQ(missing.reason, ENOENT);
  EXPECT_EQ(files::DeleteFailureText(missing), "Can't delete\nNo such file or directory\n");
  EXPECT_EQ(files::DeleteDataFile("ro").reason, EACCES);
  EXPECT_TRUE(Exists("ro"));
}

TEST_F(DataFileTest, AnotherExtensionLoadsAndSavesThe830File) {
  s.PagerImage[5] = 0x42;
  ASSERT_EQ(files::SaveDataFile(s, "job.txt", 0).reason, 0);
  EXPECT_TRUE(Exists("JOB.830"));
  EXPECT_FALSE(Exists("job.txt"));
  // Cleared so that the 0x42 found after the load can only have come from the file.
  s.PagerImage[5] = 0;
  ASSERT_EQ(files::LoadDataFile(s, "job.txt").reason, 0);
  EXPECT_EQ(s.PagerImage[5], 0x42);
}

TEST_F(DataFileTest, OverwriteIsAskedOnlyWhenWanted) {
  ASSERT_EQ(files::SaveDataFile(s, "job", 0).reason, 0);
  const Bytes first = ReadBytes("JOB.830");
  s.PagerImage[7] = 0x77;
  // Without the ask flag no question comes.
  ASSERT_EQ(files::SaveDataFile(s, "job", 0).reason, 0);
  EXPECT_TRUE(answerer_.asked.empty());

  // The answer's own character is the new image byte. On N the save returns kNotConfirmed and the
  // file keeps 0x77 from the save above; on Y the byte becomes 0x59. No comes first, so that it is
  // tested against a file that differs from memory.
  for (const char answer : {'N', 'Y'}) {
    const Bytes was = ReadBytes("JOB.830");
    s.PagerImage[7] = static_cast<std::uint8_t>(answer);
    answerer_.asked.clear();
    answerer_.yes = {answer == 'Y'};
    const files::SaveResult saved = files::SaveDataFile(s, "job", 1);
    EXPECT_EQ(answerer_.asked, std::vector<image::Question>{image::Question::kOverwrite});
    EXPECT_EQ(saved.reason, answer == 'Y' ? 0 : files::kNotConfirmed);
    EXPECT_EQ(files::SaveFailureText(saved), "") << "a No is no failure to tell";
    EXPECT_EQ(ReadBytes("JOB.830")[13 + 7], answer == 'Y' ? 'Y' : was[13 + 7]);
    EXPECT_FALSE(Exists("JOB.$$$"));
  }
  (void)first;
}

// Each old file is cut from a present record, and the load must give that record back. The six
// reserved bytes are absent from the old layouts and come back as zero, which is what ValidRecord
// has there.
TEST_F(DataFileTest, OlderLayoutsLoadWithLengthAndChecksumRecomputed) {
  const Bytes present = ValidRecord(3);
  // 8611 bytes: header, image, 159 bytes not kept, comments with the version and four more bytes.
  Bytes short8611(present.begin(), present.begin() + 7);
  // Adds up as 7 header bytes, 8192 of image, 159 that are dropped and 253 from offset 8431 to the
  // end: 8611.
  short8611.insert(short8611.end(), present.begin() + 13, present.begin() + 8205);
  short8611.insert(short8611.end(), 159, 0xEE);
  short8611.insert(short8611.end(), present.begin() + 8431, present.end());
  ASSERT_EQ(short8611.size(), 8611u);
  Bytes want8611 = present;
  std::fill(want8611.begin() + 8205, want8611.begin() + 8431, 0);  // no sales specification
  PutWord(want8611, 8682, files::FileChecksum(want8611.data(), 8682));

  // 8678 to 8683 bytes: the present layout without the reserved bytes; only 8678 bytes count.
  Bytes want8678 = present;
  PutWord(want8678, 8682, files::FileChecksum(want8678.data(), 8682));

  struct Case {
    std::size_t length;
    Bytes file;
    // A reference, so each case must be given a named record that outlives the list, as want8611
    // and want8678 do.
    const Bytes& want;
  };
  std::vector<Case> cases = {{8611, short8611, want8611}};
  for (std::size_t length : {8678u, 8681u, 8683u}) {
    Bytes file(present.begin(), present.begin() + 7);
    file.insert(file.end(), present.begin() + 13, present.end());
    // Without the six reserved bytes the file is 8684 - 6 = 8678 bytes long. The longer ones are
    // padded with 0x99, which must not show up in the loaded record.
    file.resize(length, 0x99);
    // Every offset after the header is six lower here, so 8674 is the low byte of the length word.
    file[8680 - 6] = 0x12;  // stale length and checksum in the old file are replaced
    cases.push_back({length, file, want8678});
  }
  for (const Case& c : cases) {
    WriteBytes("OLD.830", c.file);
    std::memset(&s.Record, 0, kRecord);
    EXPECT_EQ(files::LoadDataFile(s, "old").reason, 0) << c.length;
    EXPECT_EQ(RecordBytes(), c.want) << c.length;
  }
}

// Each damaged record is wrong in one respect only, so each check is tested alone: the bad version
// and the bad length get a fresh checksum, while the bad checksum comes from one flipped bit that
// is not summed again. The read-only file is a good record, refused because a load also wants the
// file to be writable.
TEST_F(DataFileTest, RefusedFilesLeaveTheWorkingDataAsItWas) {
  const Bytes good = ValidRecord(9);
  Bytes badSum = good;
  badSum[500] ^= 1;
  Bytes badVersion = good;
  badVersion[8679] = 2;
  PutWord(badVersion, 8682, files::FileChecksum(badVersion.data(), 8682));
  Bytes badLength = good;
  PutWord(badLength, 8680, 8683);
  PutWord(badLength, 8682, files::FileChecksum(badLength.data(), 8682));
  Bytes old8611Version2(8611, 0);
  // In the 8611-byte layout the version stands at 7 + 8192 + 159 + 248 = 8606, after the comments.
  old8611Version2[8606] = 2;
  const struct {
    const char* what;
    Bytes file;
    mode_t mode;
    int reason;  // the load's reason
  } cases[] = {
      {"wrong checksum", badSum, 0644, files::kNotValidFile},
      {"wrong version", badVersion, 0644, files::kNotValidFile},
      {"wrong length field", badLength, 0644, files::kNotValidFile},
      {"8611 bytes, version 2", old8611Version2, 0644, files::kNotValidFile},
      {"short", Bytes(100, 1), 0644, files::kNotValidFile},
      {"8677 bytes", Bytes(8677, 1), 0644, files::kNotValidFile},
      {"empty", Bytes{}, 0644, files::kNotValidFile},
      {"missing", Bytes{}, 0, ENOENT},
      {"read-only", good, 0444, EACCES},
      // No writer: a read would wait for ever.
      {"named pipe", Bytes{}, S_IFIFO | 0644, files::kNotValidFile},
  };
  alarm(60);  // a load waiting on the pipe ends the test instead of hanging it
  for (const auto& c : cases) {
    std::remove("CASE.830");
    if (S_ISFIFO(c.mode)) {
      ASSERT_EQ(mkfifo("CASE.830", c.mode & 0777), 0);
    } else if (c.mode != 0) {
      WriteBytes("CASE.830", c.file);
      chmod("CASE.830", c.mode);
    }
    FillWorkingData();
    // The flag belongs to the working data but not to the record, so it is set and compared
    // separately: a refused load must not clear it.
    s.DefaultDataFlag = 1;
    EXPECT_EQ(files::LoadDataFile(s, "case").reason, c.reason) << c.what;
    EXPECT_EQ(RecordBytes(), before_) << c.what;
    EXPECT_EQ(s.DefaultDataFlag, 1) << c.what;
  }
  alarm(0);
  EXPECT_EQ(files::ReasonText(ENOENT), "No such file or directory\n");
  EXPECT_EQ(files::ReasonText(files::kNotValidFile), "Not a valid file");
  EXPECT_EQ(files::LoadFailureText(files::FileResult{files::kNotValidFile}), "Error reading file\nNot a valid file");
  EXPECT_EQ(files::LoadFailureText(files::FileResult{EACCES}), "Error reading file\nPermission denied\n");
}

TEST_F(DataFileTest, FileUsableNeedsAFileThatMayBeWritten) {
  WriteBytes("rw", Bytes{1});
  WriteBytes("ro", Bytes{1});
  chmod("ro", 0444);  // root may write it all the same: the mode bits decide
  EXPECT_EQ(files::FileUsable(s, "rw").reason, 0);
  EXPECT_EQ(files::FileUsable(s, "ro").reason, EACCES);
  EXPECT_EQ(files::FileUsable(s, "missing").reason, ENOENT);
  fs::create_directory("dir.830");  // a save must not make a directory its backup
  EXPECT_EQ(files::FileUsable(s, "dir.830").reason, EISDIR);
  // "rw" was usable a moment ago, so the refusal can only come from the flag.
  s.CriticalErrorFlag = 3;
  EXPECT_NE(files::FileUsable(s, "rw").reason, 0);
}

// The record is written to JOB.$$$ before the read-only target stops the save, and it is kept
// there, so the new data is not lost. No backup is made, since the old file stays in place.
TEST_F(DataFileTest, SavingOverAReadOnlyFileEndsInRenameError) {
  WriteBytes("JOB.830", Bytes{7, 7, 7});
  chmod("JOB.830", 0444);
  const files::SaveResult saved = files::SaveDataFile(s, "job", 1);
  EXPECT_EQ(saved.reason, EACCES);
  EXPECT_EQ(files::SaveFailureText(saved), "Rename error\nPermission denied\n");
  EXPECT_TRUE(answerer_.asked.empty()) << "no question: the file is not usable";
  EXPECT_EQ(ReadBytes("JOB.830"), (Bytes{7, 7, 7}));
  EXPECT_FALSE(Exists("JOB.BAK"));
  EXPECT_EQ(ReadBytes("JOB.$$$"), RecordBytes());
}

TEST_F(DataFileTest, WriteFailureRemovesTheTemporaryFile) {
  // A directory under the temporary name makes creating the file fail with EISDIR, before JOB.830
  // is touched.
  fs::create_directory("JOB.$$$");  // cannot be created as a file
  const files::SaveResult saved = files::SaveDataFile(s, "job", 0);
  EXPECT_EQ(saved.reason, EISDIR);
  EXPECT_EQ(files::SaveFailureText(saved), SaveMessage("Write error", EISDIR));
  EXPECT_FALSE(Exists("JOB.830"));
}

TEST_F(DataFileTest, SavedFileIsTheSameAfterLoadAndSave) {
  // Reserved bytes and a sales specification that no screen shows go out again unchanged.
  Bytes file = ValidRecord(0x21);
  // Offset 9 lies in the reserved bytes and 8205 starts the sales specification. Both are inside
  // the summed 8682 bytes, so the checksum is put in again below.
  file[9] = 0xAB;
  std::memcpy(file.data() + 8205, "SO-1234", 8);
  PutWord(file, 8682, files::FileChecksum(file.data(), 8682));
  WriteBytes("IN.830", file);
  ASSERT_EQ(files::LoadDataFile(s, "in").reason, 0);
  ASSERT_EQ(files::SaveDataFile(s, "out", 0).reason, 0);
  EXPECT_EQ(ReadBytes("OUT.830"), file);
  ASSERT_EQ(files::LoadDataFile(s, "out").reason, 0);
  ASSERT_EQ(files::SaveDataFile(s, "again", 0).reason, 0);
  EXPECT_EQ(ReadBytes("AGAIN.830"), file);
}

TEST_F(DataFileTest, AFileOfAnyLengthAndContentLoadsOrIsRefused) {
  // A fixed seed gives the same files on each run, so a failing length can be repeated.
  std::mt19937 random(830);
  std::vector<std::size_t> lengths;
  // Steps of 97 cover the whole range thinly; the second loop takes each length from 8600 to 8700,
  // around the limits 8611, 8678 and 8684 where the layout changes.
  for (std::size_t n = 0; n <= 9000; n += 97) lengths.push_back(n);
  for (std::size_t n = 8600; n <= 8700; ++n) lengths.push_back(n);
  for (const std::size_t n : lengths) {
    Bytes file(n);
    for (auto& b : file) b = static_cast<std::uint8_t>(random());
    // Half of them valid where the layout allows, to reach the accepting paths too.
    const bool makeValid = n >= kRecord && random() % 2 == 0;
    // Only version, length and checksum are made right. The first seven bytes stay random and the
    // load must still succeed, so it does not depend on the name string; bytes beyond 8684 do not
    // count either.
    if (makeValid) {
      file[8679] = 1;
      PutWord(file, 8680, kRecord);
      PutWord(file, 8682, files::FileChecksum(file.data(), 8682));
    }
    WriteBytes("ANY.830", file);
    FillWorkingData();
    const bool loaded = files::LoadDataFile(s, "any").Ok();
    if (makeValid) {
      EXPECT_TRUE(loaded) << n;
    }
    if (loaded) {
      EXPECT_EQ(s.Record.version, 1) << n;
    } else {
      EXPECT_EQ(RecordBytes(), before_) << n;
    }
  }
}

// The limit is 81 characters with the extension: 76 + 5 fits, 77 + 5 is refused. Cutting the name
// instead would write or load some other file.
TEST_F(DataFileTest, NamesThatDoNotFitAreRefusedNotCut) {
  const std::string longest(76, 'a');  // 76 + ".830" is the longest path
  ASSERT_EQ(files::SaveDataFile(s, longest, 0).reason, 0);
  EXPECT_TRUE(Exists(std::string(76, 'A') + ".830"));
  EXPECT_EQ(files::LoadDataFile(s, longest).reason, 0);

  const std::string tooLong(77, 'b');
  const files::SaveResult refused = files::SaveDataFile(s, tooLong, 0);
  EXPECT_EQ(refused.reason, ENAMETOOLONG);
  EXPECT_EQ(files::SaveFailureText(refused), "Write error\nFile name too long\n");
  FillWorkingData();
  EXPECT_EQ(files::LoadDataFile(s, std::string(200, 'c')).reason, ENAMETOOLONG);
  EXPECT_EQ(files::ReasonText(ENAMETOOLONG), "File name too long\n");
  // The explicit length 5 keeps the zero byte inside the string; passed on as a C string it would
  // end there and mean "job".
  EXPECT_EQ(files::LoadDataFile(s, std::string("job\0x", 5)).reason, EINVAL);
  EXPECT_EQ(RecordBytes(), before_);
  // Only the one successful save left a file, so the refused names created nothing, not even a
  // shortened one.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(DataFileTest, APickedLowerCaseFileIsLoadedAndSavedUnderItsOwnName) {
  WriteBytes("old.830", ValidRecord(4));
  EXPECT_EQ(files::LoadDataFile(s, "old.830").reason, 0);
  EXPECT_EQ(RecordBytes(), ValidRecord(4));
  s.PagerImage[9] = 0x99;
  ASSERT_EQ(files::SaveDataFile(s, "old.830", 0).reason, 0);
  EXPECT_EQ(ReadBytes("old.830"), RecordBytes());
  EXPECT_EQ(ReadBytes("old.BAK"), ValidRecord(4));
  EXPECT_FALSE(Exists("OLD.830"));
  // Two files that differ only in case cannot be told apart: neither is taken.
  WriteBytes("OLD.830", ValidRecord(5));
  EXPECT_EQ(files::LoadDataFile(s, "old.830").reason, files::kSeveralFilesMatch);
  EXPECT_NE(RecordBytes(), ValidRecord(5));
}

// The caller passes a fixed size and the three outcomes differ: a missing file leaves the buffer
// alone, a longer file gives its first 21 bytes, and a shorter one is refused with the buffer
// zeroed, so no mix of old and new settings remains.
TEST_F(DataFileTest, WholeFileRoutinesForTheSettingsRecord) {
  std::uint8_t buffer[21];
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(files::ReadWholeFile(s, "ZEL830.CFG", buffer, sizeof buffer).reason, ENOENT);
  EXPECT_EQ(buffer[0], 0x55) << "a missing file leaves the buffer";

  Bytes longer(30);
  for (std::size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<std::uint8_t>(i + 1);
  WriteBytes("ZEL830.CFG", longer);
  EXPECT_EQ(files::ReadWholeFile(s, "ZEL830.CFG", buffer, sizeof buffer).reason, 0);
  EXPECT_EQ(Bytes(buffer, buffer + 21), Bytes(longer.begin(), longer.begin() + 21));

  WriteBytes("ZEL830.CFG", Bytes(20, 9));
  EXPECT_EQ(files::ReadWholeFile(s, "ZEL830.CFG", buffer, sizeof buffer).reason, files::kNotValidFile);
  EXPECT_EQ(Bytes(buffer, buffer + 21), Bytes(21, 0)) << "a short file leaves the record zero";

  EXPECT_EQ(files::WriteWholeFile(s, "ZEL830.CFG", longer.data(), 21).reason, 0);
  EXPECT_EQ(ReadBytes("ZEL830.CFG"), Bytes(longer.begin(), longer.begin() + 21));
  // With the flag set both routines refuse, and the write must not create its file.
  s.CriticalErrorFlag = 1;
  EXPECT_NE(files::WriteWholeFile(s, "OTHER.CFG", longer.data(), 21).reason, 0);
  EXPECT_NE(files::ReadWholeFile(s, "ZEL830.CFG", buffer, sizeof buffer).reason, 0);
  EXPECT_FALSE(Exists("OTHER.CFG"));
}

}  // namespace
}  // namespace files_test

namespace files_test {

TEST_F(FilesDataTest, ANameMatchesTheOneFileSpeltSoInAnyCase) {
  std::filesystem::create_directory("Jobs");
  for (const char* name : {"Jobs/Pager2.830", "Jobs/a.830", "Jobs/A.830", "B-1.830", "b-1.BAK"}) WriteBytes(name, {1});
  const struct {
    const char* path;
    files::NameMatch match;
    const char* found;
  } cases[] = {
      {"Jobs/PAGER2.830", files::NameMatch::kOne, "Jobs/Pager2.830"},
      {"Jobs/pager2.830", files::NameMatch::kOne, "Jobs/Pager2.830"},
      {"Jobs/Pager2.830", files::NameMatch::kOne, "Jobs/Pager2.830"},
      {"Jobs/PAGER2.83", files::NameMatch::kNone, ""},
      {"Jobs/A.830", files::NameMatch::kSeveral, ""},
      {"jobs/Pager2.830", files::NameMatch::kNone, ""},  // the directory is taken as given
      {"b-1.830", files::NameMatch::kOne, "B-1.830"},
      {"B-1.bak", files::NameMatch::kOne, "b-1.BAK"},
      {"Jobs/", files::NameMatch::kNone, ""},
  };
  for (const auto& c : cases) {
    std::string found;
    EXPECT_EQ(files::MatchDosName(c.path, found), c.match) << c.path;
    if (c.match == files::NameMatch::kOne) {
      EXPECT_EQ(found, c.found) << c.path;
    }
  }
  // With no single match the path comes back as it was given: no directory is called JOBS.
  EXPECT_EQ(files::ExistingDosName("JOBS/a.830"), "JOBS/a.830");
  EXPECT_EQ(files::ExistingDosName("B-1.830"), "B-1.830");
  EXPECT_EQ(files::ErrorText(files::kSeveralFilesMatch), "more than one file matches\n");
}

}  // namespace files_test
