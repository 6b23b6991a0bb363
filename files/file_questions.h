// How the file steps ask the person at the bench: the questions of the file commands ("Overwrite
// file ? ", "Data has been edited\nLose Changes ? ") and, for a critical fault met by a file or
// printer call, "Abort or Retry ? ". The steps show nothing themselves; the front end installs its
// answerer (the screens of the full-screen program, the command line of zel830-tool). Without one
// a quiet answerer stands in: every question is answered No and every fault Abort, so nothing goes
// on on a Yes nobody gave.
#pragma once
#include <cstddef>

#include "host/disk_faults.h"

namespace files {

enum class FileQuestion {
  kOverwrite,    // a save would replace an existing file
  kLoseChanges,  // edited data would be replaced or left behind
};

struct FileQuestionInfo {
  FileQuestion question;
  const char* name;  // how a command line names it
  const char* text;  // the whole question; Enter on the screen answers Yes
  int helpCategory;
};
inline constexpr FileQuestionInfo kFileQuestions[] = {
    {FileQuestion::kOverwrite, "overwrite", "Overwrite file ? ", 12},
    {FileQuestion::kLoseChanges, "lose-changes", "Data has been edited\nLose Changes ? ", 52},
};
inline constexpr std::size_t kFileQuestionCount = sizeof kFileQuestions / sizeof kFileQuestions[0];
constexpr const FileQuestionInfo& FileQuestionOf(FileQuestion q) { return kFileQuestions[static_cast<int>(q)]; }
static_assert(FileQuestionOf(FileQuestion::kLoseChanges).question == FileQuestion::kLoseChanges);

class FileAnswerer {
 public:
  virtual ~FileAnswerer() = default;
  // The question (its text and help category in kFileQuestions); true for Yes.
  virtual bool Ask(FileQuestion question) = 0;
  // A critical fault (its name with host::DiskFaultName, its place, its errno value): Abort fails
  // the call, Retry makes it again. CriticalErrorFlag is set already, whatever the answer.
  virtual host::FaultAnswer AnswerFault(const host::DiskFault& fault) = 0;
};

// The installed answerer, or the quiet one.
FileAnswerer& Answerer();
// Installs the front end's answerer (null: the quiet one again); gives back the one before.
FileAnswerer* InstallAnswerer(FileAnswerer* answerer);

}  // namespace files
