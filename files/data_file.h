// The .830 configuration file: moving the one DataFileRecord (image/data_file_record.h) between
// memory and disk, with its checksum, the older layouts that are still read, the backup kept on
// every save, and the whole-file routines the settings file uses too.
//
// Names: a path of at most kMaxPathLength characters. A longer name, or one that would grow longer
// when its extension is replaced, is refused with ENAMETOOLONG ("File name too long") instead of
// being cut into another name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_session.h"
#include "host/disk_faults.h"
#include "image/data_file_record.h"

namespace files {

inline constexpr std::size_t kMaxPathLength = 80;

// The record's checksum, kept where the record's layout is.
using image::FileChecksum;

// What a file step returns: ok, or why it failed, as the step itself saw it (nothing is left in
// errno for the caller to read later). A reason is an errno value or one of the named reasons.
inline constexpr int kNotValidFile = -1;  // "Not a valid file": short, wrong version, checksum...
inline constexpr int kNotConfirmed = -2;  // the user did not answer Yes to "Overwrite file ? "
// A pipe or a device where a save would put its file: it is refused, not replaced.
inline constexpr int kNotRegularFile = 0x10001;
inline constexpr const char* kNotRegularFileText = "not a regular file";
struct FileResult {
  int reason = 0;  // 0 when the step did what it was asked
  bool Ok() const { return reason == 0; }
  explicit operator bool() const { return Ok(); }
};
// A failure for an errno value; an errno of 0 is no reason, so it counts as kNotValidFile.
FileResult Failure(int error);

// File names: the extension is replaced by ReplaceExtension, and then, as DOS did not tell case
// apart, the one existing file spelt so in any case is the file meant ("pager2" finds
// "Pager2.830", and saving over it keeps that name); two or more such files are refused with
// kSeveralFilesMatch ("more than one file matches"); a new file gets the upper-cased name.
//
// Loads the named file (its extension replaced by ".830") into the record: ok when it passed every
// check, otherwise the reason (kNotValidFile when it was read but is no valid .830 file). Shows
// nothing. A failed load leaves the record as it was. Either way the character set follows the
// record's language.
FileResult LoadDataFile(FileSession& s, const std::string& name);
// The file such a load of name reads, by the same rules: "job" gives "JOB.830" or "job.830", the
// one spelt so; "" when there is none, or several.
std::string DataFilePath(const std::string& name);
// Which step of a save stopped it, for its message.
enum class SaveStep {
  kNone,    // saved, or the overwrite question was not answered Yes (kNotConfirmed)
  kWrite,   // the name, or creating or writing NAME.$$$
  kBackup,  // making NAME.BAK
  kRename,  // moving NAME.$$$ into place
};
struct SaveResult : FileResult {
  SaveStep step = SaveStep::kNone;
};

// Saves the record as NAME.830 through NAME.$$$, keeping the earlier NAME.830 as NAME.BAK. With ask
// non-zero an existing file is replaced only after the session's person says Yes to
// "Overwrite file ? ". Shows nothing: the result names the step that stopped it and why
// (SaveFailureText); ok when the file is in place.
//
// NAME.830 and NAME.BAK are there at every moment of a save, each holding the old record or the
// new one whole: the backup is made under NAME.BK$ as a second name of the old file (a hard link,
// or a synced copy where the file system has none or NAME.830 is a symbolic link) and renamed onto
// NAME.BAK, before NAME.$$$ is renamed over NAME.830, each in one step. A backup that cannot be
// made stops the save before NAME.830 is touched; the working data stays for a save under another
// name. The temporary files are made afresh (WriteTemporaryFile): a link or FIFO planted under
// their names is removed, never followed. A NAME.830 that is a pipe or a device (also behind a
// link) is refused with kNotRegularFile.
SaveResult SaveDataFile(FileSession& s, const std::string& name, int ask);

// The file commands' steps on the working data. A load of the named file that passes makes it the
// current file and the data unedited; a failure changes neither. A save under the current file's
// name (asking before it replaces a file) leaves the data unedited once the file is in place.
FileResult LoadWorkingData(FileSession& s, const std::string& name);
SaveResult SaveWorkingData(FileSession& s);
// A record read elsewhere (the companion's standard input) taken as a load takes it: the working
// data, unedited, not the defaults, the character set its language's, name the current file.
void TakeLoadedRecord(FileSession& s, const image::DataFileRecord& record, const std::string& name);
// The extension of the name the backup is made under before it takes the backup's name.
inline constexpr const char* kBackupStagingExtension = ".BK$";
// Deletes the file of that name, no extension added; the one file spelt so in any case is found
// as a load finds its file, and two that differ only in case are refused (kSeveralFilesMatch). A
// regular file without any write permission is read-only and stays (EACCES), for root too, as on
// DOS.
FileResult DeleteDataFile(const std::string& name);

// Ok when the file exists, is an ordinary file and may be read and written (a file without any
// write permission bit is read-only, for root too); otherwise EISDIR for a directory, kNotValidFile
// for a pipe or device, and the fault's reason while CriticalErrorFlag is set.
FileResult FileUsable(FileSession& s, const std::string& path);

// Replaces the extension of the file's name (from its last '.') by extension, which includes its
// dot, and upper-cases the base name and extension (a-z only); the directory part is kept as it is.
// Names are not cut to 8.3: "/home/sam/jobsheet.text" becomes "/home/sam/JOBSHEET.830".
void ReplaceExtension(std::string& path, std::string_view extension);

// Creates or truncates the file, writes length bytes and flushes them to the disk. The reason is
// that of the call that failed, or of the critical fault met (also when the flag was set already).
FileResult WriteWholeFile(FileSession& s, const std::string& path, const void* buffer, std::size_t length);
// The same for a temporary file that only this program makes: whatever stands under the name (a
// file left by a run cut short, a planted link or FIFO) is removed first, without following it,
// and the file is created exclusively, so that nothing is written anywhere but into a new file.
FileResult WriteTemporaryFile(FileSession& s, const std::string& path, const void* buffer, std::size_t length);
// The one way a file is put in place of another: the contents written whole under temporary
// (WriteTemporaryFile's rules: made afresh, O_EXCL|O_NOFOLLOW, synced), the file replaced kept
// whole as backup (a second name made under staging and renamed onto backup, or a synced copy),
// then renamed onto target and the directory synced. A pipe or device at target is refused
// (kNotRegularFile); a failure of the contents or the backup leaves nothing under temporary
// (unless a critical fault stopped it), and target and backup as they were.
struct ReplaceNames {
  std::string target;
  std::string temporary;
  std::string backup;   // "" keeps no backup
  std::string staging;  // the backup's own temporary name
};
struct ReplaceRules {
  // kAsk: a critical fault goes to the handler and stops the steps; kReport: plain failures.
  host::Faults faults = host::Faults::kAsk;
  // As DOS: a file without write permission is not replaced (EACCES at the rename), and only a
  // file a load could open is kept as the backup. Otherwise any regular file is kept and replaced.
  bool dosReadOnly = true;
  // New contents that cannot be renamed into place stay under temporary; otherwise removed.
  bool keepUnplaced = true;
};
struct ReplaceResult : SaveResult {
  std::string place;  // the file the failed call was on (target, temporary, backup)
};
ReplaceResult ReplaceFile(FileSession& s, const ReplaceNames& names, const void* buffer, std::size_t length, const ReplaceRules& rules);
// The same with plain calls (rules.faults kReport), which need no session: every failure is told.
ReplaceResult ReplaceFile(const ReplaceNames& names, const void* buffer, std::size_t length, const ReplaceRules& rules);

// A whole file written as a save writes its file, without a backup: under temporary
// (WriteTemporaryFile) and renamed onto path once it is on the disk; a link at path is replaced
// itself, never followed, and a pipe or device there is refused (kNotRegularFile). On failure
// nothing is left under temporary (unless a critical fault stopped it).
FileResult ReplaceWholeFile(FileSession& s, const std::string& path, const std::string& temporary, const void* buffer,
                            std::size_t length);
// Reads exactly length bytes from the start of the file, a regular file only (anything else is
// refused without waiting on it: EISDIR, kNotRegularFile), the buffer untouched then; kNotValidFile after a critical fault or a
// short file. A buffer of a whole record (image::kRecordSize bytes) is read by ReadRecordFile, so
// an older layout comes up to date; any other buffer is zeroed on a short read.
FileResult ReadWholeFile(FileSession& s, const std::string& path, void* buffer, std::size_t length);
// The one reader of a .830 file, for the load and the companion: a regular file only (anything
// else is refused without waiting on it: EISDIR, kNotRegularFile). A file of at least a record's
// length gives its first image::kRecordSize bytes; a file of an older layout's length is made up
// to date (length and checksum too); any other length is kNotValidFile. *size is the file's length
// once it is known. The record is untouched on failure; whether it is valid is the caller's check.
FileResult ReadRecordFile(FileSession& s, const std::string& path, image::DataFileRecord& record, std::size_t* size,
                          host::Faults faults = host::Faults::kAsk);
// The same with plain calls, which need no session: a fault is a failure told with its errno.
FileResult ReadRecordFile(const std::string& path, image::DataFileRecord& record, std::size_t* size);

// The messages the callers show for a failed step: "Write error\n...", "Backup error\n..." or
// "Rename error\n..." for a save (empty when it was saved or not confirmed); "Error reading
// file\n..." for a load (ReasonText); "Can't delete\n..." for a delete.
std::string SaveFailureText(const SaveResult& result);
std::string LoadFailureText(FileResult result);
std::string DeleteFailureText(FileResult result);

// The standard library's text for an error number, ending with a new line.
std::string ErrorText(int error);
// The text for a reason: ErrorText for an errno value, "Not a valid file" for kNotValidFile.
std::string ReasonText(int reason);

}  // namespace files
