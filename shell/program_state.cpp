/*
 * Owns the one session the program works on and the person attached to it, and puts the modules'
 * shared state back for a fresh run. The session is made on the first request or by a reset. A
 * reset replaces it, so a reference obtained earlier must not be used afterwards.
 */
#include "shell/program_state.h"

#include <memory>

#include "editors/editor_state.h"
#include "intl/intl_state.h"
#include "kit/terminal.h"
#include "screens/screen_person.h"
#include "shell/menus.h"
#include "shell/program_run.h"
#include "shell/settings.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace shell {
namespace {

screens::ScreenPerson person;
std::unique_ptr<zlink::Session> session;
int allocationFault = 0;

void NewSession() {
  // The assignment destroys the previous session, so the screen image pointer must be handed over
  // again below.
  session = std::make_unique<zlink::Session>();
  session->SetPerson(&person);
  intl::SetScreenImage(session.get());
}

}  // namespace

zlink::Session& ProgramSession() {
  if (!session) NewSession();
  return *session;
}

// Every module with program-wide state, lowest layer first.
void ResetProgramState() {
  kit::ResetKitState();
  ui::ResetColourTable();
  ui::ResetDialogState();
  NewSession();
  intl::ResetIntlState();
  screens::ResetRunScreens();
  screens::ResetFileScreens();
  editors::ResetEditorsState();
  ResetSettingsState();
  ResetMenuState();
  ResetRunState();
}

void SetStartupAllocationFault(int allocation) { allocationFault = allocation; }
int StartupAllocationFault() { return allocationFault; }

}  // namespace shell
