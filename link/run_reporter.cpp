#include "link/run_reporter.h"

namespace zlink {
namespace {

// Stands in when no front end is installed: nobody sees anything, nobody says Yes.
class QuietReporter final : public RunReporter {
 public:
  void ProgressOpen(RunPhase) override { open_ = true; }
  void ProgressPhase(RunPhase, int) override {}
  void ProgressBlock(int, int) override {}
  void ProgressClose() override { open_ = false; }
  bool ProgressIsOpen() const override { return open_; }
  void Notice(const char*) override {}
  void CloseNotice() override {}
  void Acknowledge(const char*) override {}
  void Message(Tell, const char*) override {}
  void Error(const char*) override {}
  bool Ask(Question, const char*) override { return false; }
  bool AbortRequested() override { return true; }  // nobody is there to put a pager in
  bool EndRequested() override { return false; }

 private:
  bool open_ = false;
};

QuietReporter Quiet;
RunReporter* Installed = nullptr;

}  // namespace

const QuestionInfo* FindQuestion(std::string_view name) {
  for (const QuestionInfo& q : kQuestions)
    if (name == q.name) return &q;
  return nullptr;
}

RunReporter& Reporter() { return Installed != nullptr ? *Installed : Quiet; }

RunReporter* InstallReporter(RunReporter* reporter) {
  RunReporter* const before = Installed;
  Installed = reporter;
  return before;
}

}  // namespace zlink
