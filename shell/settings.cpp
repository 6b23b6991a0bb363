#include "shell/settings.h"

#include <cerrno>
#include <cstring>

#include "files/data_file.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"

namespace shell {

SettingsRecord Settings{{}, 0, 0, 0, 0, 0, kIntlCharsTest};
int IntlCharsOn = 0;

void ReadSettings() {
  Settings.IntlCharsMode = kIntlCharsTest;
  zlink::Session& s = ProgramSession();
  if (!s.CriticalErrorFlag) {
    // A missing file keeps the defaults, and so does anything that is no file (a FIFO, a device:
    // never waited on); a short one comes back all zero.
    files::ReadWholeFile(s, kSettingsFileName, &Settings, sizeof Settings);
  }
  Settings.SettingsChanged = 0;
}

void WriteSettings() {
  std::memcpy(Settings.header, kSettingsHeader, sizeof Settings.header);
  // A disk fault met earlier in the run (even one retried with success) leaves the flag set; it
  // belongs to that operation, not to this write, which would otherwise lose the settings.
  zlink::Session& s = ProgramSession();
  s.CriticalErrorFlag = 0;
  // Made afresh under the temporary name and renamed into place, as a save does: never through a
  // link or into a FIFO that stands under either name.
  if (const files::FileResult written =
          files::ReplaceWholeFile(s, kSettingsFileName, kSettingsTemporaryName, &Settings, sizeof Settings);
      !written)
    ui::ShowMessage("Write error\n%s", files::ReasonText(written.reason).c_str());
}

void ResetSettingsState() {
  Settings = SettingsRecord{{}, 0, 0, 0, 0, 0, kIntlCharsTest};
  IntlCharsOn = 0;
}

}  // namespace shell
