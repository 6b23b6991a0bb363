// The full-screen program's side of a link run: the block map window for progress, the dialogs for
// notices, messages, errors and questions, Esc or F10 to give up waiting.
#pragma once
#include "link/person_terms.h"

namespace screens {

class ScreenReporter final : public zlink::RunReporter {
 public:
  void ProgressOpen(zlink::RunPhase phase) override;
  void ProgressPhase(zlink::RunPhase phase, int blocks) override;
  void ProgressBlock(int block, int state) override;
  void ProgressClose() override;
  bool ProgressIsOpen() const override;
  void Notice(const char* text) override;
  void CloseNotice() override;
  void Acknowledge(const char* text) override;
  void Message(zlink::Tell kind, const char* text) override;
  void Error(const char* text) override;
  bool Ask(zlink::Question question, const char* text) override;
  bool AbortRequested() override;
  bool EndRequested() override;
  void ShowProgress() override;

 private:
  zlink::RunPhase phase_ = zlink::RunPhase::kReading;  // the phase the map's title shows
};

// Makes the screen the link's reporter; the program does it at start-up.
void InstallScreenReporter();
// Start-up values of the screens of a run: no map window, the screen reporter installed.
void ResetRunScreens();

}  // namespace screens
