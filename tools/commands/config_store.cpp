#include "tools/commands/config_store.h"

#include <cstdio>

#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/config_backup.h"
#include "tools/companion/config_file.h"

namespace tool {

int StoreConfigs(std::vector<Stored> files) {
  for (Stored& f : files) {
    // The backup is only replaced once the new file is whole on the disk, and the new file takes
    // the name only once the old one is kept.
    std::string temporary, error;
    if (!companion::StageConfigFile(f.path, f.record, &temporary, &error)) {
      Error(error);
      return kTrouble;
    }
    if (!companion::KeepBackup(f.path, &error)) {
      std::remove(temporary.c_str());
      Error(error);
      return kTrouble;
    }
    if (!companion::PlaceConfigFile(temporary, f.path, &error)) {
      Error(error);
      return kTrouble;
    }
  }
  return kOk;
}

}  // namespace tool
