// The full-screen program's answers to the file steps' questions: the yes/no prompt, and the disk
// error prompt on rows 22 and 23 for a critical fault.
#pragma once
#include "files/file_questions.h"

namespace screens {

class ScreenFileAnswerer final : public files::FileAnswerer {
 public:
  bool Ask(files::FileQuestion question) override;
  host::FaultAnswer AnswerFault(const host::DiskFault& fault) override;
};

// Makes the screen the file steps' answerer and installs the disk error handler (start-up).
void InstallFileScreens();
// Start-up values of the file screens: the directory picker closed, the screen answerer installed.
void ResetFileScreens();

}  // namespace screens
