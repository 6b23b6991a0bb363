// The backup a command that replaces a .830 file keeps of the file it replaces, named as the
// program's save names it: the extension replaced by .BAK (JOB.830 keeps JOB.BAK), case as given.
#pragma once
#include <string>

#include "image/data_file_record.h"

namespace companion {

// "dir/job.830" -> "dir/job.BAK"; a name without an extension gets ".BAK" added, and one that is
// its own backup name ("job.BAK") gets a second ".BAK".
std::string BackupName(const std::string& path);

// record written as path the way every command replaces a .830 file (files::ReplaceFile): whole
// under path + ".tmp" first, then an existing path kept as its .BAK (made under .BAK.tmp), then
// renamed into place, so a failure at any step leaves both the file and its backup as they were.
// keepBackup false keeps none. true, or false with *error naming the file whose step failed
// ("JOB.830.tmp: File too large", "JOB.BAK: Permission denied", "JOB.830: Is a directory").
bool ReplaceConfigFile(const std::string& path, image::DataFileRecord& record, std::string* error,
                       bool keepBackup = true);

}  // namespace companion
