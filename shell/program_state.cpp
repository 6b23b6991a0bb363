/*
 * Puts the program-wide state of all these modules back to its start values by calling each one's
 * reset routine, so that RunProgram can run again in the same process. A module that gains such
 * state needs its reset added here.
 */
#include "shell/program_state.h"

#include "editors/editor_state.h"
#include "files/data_file.h"
#include "image/pager_image.h"
#include "intl/intl_state.h"
#include "kit/terminal.h"
#include "link/link_state.h"
#include "screens/screen_file_answerer.h"
#include "screens/screen_reporter.h"
#include "shell/menus.h"
#include "shell/program_run.h"
#include "shell/settings.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace shell {

// Every module with program-wide state, lowest layer first.
void ResetProgramState() {
  kit::ResetKitState();
  ui::ResetColourTable();
  ui::ResetDialogState();
  image::ResetImageState();
  files::ResetFilesState();
  intl::ResetIntlState();
  zlink::ResetLinkState();
  screens::ResetRunScreens();
  screens::ResetFileScreens();
  editors::ResetEditorsState();
  ResetSettingsState();
  ResetMenuState();
  // Also destroys the terminal the run owned, if one is still open.
  ResetRunState();
}

}  // namespace shell
