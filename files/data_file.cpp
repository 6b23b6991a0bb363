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

// Whether a save may put its new file in place of target (0), or why not: a target that exists
// must not be read-only. rename(2) would replace a read-only file (and root ignores permissions),
// so the check is made here, as DOS refused to rename over a read-only file.
int ReplaceFault(const std::string& target) {
  struct stat st {};
  if (host::LstatFile(target, st) != 0) return 0;  // not there (or not reachable: rename says)
  if (S_ISLNK(st.st_mode)) return 0;              // the link itself is replaced
  if (!HasWritePermission(st) || host::AccessFile(target, W_OK) != 0) return EACCES;
  return 0;
}

// Closes a file whose step has failed already; the close's own result adds nothing.
void CloseAfterFailure(host::HostFile& file) {
  if (file.IsOpen()) file.Close();
}

// Reads exactly n bytes; false on a read error, a short read or a critical fault.
bool ReadExactly(FileSession& s, host::HostFile& file, void* into, std::size_t n) {
  const long got = file.Read(into, n);
  return got >= 0 && static_cast<std::size_t>(got) == n && s.CriticalErrorFlag == 0;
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

// Opens path with flags and writes the whole buffer to it, synced (WriteWholeFile's rules).
FileResult WriteOpened(FileSession& s, const std::string& path, int flags, const void* buffer, std::size_t length);

// A file made here and only here: created exclusively, never through a link or into a FIFO that
// stands under the name (the open fails instead).
FileResult WriteNewFile(FileSession& s, const std::string& path, const void* buffer, std::size_t length) {
  return WriteOpened(s, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, buffer, length);
}

// Removes what stands under a temporary name (left by a run that was cut short, or planted):
// the name itself goes, a link is not followed. Ok when nothing is there afterwards.
FileResult RemoveStale(FileSession& s, const std::string& path) {
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  const int removed = host::RemoveFile(path);
  const int error = errno;
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  if (removed != 0 && error != ENOENT) return Failure(error);
  return {};
}

// Copies the whole file to a new file of the other name (WriteNewFile), written and synced.
FileResult CopyWholeFile(FileSession& s, const std::string& from, const std::string& to) {
  host::HostFile file;
  if (file.Open(from, O_RDONLY) != 0) return s.CriticalErrorFlag != 0 ? GiveUpOnFlag(s) : Failure(errno);
  const long length = file.Length();
  if (length < 0 || s.CriticalErrorFlag != 0) {
    const int error = errno;
    CloseAfterFailure(file);
    return s.CriticalErrorFlag != 0 ? GiveUpOnFlag(s) : Failure(error);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  const long got = file.Read(bytes.data(), bytes.size());
  if (got < 0 || static_cast<std::size_t>(got) != bytes.size() || s.CriticalErrorFlag != 0) {
    // A file that shrank while it was read is no copy of it.
    const int error = s.CriticalErrorFlag != 0 ? FlagError(s) : got < 0 ? errno : EIO;
    CloseAfterFailure(file);
    return Failure(error);
  }
  file.Close();
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  return WriteNewFile(s, to, bytes.data(), bytes.size());
}

// The new backup under its temporary name: a second name of target (a hard link) or, where the
// file system has none or target is a symbolic link, a synced copy of what target holds (a link to
// the link would follow whatever the link is later made to point at).
FileResult StageBackup(FileSession& s, const std::string& target, const std::string& staging) {
  if (FileResult cleared = RemoveStale(s, staging); !cleared) return cleared;
  struct stat st {};
  const bool symbolicLink = host::LstatFile(target, st) == 0 && S_ISLNK(st.st_mode);
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  if (!symbolicLink) {
    const int linked = host::LinkFile(target, staging);
    const int error = errno;
    if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
    if (linked == 0) return {};
    if (!NoHardLinks(error)) return Failure(error);
  }
  return CopyWholeFile(s, target, staging);
}

// Makes backup hold the old file whole: the new backup is made under the temporary name staging
// and renamed onto backup in one step, so that backup is at every moment the earlier backup or the
// new one, whole. What a failed attempt left under staging is removed (after a fault too: it is
// no file anyone wants). Durable before it returns ok.
FileResult MakeBackup(FileSession& s, const std::string& target, const std::string& backup, const std::string& staging) {
  FileResult made = StageBackup(s, target, staging);
  if (made) {
    const int renamed = host::RenameFile(staging, backup);
    const int error = errno;
    if (s.CriticalErrorFlag != 0)
      made = GiveUpOnFlag(s);
    else if (renamed != 0)
      made = Failure(error);
  }
  if (!made) {
    host::RemoveFile(staging);
    return made;
  }
  // rename(2) between two names of one file does nothing: when backup was a second name of target
  // already (an earlier save killed before its rename), staging is still there.
  struct stat st {};
  if (host::LstatFile(staging, st) == 0) host::RemoveFile(staging);
  host::SyncDirectoryOf(backup);
  return made;
}

// Whether a save may replace what stands under target's name (0), or why not: a pipe or a device
// (also behind a link) is no file to replace.
int TargetFault(FileSession& s, const std::string& target) {
  struct stat st {};
  if (host::StatFile(target, st) != 0) return s.CriticalErrorFlag != 0 ? FlagError(s) : 0;
  if (s.CriticalErrorFlag != 0) return FlagError(s);
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return kNotRegularFile;
  return 0;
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
  return WriteOpened(s, path, O_WRONLY | O_CREAT | O_TRUNC, buffer, length);
}

FileResult WriteTemporaryFile(FileSession& s, const std::string& path, const void* buffer, std::size_t length) {
  if (FileResult cleared = RemoveStale(s, path); !cleared) return cleared;
  return WriteNewFile(s, path, buffer, length);
}

FileResult ReplaceWholeFile(FileSession& s, const std::string& path, const std::string& temporary, const void* buffer,
                            std::size_t length) {
  SessionFaults faults(s);
  if (const int fault = TargetFault(s, path); fault != 0) return Failure(fault);
  if (FileResult written = WriteTemporaryFile(s, temporary, buffer, length); !written) {
    if (s.CriticalErrorFlag == 0) host::RemoveFile(temporary);
    return written;
  }
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  if (host::RenameFile(temporary, path) != 0) {
    const FileResult failed = s.CriticalErrorFlag != 0 ? GiveUpOnFlag(s) : Failure(errno);
    if (s.CriticalErrorFlag == 0) host::RemoveFile(temporary);
    return failed;
  }
  host::SyncDirectoryOf(path);
  return {};
}

namespace {

FileResult WriteOpened(FileSession& s, const std::string& path, int flags, const void* buffer, std::size_t length) {
  // The flag set already: the reason is the fault's (after Abort, "file not found").
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  host::HostFile file;
  if (file.Open(path, flags, 0666) != 0) return Failure(errno);
  int error = 0;
  if (s.CriticalErrorFlag == 0) {
    const long put = file.Write(buffer, length);
    if (put < 0 || static_cast<std::size_t>(put) != length) error = errno != 0 ? errno : EIO;
  }
  // On the disk before it counts as written, so a rename after it never exposes half a file.
  if (error == 0 && s.CriticalErrorFlag == 0 && file.Sync() != 0) error = errno;
  if (error != 0 || s.CriticalErrorFlag != 0) {
    // A step given up because of the flag still says why.
    if (error == 0) error = FlagError(s);
    CloseAfterFailure(file);
    return Failure(error);
  }
  if (file.Close() != 0) return Failure(errno);
  if (s.CriticalErrorFlag != 0) return GiveUpOnFlag(s);
  return {};
}

}  // namespace

FileResult ReadWholeFile(FileSession& s, const std::string& path, void* buffer, std::size_t length) {
  SessionFaults faults(s);
  if (s.CriticalErrorFlag != 0) return FileResult{kNotValidFile};
  host::HostFile file;
  // Not blocking, so a FIFO under the name is opened at once and then refused with anything else
  // that is no file (a device is not made the controlling terminal either).
  if (file.Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY) != 0) return Failure(errno);
  struct stat st {};
  const bool statted = file.Stat(st) == 0;
  if (s.CriticalErrorFlag != 0) {
    file.Close();
    return FileResult{kNotValidFile};
  }
  if (!statted || !S_ISREG(st.st_mode)) {
    const int error = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    file.Close();
    return Failure(error);
  }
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
    if (length == kRecordSize) {
      DataFileRecord old{};
      const FileResult result = ReadOldDataFile(s, path, old);
      if (result) std::memcpy(buffer, &old, kRecordSize);
      return result ? result : FileResult{kNotValidFile};
    }
    std::memset(buffer, 0, length);
    return FileResult{kNotValidFile};
  }
  if (file.Close() != 0) return Failure(errno);
  if (s.CriticalErrorFlag != 0) return FileResult{kNotValidFile};
  std::memcpy(buffer, scratch.data(), length);
  return {};
}

