#include "files/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/disk_error_handler.h"
#include "files/dos_name_match.h"
#include "files/files_state.h"
#include "host/disk_faults.h"
#include "host/file_io.h"
#include "image/pager_image.h"
#include "shell/dialogs.h"

namespace files {

int CriticalErrorFlag = 0;

namespace {

using image::DataFileRecord;
using image::kRecordSize;

constexpr std::size_t kChecksummed = 8682;  // bytes 0..8681
constexpr std::size_t kOldShortLength = 8611;
constexpr std::size_t kHeadBytes = 7;
constexpr std::size_t kOldSkipped = 159;
constexpr std::size_t kOldTailBytes = 253;
constexpr std::size_t kOldBodyBytes = 8671;
static_assert(offsetof(DataFileRecord, printComments) + kOldTailBytes == kRecordSize);
static_assert(offsetof(DataFileRecord, image) + kOldBodyBytes == kRecordSize);

std::uint8_t* Bytes(DataFileRecord& record) { return reinterpret_cast<std::uint8_t*>(&record); }
const std::uint8_t* Bytes(const DataFileRecord& record) {
  return reinterpret_cast<const std::uint8_t*>(&record);
}

void PutWord(std::uint8_t (&field)[2], std::uint16_t value) {
  field[0] = static_cast<std::uint8_t>(value & 0xFF);
  field[1] = static_cast<std::uint8_t>(value >> 8);
}
std::uint16_t GetWord(const std::uint8_t (&field)[2]) {
  return static_cast<std::uint16_t>(field[0] | (field[1] << 8));
}

// The errno to report when a step gives up because a critical fault was met, even though the call
// itself came through after a Retry.
int FlagError() {
  const int error = LastFaultError();
  return error != 0 ? error : EIO;
}

// A step that gives up because of the flag: 0, with errno saying why.
int GiveUpOnFlag() {
  errno = FlagError();
  return 0;
}

// A name the file steps may use: not longer than a path may be, and without a NUL that would cut it
// short into another name. Sets errno when it is not.
bool NameFits(const std::string& name) {
  if (name.size() > kMaxPathLength) {
    errno = ENAMETOOLONG;
    return false;
  }
  if (name.find('\0') != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  return true;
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
// new file is named. False with errno set when the result does not fit or several files match
// (kSeveralFilesMatch).
bool Derive(const std::string& name, std::string_view extension, std::string& out) {
  out = name;
  ReplaceExtension(out, extension);
  if (!NameFits(out)) return false;
  std::string found;
  switch (MatchDosName(out, found)) {
    case NameMatch::kOne:
      out = found;
      break;
    case NameMatch::kSeveral:
      errno = kSeveralFilesMatch;
      return false;
    case NameMatch::kNone:
      break;
  }
  return true;
}

// A file that goes with target (its temporary, its backup): target's own name with the extension,
// or the one existing file spelt so in another case.
bool Companion(const std::string& target, std::string_view extension, std::string& out) {
  out = target;
  SwapExtension(out, extension);
  if (!NameFits(out)) return false;
  std::string found;
  if (MatchDosName(out, found) == NameMatch::kOne) out = found;
  return true;
}

bool HasWritePermission(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// Whether a save may put its new file in place of target: a target that exists must not be
// read-only. rename(2) would replace a read-only file (and root ignores permissions), so the check
// is made here, as DOS refused to rename over a read-only file.
bool Replaceable(const std::string& target) {
  struct stat st {};
  if (host::LstatFile(target, st) != 0) return true;  // not there (or not reachable: rename says)
  if (S_ISLNK(st.st_mode)) return true;              // the link itself is replaced
  if (!HasWritePermission(st) || host::AccessFile(target, W_OK) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

// Completes the fixed fields of the record before it is written.
void Complete(DataFileRecord& record) {
  std::memcpy(record.signature, "ZEL830", sizeof record.signature);
  PutWord(record.length, static_cast<std::uint16_t>(kRecordSize));
  record.version = 1;
  PutWord(record.checksum, FileChecksum(Bytes(record), kChecksummed));
}

bool RecordValid(const DataFileRecord& record) {
  return record.version == 1 && FileChecksum(Bytes(record), kChecksummed) == GetWord(record.checksum) &&
         GetWord(record.length) == kRecordSize;
}

// Closes the file keeping errno as the failure before it left it.
void CloseKeepingError(host::HostFile& file) {
  const int saved = errno;
  if (file.IsOpen()) file.Close();
  errno = saved;
}

// Reads exactly n bytes; false on a read error, a short read or a critical fault.
bool ReadExactly(host::HostFile& file, void* into, std::size_t n) {
  const long got = file.Read(into, n);
  return got >= 0 && static_cast<std::size_t>(got) == n && CriticalErrorFlag == 0;
}

// Loads the file into record, for the record's name as it was derived.
bool LoadInto(const std::string& path, DataFileRecord& record) {
  if (!FileUsable(path)) return false;
  if (!ReadWholeFile(path, &record, kRecordSize)) return false;
  if (!RecordValid(record)) {
    errno = 0;
    return false;
  }
  return true;
}

}  // namespace

std::uint16_t FileChecksum(const std::uint8_t* bytes, std::size_t count) {
  unsigned r = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const bool top = (r & 0x8000) != 0;
    r = (r << 1) & 0xFFFF;
    r = (r & 0xFF00) | ((r + bytes[i]) & 0xFF);
    if (top) r ^= 0xA097;
  }
  return static_cast<std::uint16_t>(r);
}

void ReplaceExtension(std::string& path, std::string_view extension) {
  SwapExtension(path, extension);
  for (std::size_t i = NameStart(path); i < path.size(); ++i)
    if (path[i] >= 'a' && path[i] <= 'z') path[i] = static_cast<char>(path[i] - 'a' + 'A');
}

int FileUsable(const std::string& path) {
  if (CriticalErrorFlag != 0) return GiveUpOnFlag();
  struct stat st {};
  if (host::StatFile(path, st) != 0) return 0;
  if (CriticalErrorFlag != 0) return GiveUpOnFlag();
  // A directory is no file: a save must not make it the backup.
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return 0;
  }
  // Nor is a pipe or a device (reading a pipe would wait for a writer for ever): no valid file.
  if (!S_ISREG(st.st_mode)) {
    errno = 0;
    return 0;
  }
  if (host::AccessFile(path, R_OK | W_OK) != 0) return 0;
  if (CriticalErrorFlag != 0) return GiveUpOnFlag();
  // access(2) grants root everything; a file without write permission is read-only all the same.
  if (!HasWritePermission(st)) {
    errno = EACCES;
    return 0;
  }
  return 1;
}

int WriteWholeFile(const std::string& path, const void* buffer, std::size_t length) {
  // errno stays as the step that met the fault left it: after Abort, "file not found".
  if (CriticalErrorFlag != 0) return 0;
  host::HostFile file;
  if (file.Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666) != 0) return 0;
  // ok: no call failed so far; a step given up because of the flag still says why.
  bool ok = true;
  if (CriticalErrorFlag == 0) {
    const long put = file.Write(buffer, length);
    ok = put >= 0 && static_cast<std::size_t>(put) == length;
  }
  // On the disk before it counts as written, so a rename after it never exposes half a file.
  if (ok && CriticalErrorFlag == 0) ok = file.Sync() == 0;
  if (!ok || CriticalErrorFlag != 0) {
    if (ok) errno = FlagError();
    CloseKeepingError(file);
    return 0;
  }
  if (file.Close() != 0) return 0;
  if (CriticalErrorFlag != 0) {
    errno = FlagError();
    return 0;
  }
  return 1;
}

int ReadWholeFile(const std::string& path, void* buffer, std::size_t length) {
  if (CriticalErrorFlag != 0) {
    errno = 0;
    return 0;
  }
  host::HostFile file;
  if (file.Open(path, O_RDONLY) != 0) return 0;
  if (CriticalErrorFlag != 0) {
    file.Close();
    errno = 0;
    return 0;
  }
  // Read aside, so a failure leaves the caller's buffer as the routine promises.
  std::vector<std::uint8_t> scratch(length);
  const long got = file.Read(scratch.data(), length);
  if (got < 0 || CriticalErrorFlag != 0) {
    if (CriticalErrorFlag != 0) errno = 0;
    CloseKeepingError(file);
    return 0;
  }
  if (static_cast<std::size_t>(got) < length) {
    file.Close();
    errno = 0;
    if (length == kRecordSize) {
      DataFileRecord old{};
      const int result = ReadOldDataFile(path, old);
      if (result) std::memcpy(buffer, &old, kRecordSize);
      errno = 0;
      return result;
    }
    std::memset(buffer, 0, length);
    return 0;
  }
  if (file.Close() != 0) return 0;
  if (CriticalErrorFlag != 0) {
    errno = 0;
    return 0;
  }
  std::memcpy(buffer, scratch.data(), length);
  return 1;
}

int ReadOldDataFile(const std::string& path, DataFileRecord& record) {
  record = DataFileRecord{};
  if (CriticalErrorFlag != 0) return 0;
  host::HostFile file;
  if (file.Open(path, O_RDONLY) != 0) return 0;
  const long length = file.Length();
  std::uint8_t* bytes = Bytes(record);
  bool ok = length >= 0 && CriticalErrorFlag == 0 && ReadExactly(file, bytes, kHeadBytes);
  if (ok && static_cast<std::size_t>(length) == kOldShortLength) {
    std::uint8_t skipped[kOldSkipped];
    ok = ReadExactly(file, record.image, sizeof record.image) && ReadExactly(file, skipped, kOldSkipped) &&
         ReadExactly(file, &record.printComments, kOldTailBytes);
  } else if (ok) {
    ok = ReadExactly(file, record.image, kOldBodyBytes);
  }
  if (!ok) {
    CloseKeepingError(file);
    record = DataFileRecord{};
    return 0;
  }
  if (file.Close() != 0 || CriticalErrorFlag != 0) {
    record = DataFileRecord{};
    return 0;
  }
  PutWord(record.length, static_cast<std::uint16_t>(kRecordSize));
  PutWord(record.checksum, FileChecksum(bytes, kChecksummed));
  return 1;
}

int LoadDataFile(const std::string& name) {
  CriticalErrorFlag = 0;
  std::string path;
  bool loaded = false;
  if (NameFits(name) && Derive(name, ".830", path)) {
    // Into a scratch record: only a file that passes every check replaces the working data.
    DataFileRecord scratch{};
    loaded = LoadInto(path, scratch);
    if (loaded) {
      image::TheDataFileRecord() = scratch;
      image::DefaultDataFlag = 0;
    }
  }
  const int error = errno;
  image::SelectCharacterSet(image::PagerImage[image::LanguageCode]);
  errno = loaded ? 0 : error;
  return loaded ? 1 : 0;
}

int SaveDataFile(const std::string& name, int ask) {
  DataFileRecord& record = image::TheDataFileRecord();
  Complete(record);
  CriticalErrorFlag = 0;

  std::string target, temporary, backup;
  if (!NameFits(name) || !Derive(name, ".830", target) || !Companion(target, ".$$$", temporary) ||
      !Companion(target, ".BAK", backup)) {
    shell::ShowMessage("Write error\n%s", ErrorText(errno).c_str());
    return 0;
  }

  if (ask != 0 && FileUsable(target)) {
    if (shell::AskYesNo("Overwrite file ? ", 0, 12) != 1) return 0;
  }

  if (!WriteWholeFile(temporary, &record, kRecordSize)) {
    const int error = errno;
    shell::ShowMessage("Write error\n%s", ErrorText(error).c_str());
    if (CriticalErrorFlag == 0) host::RemoveFile(temporary);
    return 0;
  }

  if (FileUsable(target)) {
    host::RemoveFile(backup);
    host::RenameFile(target, backup);
  }

  bool moved = false;
  if (CriticalErrorFlag != 0) {
    errno = FlagError();
  } else if (Replaceable(target)) {
    // A rename that came through after a Retry has put the file in place: that is a success.
    moved = host::RenameFile(temporary, target) == 0;
  }
  if (!moved) {
    const int error = errno;
    shell::ShowMessage("Rename error\n%s", ErrorText(error).c_str());
    return 0;
  }
  host::SyncDirectoryOf(target);
  return 1;
}

std::string ErrorText(int error) {
  if (error == kSeveralFilesMatch) return std::string(kSeveralFilesMatchText) + "\n";
  return std::string(std::strerror(error)) + "\n";
}

std::string LoadErrorText(int error) {
  return error == 0 ? std::string("Not a valid file") : ErrorText(error);
}

void ResetFilesState() {
  CriticalErrorFlag = 0;
  ResetDiskErrorState();
  ResetFileNameWindowState();
  host::ResetDiskFaultState();
}

}  // namespace files
