#include "shell/program_state.h"

#include "files/data_file.h"
#include "image/pager_image.h"
#include "kit/terminal.h"
#include "link/link_state.h"
#include "shell/dialogs.h"
#include "shell/menus.h"
#include "shell/program_end.h"
#include "shell/settings.h"
#include "shell/startup.h"

namespace shell {

// Every module with program-wide state, lowest layer first. Still to join as they appear:
// editors (ResetEditorsState) and national characters (ResetIntlState).
void ResetProgramState() {
  kit::ResetKitState();
  image::ResetImageState();
  files::ResetFilesState();
  zlink::ResetLinkState();
  ResetSettingsState();
  ResetDialogState();
  ResetMenuState();
  ResetRunState();
  CurrentFileName.clear();
}

}  // namespace shell
