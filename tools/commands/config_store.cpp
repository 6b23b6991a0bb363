/*
 * Replaces the files one after another and stops at the first failure; those written before it
 * stay in place.
 */
#include "tools/commands/config_store.h"

#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/config_backup.h"

namespace tool {

int StoreConfigs(std::vector<Stored> files) {
  for (Stored& f : files) {
    if (std::string error; !companion::ReplaceConfigFile(f.path, f.record, &error)) {
      Error(error);
      return kTrouble;
    }
  }
  return kOk;
}

}  // namespace tool
