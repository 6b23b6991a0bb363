#include "files/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/disk_error_handler.h"
#include "files/dos_name_match.h"
#include "host/disk_faults.h"
#include "host/file_io.h"
#include "image/pager_image.h"

namespace files {


namespace {

using image::DataFileRecord;
using image::kRecordSize;

// The reason to report when a step gives up because a critical fault was met (also when the call
// itself came through after a Retry).
int FlagError(FileSession& s) { return FaultReason(s); }

FileResult GiveUpOnFlag(FileSession& s) { return FileResult{FlagError(s)}; }

// A name the file steps may use: not longer than a path may be, and without a NUL that would cut it
// short into another name. The reason when it is not.
int NameFault(const std::string& name) {
  if (name.size() > kMaxPathLength) return ENAMETOOLONG;
  if (name.find('\0') != std::string::npos) return EINVAL;
  return 0;
}

// Where the file's name starts in a path (after the last '/').
std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Replaces the extension of the file's name (from its last '.'), keeping its case.
void SwapExtension(std::string& path, std::string_view extension) {
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && dot >= NameStart(path)) path.erase(dot);
  path.append(extension);
}

// The file a name stands for, its extension replaced: the one file spelt so in any case when it
// exists (the load and the save meet the file the DOS disk had), else the name upper-cased as a
// new file is named. The reason when the result does not fit or several files match
// (kSeveralFilesMatch).
int Derive(const std::string& name, std::string_view extension, std::string& out) {
  out = name;
  ReplaceExtension(out, extension);
  if (const int fault = NameFault(out); fault != 0) return fault;
  std::string found;
  switch (MatchDosName(out, found)) {
    case NameMatch::kOne:
      out = found;
      break;
    case NameMatch::kSeveral:
      return kSeveralFilesMatch;
    case NameMatch::kNone:
      break;
  }
  return 0;
}

// A file that goes with target (its temporary, its backup): target's own name with the extension,
// or the one existing file spelt so in another case. The reason when that no longer fits.
int Companion(const std::string& target, std::string_view extension, std::string& out) {
  out = target;
  SwapExtension(out, extension);
  if (const int fault = NameFault(out); fault != 0) return fault;
  std::string found;
  if (MatchDosName(out, found) == NameMatch::kOne) out = found;
  return 0;
}

bool HasWritePermission(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// How the calls of one file step are made: under the fault rules (kAsk) a step gives up once a
// critical fault was met; with plain calls (kReport) every failure is its own reason.
struct Calls {
  host::Faults faults = host::Faults::kAsk;
  const int* criticalErrorFlag = nullptr;  // the session's
  bool Stopped() const { return faults == host::Faults::kAsk && *criticalErrorFlag != 0; }
};

// Whether a save may put its new file in place of target (0), or why not: a target that exists
// must not be read-only. rename(2) would replace a read-only file (and root ignores permissions),
// so the check is made here, as DOS refused to rename over a read-only file.
int ReplaceFault(const std::string& target, const Calls& c) {
  struct stat st {};
  if (host::LstatFile(target, st, c.faults) != 0) return 0;  // not there (or not reachable: rename says)
  if (S_ISLNK(st.st_mode)) return 0;                        // the link itself is replaced
  if (!HasWritePermission(st) || host::AccessFile(target, W_OK, c.faults) != 0) return EACCES;
  return 0;
}

// Closes a file whose step has failed already; the close's own result adds nothing.
void CloseAfterFailure(host::HostFile& file) {
  if (file.IsOpen()) file.Close();
}

// Loads the file into record, for the record's name as it was derived.
FileResult LoadInto(FileSession& s, const std::string& path, DataFileRecord& record) {
  if (FileResult usable = FileUsable(s, path); !usable) return usable;
  if (FileResult read = ReadWholeFile(s, path, &record, kRecordSize); !read) return read;
  if (!image::RecordValid(record)) return FileResult{kNotValidFile};
  return {};
}

// link(2) failures that mean the file system has no hard links (FAT, many network and FUSE file
// systems), rather than that this one cannot be made.
bool NoHardLinks(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == EXDEV || error == EMLINK ||
         error == ENOSYS;
}

// A failed step of a replacement: why, and the file whose call failed.
ReplaceResult Stop(SaveStep step, FileResult why, const std::string& place) {
  ReplaceResult result;
  result.reason = why.reason;
  result.step = step;
  result.place = place;
  return result;
}

// Opens path with flags and writes the whole buffer to it, synced (WriteWholeFile's rules).
FileResult WriteOpened(FileSession& s, const std::string& path, int flags, const void* buffer, std::size_t length, const Calls& c) {
  // The flag set already: the reason is the fault's (after Abort, "file not found").
  if (c.Stopped()) return GiveUpOnFlag(s);
  host::HostFile file(c.faults);
  if (file.Open(path, flags, 0666) != 0) return Failure(errno);
  int error = 0;
  if (!c.Stopped()) {
    const long put = file.Write(buffer, length);
    if (put < 0 || static_cast<std::size_t>(put) != length) error = errno != 0 ? errno : EIO;
  }
  // On the disk before it counts as written, so a rename after it never exposes half a file.
  if (error == 0 && !c.Stopped() && file.Sync() != 0) error = errno;
  if (error != 0 || c.Stopped()) {
    // A step given up because of the flag still says why.
    if (error == 0) error = FlagError(s);
    CloseAfterFailure(file);
    return Failure(error);
  }
  if (file.Close() != 0) return Failure(errno);
  if (c.Stopped()) return GiveUpOnFlag(s);
  return {};
}

// A file made here and only here: created exclusively, never through a link or into a FIFO that
// stands under the name (the open fails instead).
FileResult WriteNewFile(FileSession& s, const std::string& path, const void* buffer, std::size_t length, const Calls& c) {
  return WriteOpened(s, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, buffer, length, c);
}

// Removes what stands under a temporary name (left by a run that was cut short, or planted):
// the name itself goes, a link is not followed. Ok when nothing is there afterwards.
FileResult RemoveStale(FileSession& s, const std::string& path, const Calls& c) {
  if (c.Stopped()) return GiveUpOnFlag(s);
  const int removed = host::RemoveFile(path, c.faults);
  const int error = errno;
  if (c.Stopped()) return GiveUpOnFlag(s);
  if (removed != 0 && error != ENOENT) return Failure(error);
  return {};
}

FileResult WriteFresh(FileSession& s, const std::string& path, const void* buffer, std::size_t length, const Calls& c) {
  if (FileResult cleared = RemoveStale(s, path, c); !cleared) return cleared;
  return WriteNewFile(s, path, buffer, length, c);
}

// Copies the whole file to a new file of the other name (WriteNewFile), written and synced;
// *place is the file whose call failed.
FileResult CopyWholeFile(FileSession& s, const std::string& from, const std::string& to, const Calls& c, std::string* place) {
  *place = from;
  host::HostFile file(c.faults);
  if (file.Open(from, O_RDONLY) != 0) return c.Stopped() ? GiveUpOnFlag(s) : Failure(errno);
  const long length = file.Length();
  if (length < 0 || c.Stopped()) {
    const int error = errno;
    CloseAfterFailure(file);
    return c.Stopped() ? GiveUpOnFlag(s) : Failure(error);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  const long got = file.Read(bytes.data(), bytes.size());
  if (got < 0 || static_cast<std::size_t>(got) != bytes.size() || c.Stopped()) {
    // A file that shrank while it was read is no copy of it.
    const int error = c.Stopped() ? FlagError(s) : got < 0 ? errno : EIO;
    CloseAfterFailure(file);
    return Failure(error);
  }
  file.Close();
  if (c.Stopped()) return GiveUpOnFlag(s);
  *place = to;
  return WriteNewFile(s, to, bytes.data(), bytes.size(), c);
}

// The new backup under its temporary name: a second name of target (a hard link) or, where the
// file system has none or target is a symbolic link, a synced copy of what target holds (a link to
// the link would follow whatever the link is later made to point at). *place as CopyWholeFile.
FileResult StageBackup(FileSession& s, const std::string& target, const std::string& staging, const Calls& c, std::string* place) {
  *place = staging;
  if (FileResult cleared = RemoveStale(s, staging, c); !cleared) return cleared;
  struct stat st {};
  const bool symbolicLink = host::LstatFile(target, st, c.faults) == 0 && S_ISLNK(st.st_mode);
  if (c.Stopped()) return GiveUpOnFlag(s);
  if (!symbolicLink) {
    const int linked = host::LinkFile(target, staging, c.faults);
    const int error = errno;
    if (c.Stopped()) return GiveUpOnFlag(s);
    if (linked == 0) return {};
    if (!NoHardLinks(error)) return Failure(error);
  }
  return CopyWholeFile(s, target, staging, c, place);
}

// Makes backup hold the old file whole: the new backup is made under the temporary name staging
// and renamed onto backup in one step, so that backup is at every moment the earlier backup or the
// new one, whole. What a failed attempt left under staging is removed (after a fault too: it is
// no file anyone wants). Durable before it returns ok. *place: the file whose call failed (the
// backup, or target when reading it for a copy failed).
FileResult MakeBackup(FileSession& s, const std::string& target, const std::string& backup, const std::string& staging,
                      const Calls& c, std::string* place) {
  std::string failedOn;
  FileResult made = StageBackup(s, target, staging, c, &failedOn);
  // A failure writing under the staging name is the backup's, as the user knows it.
  *place = failedOn == target ? target : backup;
  if (made) {
    const int renamed = host::RenameFile(staging, backup, c.faults);
    const int error = errno;
    if (c.Stopped())
      made = GiveUpOnFlag(s);
    else if (renamed != 0)
      made = Failure(error);
  }
  if (!made) {
    host::RemoveFile(staging, c.faults);
    return made;
  }
  // rename(2) between two names of one file does nothing: when backup was a second name of target
  // already (an earlier save killed before its rename), staging is still there.
  struct stat st {};
  if (host::LstatFile(staging, st, c.faults) == 0) host::RemoveFile(staging, c.faults);
  host::SyncDirectoryOf(backup);
  return made;
}

// Whether a save may replace what stands under target's name (0), or why not: a pipe or a device
// (also behind a link) is no file to replace.
int TargetFault(FileSession& s, const std::string& target, const Calls& c) {
  struct stat st {};
  if (host::StatFile(target, st, c.faults) != 0) return c.Stopped() ? FlagError(s) : 0;
  if (c.Stopped()) return FlagError(s);
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return kNotRegularFile;
  return 0;
}

// Whether what stands under target is kept as the backup: a file a DOS save may replace, or
// otherwise any regular file (behind a link too).
bool KeptAsBackup(FileSession& s, const std::string& target, const ReplaceRules& rules, const Calls& c) {
  if (rules.dosReadOnly) return static_cast<bool>(FileUsable(s, target));
  struct stat st {};
  return host::StatFile(target, st, c.faults) == 0 && S_ISREG(st.st_mode);
}

// Opens a file to read, a regular file only: not blocking, so a FIFO under the name is opened at
// once and then refused with anything else that is no file (a device is not made the controlling
// terminal either). kNotValidFile after a critical fault.
FileResult OpenRegular(const std::string& path, host::HostFile& file, struct stat& st, const Calls& c) {
  if (c.Stopped()) return FileResult{kNotValidFile};
  if (file.Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY) != 0) return Failure(errno);
  const bool statted = file.Stat(st) == 0;
  if (c.Stopped()) {
    file.Close();
    return FileResult{kNotValidFile};
  }
  if (!statted || !S_ISREG(st.st_mode)) {
    const int error = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    file.Close();
    return Failure(error);
  }
  return {};
}

}  // namespace

FileResult Failure(int error) { return FileResult{error != 0 ? error : kNotValidFile}; }

void ReplaceExtension(std::string& path, std::string_view extension) {
  SwapExtension(path, extension);
  for (std::size_t i = NameStart(path); i < path.size(); ++i)
    if (path[i] >= 'a' && path[i] <= 'z') path[i] = static_cast<char>(path[i] - 'a' + 'A');
}

FileResult FileUsable(FileSession& s, const std::string& path) {
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  struct stat st {};
  if (host::StatFile(path, st) != 0) return s.CriticalErrorFlag != 0 ? GiveUpOnFlag(s) : Failure(errno);
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  // A directory is no file: a save must not make it the backup.
  if (S_ISDIR(st.st_mode)) return Failure(EISDIR);
  // Nor is a pipe or a device (reading a pipe would wait for a writer for ever): no valid file.
  if (!S_ISREG(st.st_mode)) return FileResult{kNotValidFile};
  if (host::AccessFile(path, R_OK | W_OK) != 0)
    return s.CriticalErrorFlag != 0 ? GiveUpOnFlag(s) : Failure(errno);
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  // access(2) grants root everything; a file without write permission is read-only all the same.
  if (!HasWritePermission(st)) return Failure(EACCES);
  return {};
}

FileResult WriteWholeFile(FileSession& s, const std::string& path, const void* buffer, std::size_t length) {
  SessionFaults faults(s);
  return WriteOpened(s, path, O_WRONLY | O_CREAT | O_TRUNC, buffer, length, Calls{host::Faults::kAsk, &s.CriticalErrorFlag});
}

FileResult WriteTemporaryFile(FileSession& s, const std::string& path, const void* buffer, std::size_t length) {
  return WriteFresh(s, path, buffer, length, Calls{host::Faults::kAsk, &s.CriticalErrorFlag});
}

ReplaceResult ReplaceFile(FileSession& s, const ReplaceNames& names, const void* buffer, std::size_t length, const ReplaceRules& rules) {
  SessionFaults faults(s);
  const Calls c{rules.faults, &s.CriticalErrorFlag};
  if (c.Stopped()) return Stop(SaveStep::kWrite, GiveUpOnFlag(s), names.target);
  if (const int fault = TargetFault(s, names.target, c); fault != 0)
    return Stop(SaveStep::kWrite, Failure(fault), names.target);

  if (FileResult written = WriteFresh(s, names.temporary, buffer, length, c); !written) {
    if (!c.Stopped()) host::RemoveFile(names.temporary, c.faults);
    return Stop(SaveStep::kWrite, written, names.temporary);
  }

  // The old file keeps its name until the new one takes it; the backup is only a second name.
  if (!names.backup.empty() && KeptAsBackup(s, names.target, rules, c)) {
    std::string place;
    if (FileResult backedUp = MakeBackup(s, names.target, names.backup, names.staging, c, &place); !backedUp) {
      if (!c.Stopped()) host::RemoveFile(names.temporary, c.faults);
      return Stop(SaveStep::kBackup, backedUp, place);
    }
  }

  FileResult moved;
  if (c.Stopped()) {
    moved = GiveUpOnFlag(s);
  } else if (const int fault = rules.dosReadOnly ? ReplaceFault(names.target, c) : 0; fault != 0) {
    moved = Failure(fault);
  } else if (host::RenameFile(names.temporary, names.target, c.faults) != 0) {
    // A rename that came through after a Retry has put the file in place: that is a success.
    moved = c.Stopped() ? GiveUpOnFlag(s) : Failure(errno);
  }
  if (!moved) {
    if (!rules.keepUnplaced && !c.Stopped()) host::RemoveFile(names.temporary, c.faults);
    return Stop(SaveStep::kRename, moved, names.target);
  }
  host::SyncDirectoryOf(names.target);
  return {};
}

FileResult ReplaceWholeFile(FileSession& s, const std::string& path, const std::string& temporary, const void* buffer,
                            std::size_t length) {
  SessionFaults faults(s);
  ReplaceRules rules;
  rules.dosReadOnly = false;
  rules.keepUnplaced = false;
  return ReplaceFile(s, {path, temporary, "", ""}, buffer, length, rules);
}

FileResult ReadWholeFile(FileSession& s, const std::string& path, void* buffer, std::size_t length) {
  SessionFaults faults(s);
  if (length == kRecordSize) {
    // A whole record: the present layout, or an older one made up to date.
    DataFileRecord record{};
    std::size_t size = 0;
    const FileResult read = ReadRecordFile(s, path, record, &size);
    if (read) std::memcpy(buffer, &record, kRecordSize);
    return read;
  }
  host::HostFile file;
  struct stat st {};
  if (FileResult opened = OpenRegular(path, file, st, Calls{host::Faults::kAsk, &s.CriticalErrorFlag}); !opened) return opened;
  // Read aside, so a failure leaves the caller's buffer as the routine promises.
  std::vector<std::uint8_t> scratch(length);
  const long got = file.Read(scratch.data(), length);
  if (got < 0 || s.CriticalErrorFlag != 0) {
    const FileResult failed = s.CriticalErrorFlag != 0 ? FileResult{kNotValidFile} : Failure(errno);
    CloseAfterFailure(file);
    return failed;
  }
  if (static_cast<std::size_t>(got) < length) {
    file.Close();
    std::memset(buffer, 0, length);
    return FileResult{kNotValidFile};
  }
  if (file.Close() != 0) return Failure(errno);
  if (s.CriticalErrorFlag != 0) return FileResult{kNotValidFile};
  std::memcpy(buffer, scratch.data(), length);
  return {};
}

// Plain calls keep no fault of their own, so a session of the call's own stands in for one.
ReplaceResult ReplaceFile(const ReplaceNames& names, const void* buffer, std::size_t length, const ReplaceRules& rules) {
  FileSession plain;
  ReplaceRules told = rules;
  told.faults = host::Faults::kReport;
  return ReplaceFile(plain, names, buffer, length, told);
}

FileResult ReadRecordFile(const std::string& path, DataFileRecord& record, std::size_t* size) {
  FileSession plain;
  return ReadRecordFile(plain, path, record, size, host::Faults::kReport);
}

FileResult ReadRecordFile(FileSession& s, const std::string& path, DataFileRecord& record, std::size_t* size, host::Faults faults) {
  SessionFaults sessionFaults(s);
  const Calls c{faults, &s.CriticalErrorFlag};
  *size = 0;
  host::HostFile file(faults);
  struct stat st {};
  if (FileResult opened = OpenRegular(path, file, st, c); !opened) return opened;
  *size = static_cast<std::size_t>(st.st_size);
  const bool present = *size >= kRecordSize;
  std::vector<std::uint8_t> bytes(present ? kRecordSize : image::OldLayoutBytes(*size));
  if (bytes.empty()) {
    file.Close();
    return FileResult{kNotValidFile};
  }
  // Read aside, so a failure leaves the record as it was.
  const long got = file.Read(bytes.data(), bytes.size());
  if (got < 0 || c.Stopped()) {
    const FileResult failed = c.Stopped() ? FileResult{kNotValidFile} : Failure(errno);
    CloseAfterFailure(file);
    return failed;
  }
  if (file.Close() != 0) return Failure(errno);
  // A file that shrank while it was read is no such file.
  if (c.Stopped() || static_cast<std::size_t>(got) != bytes.size()) return FileResult{kNotValidFile};
  if (present) {
    std::memcpy(&record, bytes.data(), kRecordSize);
  } else {
    record = DataFileRecord{};
    image::RecordFromOldLayout(bytes.data(), *size, record);
  }
  return {};
}

FileResult LoadDataFile(FileSession& s, const std::string& name) {
  SessionFaults faults(s);
  s.CriticalErrorFlag = 0;
  std::string path;
  FileResult result{NameFault(name)};
  if (result) result.reason = Derive(name, ".830", path);
  if (result) {
    // Into a scratch record: only a file that passes every check replaces the working data.
    DataFileRecord scratch{};
    result = LoadInto(s, path, scratch);
    if (result) {
      s.Record = scratch;
      s.DefaultDataFlag = 0;
    }
  }
  image::SelectCharacterSet(s, s.PagerImage[image::LanguageCode]);
  return result;
}

FileResult LoadWorkingData(FileSession& s, const std::string& name) {
  const FileResult loaded = LoadDataFile(s, name);
  if (loaded) {
    s.CurrentFileName = name;
    s.DataEditedFlag = 0;
  }
  return loaded;
}

SaveResult SaveWorkingData(FileSession& s) {
  const SaveResult saved = SaveDataFile(s, s.CurrentFileName, 1);
  if (saved) s.DataEditedFlag = 0;
  return saved;
}

void TakeLoadedRecord(FileSession& s, const DataFileRecord& record, const std::string& name) {
  s.Record = record;
  s.DefaultDataFlag = 0;
  image::SelectCharacterSet(s, s.PagerImage[image::LanguageCode]);
  s.CurrentFileName = name;
  s.DataEditedFlag = 0;
}

std::string DataFilePath(const std::string& name) {
  std::string path;
  if (NameFault(name) != 0 || Derive(name, ".830", path) != 0) return "";
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : "";
}

SaveResult SaveDataFile(FileSession& s, const std::string& name, int ask) {
  SessionFaults faults(s);
  DataFileRecord& record = s.Record;
  image::CompleteRecord(record);
  s.CriticalErrorFlag = 0;

  ReplaceNames names;
  int nameFault = NameFault(name);
  if (nameFault == 0) nameFault = Derive(name, ".830", names.target);
  if (nameFault == 0) nameFault = Companion(names.target, ".$$$", names.temporary);
  if (nameFault == 0) nameFault = Companion(names.target, ".BAK", names.backup);
  if (nameFault == 0) nameFault = Companion(names.target, kBackupStagingExtension, names.staging);
  if (nameFault != 0) return Stop(SaveStep::kWrite, Failure(nameFault), name);

  if (ask != 0 && FileUsable(s, names.target)) {
    if (!image::AskQuestion(s.ThePerson(), image::Question::kOverwrite)) return Stop(SaveStep::kNone, FileResult{kNotConfirmed}, "");
  }
  // The program's save: the DOS rules for read-only files, and new data that cannot be moved into
  // place is kept under NAME.$$$.
  return ReplaceFile(s, names, &record, kRecordSize, ReplaceRules{});
}

FileResult DeleteDataFile(const std::string& name) {
  if (const int fault = NameFault(name); fault != 0) return Failure(fault);
  // The name as typed, found in any case as a load finds its file.
  std::string path = name, found;
  switch (MatchDosName(name, found)) {
    case NameMatch::kOne:
      path = found;
      break;
    case NameMatch::kSeveral:
      return Failure(kSeveralFilesMatch);
    case NameMatch::kNone:
      break;
  }
  struct stat st {};
  if (host::LstatFile(path, st) == 0 && S_ISREG(st.st_mode) && !HasWritePermission(st))
    return Failure(EACCES);
  if (host::RemoveFile(path) != 0) return Failure(errno);
  return {};
}

std::string SaveFailureText(const SaveResult& result) {
  switch (result.step) {
    case SaveStep::kNone:
      return "";
    case SaveStep::kWrite:
      return "Write error\n" + ErrorText(result.reason);
    case SaveStep::kBackup:
      return "Backup error\n" + ErrorText(result.reason);
    case SaveStep::kRename:
      return "Rename error\n" + ErrorText(result.reason);
  }
  return "";
}

std::string LoadFailureText(FileResult result) { return "Error reading file\n" + ReasonText(result.reason); }

std::string DeleteFailureText(FileResult result) { return "Can't delete\n" + ErrorText(result.reason); }

std::string ErrorText(int error) {
  if (error == kSeveralFilesMatch) return std::string(kSeveralFilesMatchText) + "\n";
  if (error == kNotRegularFile) return std::string(kNotRegularFileText) + "\n";
  return std::string(std::strerror(error)) + "\n";
}

std::string ReasonText(int reason) {
  return reason == kNotValidFile ? std::string("Not a valid file") : ErrorText(reason);
}

}  // namespace files
