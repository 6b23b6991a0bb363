/*
 * Writes finished records to their paths in order; a failure ends the work, and files written
 * before it stay in place.
 */
#include "tools/commands/config_store.h"

#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/config_backup.h"
#include "tools/companion/config_file.h"

namespace tool {

int StoreConfigs(std::vector<Stored> files) {
  for (Stored& f : files) {
    std::string error;
    // A failed backup skips the write, so the existing file is not replaced.
    if (!companion::KeepBackup(f.path, &error) || !companion::WriteConfigFile(f.path, f.record, &error)) {
      Error(error);
      return kTrouble;
    }
  }
  return kOk;
}

}  // namespace tool
