// A run's person for tests: remembers every call, answers Yes only to the questions named.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "link/person_terms.h"

namespace progtest {

class RecordingReporter final : public zlink::Person {
 public:
  void ProgressOpen(zlink::RunPhase phase) override {
    viewOpen = true;
    phases.emplace_back(phase, -1);
  }
  void ProgressPhase(zlink::RunPhase phase, int count) override { phases.emplace_back(phase, count); }
  void ProgressBlock(int block, int state) override { blocks.emplace_back(block, state); }
  void ProgressClose() override { viewOpen = false; }
  void Notice(const char* text) override { notices.emplace_back(text); }
  void CloseNotice() override {}
  void Acknowledge(const char* text) override { notices.emplace_back(text); }
  void Message(zlink::Tell kind, const char* text) override { messages.emplace_back(kind, text); }
  void Error(const char* text) override { errors.emplace_back(text); }
  void Refusal(const char* text) override { refusals.emplace_back(text); }
  bool Ask(zlink::Question question, const char* text) override {
    asked.emplace_back(zlink::QuestionOf(question).name, text);
    return accepted.count(zlink::QuestionOf(question).name) != 0;
  }
  host::FaultAnswer AnswerFault(const host::DiskFault& fault) override {
    faults.emplace_back(fault.place);
    return host::FaultAnswer::kAbort;
  }
  bool AbortRequested() override { return ++abortLooks > abortAfter; }
  bool EndRequested() override { return endRequested; }

  bool Asked(const std::string& name) const {
    for (const auto& [n, text] : asked)
      if (n == name) return true;
    return false;
  }

  std::set<std::string> accepted;
  int abortAfter = 0;  // AbortRequested answers true from this many looks on
  int abortLooks = 0;
  bool endRequested = false;
  std::vector<std::pair<zlink::RunPhase, int>> phases;  // blocks -1: the view opened
  std::vector<std::pair<int, int>> blocks;
  std::vector<std::string> notices;
  std::vector<std::pair<zlink::Tell, std::string>> messages;
  std::vector<std::string> errors;
  std::vector<std::string> refusals;
  std::vector<std::pair<std::string, std::string>> asked;
  std::vector<std::string> faults;  // the place of each disk fault, answered Abort
  bool viewOpen = false;            // a progress view was opened and not closed
};

}  // namespace progtest
