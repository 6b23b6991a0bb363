/*
 * Puts a run's events on the screen: progress goes to the block map window, texts to the dialogs,
 * and a question's answer back to the run. The one state kept is the phase in the map's title, set
 * on opening and compared later so that the title is rewritten only on a change.
 */
#include "screens/screen_person.h"

#include "intl/display_fonts.h"
#include "kit/key_reader.h"
#include "kit/terminal.h"
#include "screens/block_map_window.h"
#include "screens/disk_error_prompt.h"
#include "screens/file_name_window.h"
#include "ui/dialogs.h"
#include "ui/program_end.h"

namespace screens {

void ScreenPerson::ProgressOpen(image::RunPhase phase) {
  phase_ = phase;
  OpenBlockMap(image::PhaseOf(phase).title);
}

void ScreenPerson::ProgressPhase(image::RunPhase phase, int) {
  // The map counts blocks by their cells; only a new phase changes what it shows.
  if (phase == phase_) return;
  phase_ = phase;
  BlockMapTitle(image::PhaseOf(phase).title);
}

void ScreenPerson::ProgressBlock(int block, int state) { ShowBlockState(block, state); }

void ScreenPerson::ProgressClose() { CloseBlockMap(); }

void ScreenPerson::ShowProgress() { kit::Refresh(); }

void ScreenPerson::Notice(const char* text) {
  ui::ShowNotice("%s", text);
  kit::Refresh();  // the tries go on without a key wait that would show it
}

void ScreenPerson::CloseNotice() { ui::CloseNotice(); }

// Unlike Notice, waits for a key and takes the notice down itself, so no CloseNotice need follow.
void ScreenPerson::Acknowledge(const char* text) {
  ui::ShowNotice("%s", text);
  kit::WaitKey(-1, true);
  ui::CloseNotice();
}

void ScreenPerson::Message(image::Tell, const char* text) { ui::ShowMessage("%s", text); }

void ScreenPerson::Error(const char* text) { ui::ErrorBox(text); }

// Only a result of 1 counts as yes. The help category is looked up with the enum value as index,
// so kQuestionHelp must keep the enum's order: kOverwrite gives 12.
bool ScreenPerson::Ask(image::Question question, const char* text) {
  const image::QuestionInfo& q = image::QuestionOf(question);
  return ui::AskYesNo(text, q.defaultNo ? 1 : 0, HelpCategoryOf(question)) == 1;
}

host::FaultAnswer ScreenPerson::AnswerFault(const host::DiskFault& fault) { return DiskErrorPrompt(fault); }

bool ScreenPerson::AbortRequested() { return ui::AbortKeyPending() != 0; }

bool ScreenPerson::EndRequested() { return ui::TerminationRequested(); }

void ScreenPerson::CharacterSetChanged(int state) { intl::FollowCharacterSet(state); }

void ResetRunScreens() { ResetBlockMapWindow(); }

void ResetFileScreens() { ResetFileNameWindowState(); }

}  // namespace screens