FileResult ReadOldDataFile(FileSession& s, const std::string& path, DataFileRecord& record) {
  record = DataFileRecord{};
  if (s.CriticalErrorFlag != 0) return FileResult{kNotValidFile};
  host::HostFile file;
  if (file.Open(path, O_RDONLY) != 0) return Failure(errno);
  const long length = file.Length();
  const std::size_t size = length >= 0 ? static_cast<std::size_t>(length) : 0;
  std::vector<std::uint8_t> bytes(image::OldLayoutBytes(size));
  if (bytes.empty() || s.CriticalErrorFlag != 0 || !ReadExactly(s, file, bytes.data(), bytes.size())) {
    CloseAfterFailure(file);
    return FileResult{kNotValidFile};
  }
  if (file.Close() != 0 || s.CriticalErrorFlag != 0) return FileResult{kNotValidFile};
  image::RecordFromOldLayout(bytes.data(), size, record);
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
  const auto stopped = [](SaveStep step, FileResult why) {
    SaveResult result;
    result.reason = why.reason;
    result.step = step;
    return result;
  };

  std::string target, temporary, backup, staging;
  int nameFault = NameFault(name);
  if (nameFault == 0) nameFault = Derive(name, ".830", target);
  if (nameFault == 0) nameFault = Companion(target, ".$$$", temporary);
  if (nameFault == 0) nameFault = Companion(target, ".BAK", backup);
  if (nameFault == 0) nameFault = Companion(target, kBackupStagingExtension, staging);
  if (nameFault == 0) nameFault = TargetFault(s, target);
  if (nameFault != 0) return stopped(SaveStep::kWrite, Failure(nameFault));

  if (ask != 0 && FileUsable(s, target)) {
    if (!image::AskQuestion(s.ThePerson(), image::Question::kOverwrite)) return stopped(SaveStep::kNone, FileResult{kNotConfirmed});
  }

  if (FileResult written = WriteTemporaryFile(s, temporary, &record, kRecordSize); !written) {
    if (s.CriticalErrorFlag == 0) host::RemoveFile(temporary);
    return stopped(SaveStep::kWrite, written);
  }

  // The old file keeps its name until the new one takes it; the backup is only a second name.
  if (FileUsable(s, target)) {
    if (FileResult backedUp = MakeBackup(s, target, backup, staging); !backedUp) {
      if (s.CriticalErrorFlag == 0) host::RemoveFile(temporary);
      return stopped(SaveStep::kBackup, backedUp);
    }
  }

  FileResult moved;
  if (s.CriticalErrorFlag != 0) {
    moved = GiveUpOnFlag(s);
  } else if (const int fault = ReplaceFault(target); fault != 0) {
    moved = Failure(fault);
  } else if (host::RenameFile(temporary, target) != 0) {
    // A rename that came through after a Retry has put the file in place: that is a success.
    moved = Failure(errno);
  }
  if (!moved) return stopped(SaveStep::kRename, moved);
  host::SyncDirectoryOf(target);
  return {};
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
