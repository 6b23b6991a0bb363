// The full-screen program's person: the block map window for a run's progress; the dialogs for
// notices, messages, errors and every question, each with its help category; the disk error prompt
// on rows 22 and 23 for a critical fault; Esc or F10 to give up waiting; and the display font
// following the character set.
#pragma once
#include "image/person.h"

namespace screens {

// The help category of each question's dialog.
struct QuestionHelp {
  image::Question question;
  int helpCategory;
};
inline constexpr int kContinueHelp = 100;
inline constexpr QuestionHelp kQuestionHelp[] = {
    {image::Question::kIntrinsicallySafe, 300},
    {image::Question::kSafetyConflict, 301},
    {image::Question::kHardwareOptions, kContinueHelp},
    {image::Question::kFullOnly, kContinueHelp},
    {image::Question::kServices, kContinueHelp},
    {image::Question::kLoseChanges, 52},
    {image::Question::kTestDataNotRestored, 84},
    {image::Question::kOverwrite, 12},
};
static_assert(sizeof kQuestionHelp / sizeof kQuestionHelp[0] == image::kQuestionCount);
constexpr int HelpCategoryOf(image::Question q) { return kQuestionHelp[static_cast<int>(q)].helpCategory; }
static_assert(kQuestionHelp[static_cast<int>(image::Question::kOverwrite)].question == image::Question::kOverwrite);

class ScreenPerson final : public image::Person {
 public:
  void ProgressOpen(image::RunPhase phase) override;
  void ProgressPhase(image::RunPhase phase, int blocks) override;
  void ProgressBlock(int block, int state) override;
  void ProgressClose() override;
  void ShowProgress() override;
  void Notice(const char* text) override;
  void CloseNotice() override;
  void Acknowledge(const char* text) override;
  void Message(image::Tell kind, const char* text) override;
  void Error(const char* text) override;
  bool Ask(image::Question question, const char* text) override;
  host::FaultAnswer AnswerFault(const host::DiskFault& fault) override;
  bool AbortRequested() override;
  bool EndRequested() override;
  void CharacterSetChanged(int state) override;

 private:
  image::RunPhase phase_ = image::RunPhase::kReading;  // the phase the map's title shows
};

// Start-up values of the screens of a run and of the file screens: no map window, the directory
// picker closed.
void ResetRunScreens();
void ResetFileScreens();

}  // namespace screens
