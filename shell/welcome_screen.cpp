/*
 * Shows the welcome panel with a key line beneath it and waits until the user continues or leaves
 * the program. Changing the port updates the shared settings record, marks it for saving at exit
 * and reopens the serial link at once. Both windows and the help category stay in place during the
 * key loop and are removed when the user continues.
 */
#include <cstdio>

#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "link/serial_driver.h"
#include "shell/program_exit.h"
#include "shell/program_run.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace shell {
namespace {

constexpr const char* kWelcomeText =
    "Welcome to the Quorvanta K930S Programming facility.\n"
    "This  program  supports  the  ZEL830  Series  Zeltrix.\n"
    "\n"
    "Before continuing, ensure that the  Programming Unit\n"
    "is connected to the RS232  communications port shown\n"
    "below. To change the port used press F2. This choice\n"
    "will then be remembered.\n"
    "\n"
    "\n"
    "For help at any time, press the F1 key.\n"
    "\n"
    "When you are ready, press F10 to continue.";

constexpr int kWelcomeHelpCategory = 2;

void WriteWelcomeKeyLine() {
  char line[64];
  // ComPortIndex counts from 0, so index 2 is shown as COM3.
  std::snprintf(line, sizeof line, "F1: Help    F2: Change port (COM%d)   F10: Continue", Settings.ComPortIndex + 1);
  kit::WindowPrintAt(0, 0, ui::Attr(ui::kBackdropText), line);
}

bool LeavesWelcome(kit::Key key) {
  const std::uint8_t c = kit::KeyChar(key);
  return key == kit::kEnter || key == kit::kCtrlEnter || key == kit::kF10 || c == 'X' || c == 'x';
}

}  // namespace

void WelcomeScreen() {
  if (kit::OpenWindow(5, 10, 19, 78, kit::kBoxNone, ui::Attr(ui::kPanelBorder), ui::Attr(ui::kPanelText)) == 0)
    ui::FatalWindowError();
  kit::SetWordWrap(true);
  kit::WindowWrite(kWelcomeText);
  if (kit::OpenWindow(22, 10, 23, 70, kit::kBoxNone, ui::Attr(ui::kPanelBorder), ui::Attr(ui::kPanelText)) == 0)
    ui::FatalWindowError();
  WriteWelcomeKeyLine();
  kit::PushHelpCategory(kWelcomeHelpCategory);
  kit::EscSwitch = true;
  kit::SetCursorVisible(false);

  for (;;) {
    const kit::Key key = kit::GetKey();
    // EndProgram does not return here; the open windows are left to the exit routines.
    if (key == kit::kEsc) ui::EndProgram(ui::kExitWelcomeEscape);
    if (LeavesWelcome(key)) break;
    if (key == kit::kF2) {
      // Steps through 0 to 3 and wraps: COM4 is index 3, and (3 + 1) % 4 gives 0, which is COM1.
      Settings.ComPortIndex = static_cast<std::uint8_t>((Settings.ComPortIndex + 1) % 4);
      Settings.SettingsChanged = 1;
      zlink::SerialOpen(ProgramSession(), Settings.ComPortIndex, zlink::kLinkBaud, zlink::kLcr8N2Break);
      // The key line shows the port number, so it is rewritten after each change.
      WriteWelcomeKeyLine();
    }
  }

  kit::CloseWindow();
  kit::PopHelpCategory();
  kit::CloseWindow();
}

}  // namespace shell
