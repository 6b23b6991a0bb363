#include "tools/companion/config_backup.h"

#include "files/data_file.h"
#include "tools/companion/config_file.h"

namespace companion {

std::string BackupName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  // A dot counts only after the first character of the last path part: "a.d/job" gives
  // "a.d/job.BAK" and ".job" gives ".job.BAK".
  const std::size_t dot = path.rfind('.');
  std::string name = (dot != std::string::npos && dot > start ? path.substr(0, dot) : path) + ".BAK";
  if (name == path) name += ".BAK";
  return name;
}

bool ReplaceConfigFile(const std::string& path, image::DataFileRecord& record, std::string* error, bool keepBackup) {
  image::CompleteRecord(record);
  files::ReplaceNames names;
  names.target = path;
  names.temporary = path + ".tmp";
  if (keepBackup) {
    names.backup = BackupName(path);
    names.staging = names.backup + ".tmp";
  }
  // The command line's rules: plain calls whose failure is told and ends the command, the file
  // replaced whatever its permissions, and nothing left under the temporary name.
  files::ReplaceRules rules;
  rules.faults = host::Faults::kReport;
  rules.dosReadOnly = false;
  rules.keepUnplaced = false;
  if (const files::ReplaceResult replaced = files::ReplaceFile(names, &record, image::kRecordSize, rules); !replaced) {
    *error = replaced.place + ": " + ReasonLine(replaced);
    return false;
  }
  return true;
}

}  // namespace companion
