// The person at the bench as the command line has them. Nobody is there to say Yes: a question of
// a run is answered Yes only when its name was given to --accept, told through the run's progress;
// any other question (a file step's) is answered No and every critical disk fault Abort, each told
// on one line of standard error with what was asked or why the call failed. Progress, notices and
// errors of a run go through RunProgress; Ctrl+C (or SIGTERM) and a pager that does not answer
// within the wait give up as Esc does on the screen. What the run told decides the exit status.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "link/person_terms.h"
#include "tools/companion/run_progress.h"

namespace companion {

class CommandLinePerson final : public zlink::Person {
 public:
  // A command without a run: program is the name the lines start with, out where they go.
  CommandLinePerson(const char* program, std::FILE* out) : program_(program), out_(out) {}
  // A command at the adaptor. device: the port's path, named in every error; waitMs: how long a
  // missing pager is waited for (-1 without limit).
  CommandLinePerson(const char* program, std::FILE* out, RunProgress& progress, std::set<std::string> accepted,
                    std::string device, int waitMs);

  void ProgressOpen(zlink::RunPhase phase) override;
  void ProgressPhase(zlink::RunPhase phase, int blocks) override;
  void ProgressBlock(int block, int state) override;
  void ProgressClose() override;
  void Notice(const char* text) override;
  void CloseNotice() override;
  void Acknowledge(const char* text) override;
  void Message(zlink::Tell kind, const char* text) override;
  void Error(const char* text) override;
  void Refusal(const char* text) override;
  // A run's question through --accept; any other "PROGRAM: Overwrite file ? No".
  bool Ask(zlink::Question question, const char* text) override;
  // "PROGRAM: Write Fault error on out.830: No space left on device (aborted)"
  host::FaultAnswer AnswerFault(const host::DiskFault& fault) override;
  bool AbortRequested() override;
  bool EndRequested() override;

  // The status of the run so far, as run_status.h has it. A programming run is done only when it
  // said so; a read is done unless something went wrong.
  int Status(bool needsDone) const;
  // The result text the run gave ("Programming complete"), or "".
  const std::string& DoneText() const { return doneText_; }
  // Forgets what the last run told, for the next pager of a batch.
  void StartRun();
  // A run that ends where the writes would begin, before a Write or Wipe frame goes out: there
  // atWrites is called (the image, ReadBuffer and TransferMask as the writes would find them).
  void StopBeforeWrites(std::function<void()> atWrites) { atWrites_ = std::move(atWrites); }
  // Whether such a run got as far as the writes.
  bool ReachedWrites() const { return dryRunStop_; }
  // Whether the run asked the question and it was answered Yes.
  bool Accepted(zlink::Question question) const { return acceptedNow_.count(question) != 0; }
  // Every question answered Yes, silently (verify goes as far as the writes whatever they are).
  void AcceptEverything() { acceptAll_ = true; }
  // Whether the program is being ended (Ctrl+C, SIGTERM).
  static bool Interrupted();
  // Installs the handlers of SIGINT and SIGTERM (a second Ctrl+C ends the process at once).
  static void CatchInterrupts();
  // A station's handlers instead: the first Ctrl+C (or SIGTERM) asks for a stop (StopRequested:
  // no new pager starts), the second interrupts the runs in progress, a third ends the process.
  static void CatchInterruptsInStages();
  static bool StopRequested();
  // Whether the run since StartRun sent a Write frame.
  bool Wrote() const { return wrote_; }

 private:
  // The text with the device in front, unless it names it already.
  std::string Named(const std::string& text) const;
  // A question nobody at the command line can say Yes to, told on its line.
  bool AnswerNo(const char* text);

  const char* program_;
  std::FILE* out_;
  RunProgress* progress_ = nullptr;  // null without a run
  std::set<std::string> accepted_;
  std::string device_;
  int waitMs_ = -1;
  std::int64_t noticeSinceMs_ = -1;  // when the insert notice went up, -1 none
  bool open_ = false;
  zlink::RunPhase phase_ = zlink::RunPhase::kReading;  // the phase shown, when phaseShown_
  bool phaseShown_ = false;
  std::function<void()> atWrites_;
  bool dryRunStop_ = false, acceptAll_ = false;
  bool done_ = false, failed_ = false, refused_ = false, timedOut_ = false, wrote_ = false;
  std::string stoppedAt_;  // the question answered No
  std::set<zlink::Question> acceptedNow_;
  std::string doneText_;
};

}  // namespace companion
