/*
 * Takes the operator's place in a link run: progress, notices, messages and questions become
 * RunProgress events, and what happened is kept in flags. StartRun clears the flags of the run
 * before, the calls during a run set them, and Status ranks them into an exit code at the end.
 * AbortRequested and EndRequested tell a run when to give up. The interrupt state lives in two
 * globals written by the signal handlers, so it is shared by all persons in the process and
 * StartRun does not clear it.
 */
#include "tools/companion/command_line_person.h"

#include <signal.h>

#include <cstring>

#include "host/clock.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "tools/companion/run_status.h"

namespace companion {
namespace {

// volatile sig_atomic_t is a type a signal handler may write.
volatile sig_atomic_t g_interrupted = 0;
volatile sig_atomic_t g_stopping = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// A station's: the first one lets the runs in progress finish, the second ends them.
void OnInterruptInStages(int signal) {
  if (g_stopping == 0) {
    g_stopping = 1;
    return;
  }
  g_interrupted = 1;
  // A third ends the process.
  struct sigaction action {};
  // Only the signal that just arrived goes back to its default action; after two SIGINTs, SIGTERM
  // still has this handler. sigaction may be called from within a handler.
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// The insert notice as the command line gives it.
constexpr const char* kInsertPagerLine = "Insert ZEL into adaptor & wait briefly, or press Ctrl+C to stop";

// The word of a block state for the progress and the JSON events.
const char* StateWord(int state) {
  switch (state) {
    case zlink::kBlockRead: return "read";
    case zlink::kBlockWritten: return "written";
    case zlink::kBlockVerified: return "verified";
    case zlink::kBlockFailed: return "failed";
    default: return "not transferred";
  }
}

}  // namespace

CommandLinePerson::CommandLinePerson(const char* program, std::FILE* out, RunProgress& progress,
                                     std::set<std::string> accepted, std::string device, int waitMs)
    : program_(program),
      out_(out),
      progress_(&progress),
      accepted_(std::move(accepted)),
      device_(std::move(device)),
      waitMs_(waitMs) {}

std::string CommandLinePerson::Named(const std::string& text) const {
  // "Can't initialise COM port" already names the device on its second line.
  if (text.find(device_) != std::string::npos) return text;
  return device_ + ": " + text;
}

bool CommandLinePerson::Interrupted() { return g_interrupted != 0; }

// SA_RESTART is not set, so a blocking call can return with EINTR and let its caller look at the
// flag.
void CommandLinePerson::CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the second one ends the process
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Both flags are tested because the single-stage handler sets only g_interrupted.
bool CommandLinePerson::StopRequested() { return g_stopping != 0 || g_interrupted != 0; }

// The flags stay 0: SA_RESETHAND would remove the handler after the first signal, and the second
// stage would never be reached.
void CommandLinePerson::CatchInterruptsInStages() {
  struct sigaction action {};
  action.sa_handler = OnInterruptInStages;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void CommandLinePerson::StartRun() {
  done_ = failed_ = refused_ = timedOut_ = wrote_ = false;
  stoppedAt_.clear();
  acceptedNow_.clear();
  doneText_.clear();
  dryRunStop_ = false;
  // -1 stands for no notice on show, and AbortRequested measures no wait while it holds.
  noticeSinceMs_ = -1;
}

void CommandLinePerson::ProgressOpen(zlink::RunPhase) {
  open_ = true;
  phaseShown_ = false;
}

void CommandLinePerson::ProgressPhase(zlink::RunPhase phase, int blocks) {
  if (progress_ == nullptr) return;
  // With a hook installed, the programming phase is never shown: the hook runs, and dryRunStop_
  // then makes EndRequested true and Status kRunOk.
  if (atWrites_ && phase == zlink::RunPhase::kProgramming) {
    progress_->EndPhase();
    atWrites_();
    dryRunStop_ = true;
    return;
  }
  // The same phase announced again only changes its total. phaseShown_ is needed because phase_
  // keeps its value after a close, and a new opening must show its phase even if it is the same
  // one.
  if (phaseShown_ && phase == phase_) {
    progress_->Total(blocks);
    return;
  }
  phase_ = phase;
  phaseShown_ = true;
  progress_->Phase(zlink::PhaseOf(phase).name, zlink::PhaseOf(phase).title, blocks);
}

void CommandLinePerson::ProgressBlock(int block, int state) {
  // The map also shows the blocks a read leaves out; they are no progress.
  if (state == zlink::kBlockWritten) wrote_ = true;
  if (progress_ == nullptr || state == zlink::kBlockNotTransferred) return;
  // A block is 16 bytes and progress is told by byte offset, so block 5 is reported at 80.
  progress_->Block(block * 16, StateWord(state));
}

void CommandLinePerson::ProgressClose() {
  if (open_ && progress_ != nullptr) progress_->EndPhase();
  open_ = false;
  phaseShown_ = false;
}

void CommandLinePerson::Notice(const char* text) {
  if (progress_ == nullptr) return;
  // Only the first notice starts the clock; repeats leave it alone, so the wait is measured from
  // the first one until CloseNotice.
  if (noticeSinceMs_ < 0) noticeSinceMs_ = host::TheClock().NowMs();
  // The screen's way out of the wait is Esc; on the command line it is Ctrl+C.
  const bool insert = std::strcmp(text, zlink::kInsertPagerText) == 0;
  progress_->Notice(device_ + ": " + (insert ? kInsertPagerLine : text));
}

void CommandLinePerson::CloseNotice() { noticeSinceMs_ = -1; }

// The wrong software ID: a refusal, with nobody to take it in.
void CommandLinePerson::Acknowledge(const char* text) { Refusal(text); }

void CommandLinePerson::Message(zlink::Tell kind, const char* text) {
  switch (kind) {
    case zlink::Tell::kDone:
      done_ = true;
      doneText_ = text;
      break;
    case zlink::Tell::kRefused:
      refused_ = true;
      if (progress_ != nullptr) progress_->Error(Named(text));
      break;
    case zlink::Tell::kWarning:
      if (progress_ != nullptr) progress_->Notice(text);
      break;
  }
}

void CommandLinePerson::Error(const char* text) {
  failed_ = true;
  if (progress_ != nullptr) progress_->Error(Named(text));
}

void CommandLinePerson::Refusal(const char* text) {
  refused_ = true;
  if (progress_ != nullptr) progress_->Error(Named(text));
}

bool CommandLinePerson::AnswerNo(const char* text) {
  std::string line = text != nullptr ? text : "";
  // A question ending in a line break still gives one line: "Overwrite file ?\n" comes out as
  // "Overwrite file ? No".
  for (char& c : line)
    if (c == '\n') c = ' ';
  std::fprintf(out_, "%s: %sNo\n", program_, line.c_str());
  return false;
}

bool CommandLinePerson::Ask(zlink::Question question, const char* text) {
  const zlink::QuestionInfo& info = zlink::QuestionOf(question);
  // This comes before acceptAll_, so accepting everything covers only the questions of a link run.
  if (progress_ == nullptr || !info.linkRun) return AnswerNo(text != nullptr ? text : info.text);
  if (acceptAll_) return true;
  const bool yes = accepted_.count(info.name) != 0;
  progress_->Question(info.name, text, yes);
  if (!yes) stoppedAt_ = info.name;
  if (yes) acceptedNow_.insert(question);
  return yes;
}

host::FaultAnswer CommandLinePerson::AnswerFault(const host::DiskFault& fault) {
  std::fprintf(out_, "%s: %s error on %s: %s (aborted)\n", program_, host::DiskFaultName(fault.code),
               fault.place.c_str(), std::strerror(fault.error));
  return host::FaultAnswer::kAbort;
}

bool CommandLinePerson::AbortRequested() {
  if (Interrupted()) return true;
  // With waitMs_ at 30000 and a notice first shown at 1000, this holds from 31000 on. A negative
  // waitMs_ switches the limit off.
  if (progress_ != nullptr && waitMs_ >= 0 && noticeSinceMs_ >= 0 &&
      host::TheClock().NowMs() - noticeSinceMs_ >= waitMs_) {
    // The message is given once, though later calls may return true again.
    if (!timedOut_)
      progress_->Error(device_ + ": no pager answered within " + std::to_string(waitMs_ / 1000) +
                       " s (is it in the adaptor, and the adaptor powered?)");
    timedOut_ = true;
    return true;
  }
  return false;
}

bool CommandLinePerson::EndRequested() { return Interrupted() || dryRunStop_; }

// The order is the ranking: a run that both failed and was refused counts as failed, and one that
// reported done is kRunOk even if a question was answered No on the way. With needsDone, a run
// that ended without any report counts as failed.
int CommandLinePerson::Status(bool needsDone) const {
  if (Interrupted()) return kRunInterrupted;
  if (dryRunStop_) return kRunOk;  // everything up to the writes went through
  if (failed_ || timedOut_) return kRunFailed;
  if (refused_) return kRunRefused;
  if (needsDone && done_) return kRunOk;
  if (!stoppedAt_.empty()) return kRunStopped;
  return needsDone ? kRunFailed : kRunOk;
}

}  // namespace companion
