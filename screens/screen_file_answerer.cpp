/*
 * Routes the file steps' questions and disk faults to the screen's dialogs through one static
 * answerer object, which both install functions pass by address.
 */
#include "screens/screen_file_answerer.h"

#include "files/disk_error_handler.h"
#include "screens/disk_error_prompt.h"
#include "screens/file_name_window.h"
#include "ui/dialogs.h"

namespace screens {
namespace {

ScreenFileAnswerer screenAnswerer;

}  // namespace

bool ScreenFileAnswerer::Ask(files::FileQuestion question) {
  const files::FileQuestionInfo& info = files::FileQuestionOf(question);
  // Any result other than 1 counts as a refusal.
  return ui::AskYesNo(info.text, 0, info.helpCategory) == 1;
}

host::FaultAnswer ScreenFileAnswerer::AnswerFault(const host::DiskFault& fault) { return DiskErrorPrompt(fault); }

void InstallFileScreens() {
  files::InstallAnswerer(&screenAnswerer);
  files::InstallDiskErrorHandler();
}

void ResetFileScreens() {
  ResetFileNameWindowState();
  files::InstallAnswerer(&screenAnswerer);
}

}  // namespace screens
