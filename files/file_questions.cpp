/*
 * Holds one answerer pointer for the whole program, looked up afresh at each call.
 */
#include "files/file_questions.h"

namespace files {
namespace {

class QuietAnswerer final : public FileAnswerer {
 public:
  bool Ask(FileQuestion) override { return false; }
  host::FaultAnswer AnswerFault(const host::DiskFault&) override { return host::FaultAnswer::kAbort; }
};

QuietAnswerer quiet;
FileAnswerer* installed = nullptr;

}  // namespace

FileAnswerer& Answerer() { return installed != nullptr ? *installed : quiet; }

// The pointer is not owned: an answerer must be uninstalled before it is destroyed.
FileAnswerer* InstallAnswerer(FileAnswerer* answerer) {
  FileAnswerer* before = installed;
  installed = answerer;
  return before;
}

}  // namespace files
