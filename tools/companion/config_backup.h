// The backup a command that replaces a .830 file keeps of the file it replaces, named as the
// program's save names it: the extension replaced by .BAK (JOB.830 keeps JOB.BAK), case as given.
#pragma once
#include <string>

#include "image/data_file_record.h"

namespace companion {

// "dir/job.830" -> "dir/job.BAK"; a name without an extension gets ".BAK" added, and one that is
// its own backup name ("job.BAK") gets a second ".BAK".
std::string BackupName(const std::string& path);

// When path is there, its present contents get the backup's name too, an older backup replaced: a
// hard link made under a temporary name and renamed over the backup in one step, or a synced copy
// where the file system has no links. Nothing is followed through a symbolic link at the backup's
// names. true (also when path is not there), or false with *error naming the file that failed
// ("job.BAK: reason", or "job.830: Is a directory").
bool KeepBackup(const std::string& path, std::string* error);

// record written as path the way every command replaces a .830 file: whole under its temporary
// name first, then an existing path kept as its .BAK, then renamed into place, so a failure at any
// step leaves both the file and its backup as they were. true, or false with *error.
bool ReplaceConfigFile(const std::string& path, image::DataFileRecord& record, std::string* error);

}  // namespace companion
