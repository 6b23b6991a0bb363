/*
 * Loads the data file the session starts with, then runs the main menu again and again until
 * ConfirmLoseChanges returns 0 and the program may end.
 */
#include <cerrno>

#include "files/data_file.h"
#include "files/dos_name_match.h"
#include "files/lose_changes.h"
#include "kit/key_reader.h"
#include "kit/screen.h"
#include "screens/file_commands.h"
#include "shell/menus.h"
#include "shell/program_exit.h"
#include "shell/program_run.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "ui/dialogs.h"

namespace shell {
namespace {

constexpr const char* kDefaultFileName = "DEFAULT.830";
constexpr int kMainKeyLineRow = 21;

// "  Select function using cursor keys and <Enter>, ..." with the Enter key drawn in code page 437.
constexpr const char* kMainKeyLine =
    "  Select function using cursor keys and \x11\xC4\xD9, or F-key or highlighted letter\n"
    "  F1:Help                                                     F10:Dos Shell";

}  // namespace

void LoadStartupFile() {
  zlink::Session& s = ProgramSession();
  if (!s.CurrentFileName.empty()) {
    if (const files::FileResult loaded = files::LoadDataFile(s, s.CurrentFileName); !loaded)
      screens::ShowFileMessage(files::LoadFailureText(loaded));
    // Leaves even after a failed load: a file named by the user is not replaced by the default
    // one.
    return;
  }
  if (files::FileUsable(s, files::ExistingDosName(kDefaultFileName))) files::LoadDataFile(s, kDefaultFileName);  // a failure is not reported
}

void MainLoop() {
  ShowKeyLine(kMainKeyLineRow, kMainKeyLine);
  do {
    // Repeated on each pass because it also clears the note that F10 has just run the shell; a
    // note left over would make an editor ignore its next F10.
    InstallShellKey();
    kit::SetCursorVisible(false);
    kit::EscSwitch = false;
    if (RunMainMenu() < 0) ui::FatalWindowError();
  } while (files::ConfirmLoseChanges(ProgramSession()) != 0);
}

}  // namespace shell
