/*
 * Forwards a link run's progress, messages and questions to the block map window and the dialogs.
 * One static reporter serves every run and remembers the phase last titled, so a repeated phase
 * report leaves the map alone.
 */
#include "screens/screen_reporter.h"

#include "kit/key_reader.h"
#include "kit/terminal.h"
#include "screens/block_map_window.h"
#include "ui/dialogs.h"
#include "ui/program_end.h"

namespace screens {
namespace {

ScreenReporter TheReporter;

}  // namespace

void ScreenReporter::ProgressOpen(zlink::RunPhase phase) {
  phase_ = phase;
  OpenBlockMap(zlink::PhaseOf(phase).title);
}

void ScreenReporter::ProgressPhase(zlink::RunPhase phase, int) {
  // The map counts blocks by their cells; only a new phase changes what it shows.
  if (phase == phase_) return;
  phase_ = phase;
  BlockMapTitle(zlink::PhaseOf(phase).title);
}

void ScreenReporter::ProgressBlock(int block, int state) { ShowBlockState(block, state); }
void ScreenReporter::ProgressClose() { CloseBlockMap(); }
bool ScreenReporter::ProgressIsOpen() const { return BlockMapOpen(); }

void ScreenReporter::Notice(const char* text) {
  // The text goes in as an argument, so a percent sign inside it is printed and not taken as a
  // format.
  ui::ShowNotice("%s", text);
  kit::Refresh();  // the tries go on without a key wait that would show it
}

void ScreenReporter::CloseNotice() { ui::CloseNotice(); }

void ScreenReporter::Acknowledge(const char* text) {
  ui::ShowNotice("%s", text);
  kit::WaitKey(-1, true);
  ui::CloseNotice();
}

void ScreenReporter::Message(zlink::Tell, const char* text) { ui::ShowMessage("%s", text); }
void ScreenReporter::Error(const char* text) { ui::ErrorBox(text); }

bool ScreenReporter::Ask(zlink::Question question, const char* text) {
  const zlink::QuestionInfo& q = zlink::QuestionOf(question);
  // The question's own default picks the second argument; a result other than 1 is a no.
  return ui::AskYesNo(text, q.defaultNo ? 1 : 0, q.helpCategory) == 1;
}

bool ScreenReporter::AbortRequested() { return ui::AbortKeyPending() != 0; }
bool ScreenReporter::EndRequested() { return ui::TerminationRequested(); }

void ScreenReporter::ShowProgress() { kit::Refresh(); }

void InstallScreenReporter() { zlink::InstallReporter(&TheReporter); }

void ResetRunScreens() {
  ResetBlockMapWindow();
  // Assigning a fresh object puts phase_ back to kReading while the address given to
  // InstallReporter stays the same.
  TheReporter = ScreenReporter{};
  InstallScreenReporter();
}

}  // namespace screens
