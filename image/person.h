// The person at the bench, as the engine sees them: the one interface through which the image, the
// file steps and the link's runs report progress, notices, messages and errors, ask every question
// and hand over a critical disk fault. The engine shows nothing itself; a front end (the screens of
// the full-screen program, the command line of zel830-tool, a socket of the station) gives its
// session a Person. A session without one has the quiet person: it shows nothing, answers every
// question No and every fault Abort, and gives up any wait, so nothing goes on on a Yes nobody gave.
#pragma once
#include <cstddef>
#include <string_view>

#include "host/disk_faults.h"

namespace image {

// The phases of a run's progress view, with the stable name the command line's events carry and
// the title the progress view shows.
enum class RunPhase { kReading, kProgramming, kVerifying };

inline constexpr const char* kReadingTitle = "Reading from ZEL";
inline constexpr const char* kProgrammingTitle = "Programming ZEL";
inline constexpr const char* kVerifyingTitle = "Verifying ZEL";

struct PhaseInfo {
  RunPhase phase;
  const char* name;
  const char* title;
};
inline constexpr PhaseInfo kRunPhases[] = {
    {RunPhase::kReading, "read", kReadingTitle},
    {RunPhase::kProgramming, "write", kProgrammingTitle},
    {RunPhase::kVerifying, "verify", kVerifyingTitle},
};
constexpr const PhaseInfo& PhaseOf(RunPhase phase) { return kRunPhases[static_cast<int>(phase)]; }
static_assert(PhaseOf(RunPhase::kVerifying).phase == RunPhase::kVerifying);

// Every question the engine asks, link and file steps alike. Each has a stable name (zel830-tool's
// --accept takes these), the answer Enter gives on the screen, its text where the text is fixed
// (nullptr where the step words it), and whether a link run asks it.
enum class Question {
  kIntrinsicallySafe,    // default data: is this an intrinsically safe pager?
  kSafetyConflict,       // the image and the pager differ in intrinsic safety
  kHardwareOptions,      // the image would change hardware-based options of the pager
  kFullOnly,             // data not read with read Full ZEL, to be programmed with program Full ZEL
  kServices,             // the message memory changes (information services, boundaries, titles): wipe it
  kLoseChanges,          // edited data would be replaced or left behind (a read or a file step)
  kTestDataNotRestored,  // test mode again before the last test data was restored
  kOverwrite,            // a save would replace an existing file
};

struct QuestionInfo {
  Question question;
  const char* name;
  bool defaultNo;     // Enter on the screen answers No
  const char* text;   // the whole question where it is fixed
  bool linkRun;       // asked by a run of the link (zel830-tool program's --accept)
  const char* about;  // what it asks, for the command line's help
};
inline constexpr QuestionInfo kQuestions[] = {
    {Question::kIntrinsicallySafe, "intrinsically-safe", true, nullptr, true,
     "default data programmed: an intrinsically safe pager? (never a file)"},
    {Question::kSafetyConflict, "safety-conflict", true, nullptr, true,
     "the file and the pager differ in intrinsic safety"},
    {Question::kHardwareOptions, "hardware-options", false, nullptr, true,
     "hardware-based options change: VIBRATE, BAUD, MEMORY, DATA POLARITY"},
    {Question::kFullOnly, "full-only", false, nullptr, true,
     "program Full ZEL with a file whose message memory was never read"},
    {Question::kServices, "services", false, nullptr, true,
     "the message memory changes (services, boundaries, titles): wipe it"},
    {Question::kLoseChanges, "lose-changes", false, "Data has been edited\nLose Changes ? ", true,
     "a read over edited data (the command line edits nothing)"},
    {Question::kTestDataNotRestored, "test-data-not-restored", false, nullptr, true,
     "Test Mode Program again before Restore ZEL (the screen only)"},
    {Question::kOverwrite, "overwrite", false, "Overwrite file ? ", false,
     "a save would replace an existing file"},
};
inline constexpr std::size_t kQuestionCount = sizeof kQuestions / sizeof kQuestions[0];
constexpr const QuestionInfo& QuestionOf(Question q) { return kQuestions[static_cast<int>(q)]; }
static_assert(QuestionOf(Question::kOverwrite).question == Question::kOverwrite);
// The question of a name, null when there is none.
const QuestionInfo* FindQuestion(std::string_view name);

// What a message tells: the run's result, a refusal that stopped it before anything was written,
// or a problem beside the run (the journal not written).
enum class Tell { kDone, kRefused, kWarning };

class Person {
 public:
  virtual ~Person() = default;

  // The progress view: opened at a phase, then each phase with the number of blocks it will
  // transfer, and a block's state each time it rises (block 0..511, states of link/block_map.h). A
  // phase told again while it runs has a new number of blocks (a 2 KB pager cuts a read short).
  // The engine opens one view at a time and closes only an open one.
  virtual void ProgressOpen(RunPhase phase) = 0;
  virtual void ProgressPhase(RunPhase phase, int blocks) = 0;
  virtual void ProgressBlock(int block, int state) = 0;
  virtual void ProgressClose() = 0;
  // Brings the progress view up to the blocks reported so far. The link calls it in the mark
  // before a frame's header (30 ms in which the line only waits) and when a transfer ends, so
  // drawing never adds its time to the frames'.
  virtual void ShowProgress() {}

  // A notice that stays while the tries go on (insert the pager), and its end; closing none is
  // harmless.
  virtual void Notice(const char* text) = 0;
  virtual void CloseNotice() = 0;
  // A notice the person has to take in before the run ends (the wrong software ID).
  virtual void Acknowledge(const char* text) = 0;
  virtual void Message(Tell kind, const char* text) = 0;
  virtual void Error(const char* text) = 0;
  // A check that refused the run before anything was written and that the screen shows as an
  // error (the language against the software ID); a front end that tells refusals apart from
  // failures takes it as a refusal.
  virtual void Refusal(const char* text) { Error(text); }
  // The question with its whole text; true for Yes.
  virtual bool Ask(Question question, const char* text) = 0;
  // A critical fault met by a file or printer call (its name with host::DiskFaultName, its place,
  // its errno value): Abort fails the call, Retry makes it again.
  virtual host::FaultAnswer AnswerFault(const host::DiskFault& fault) = 0;

  // Whether the person gave up waiting (Esc or F10 on the screen, Ctrl+C on the command line) or
  // the program is being ended; may take a key that is waiting, never waits.
  virtual bool AbortRequested() = 0;
  // Whether the program is being ended; takes no key. Transfers ask it between blocks.
  virtual bool EndRequested() = 0;

  // The character set of the image's language changed (0 Latin, 1 Cyrillic, 2 Hebrew), so the
  // screen can load the matching font.
  virtual void CharacterSetChanged(int /*state*/) {}
};

// Stands in when no front end gave a person: nobody sees anything, nobody says Yes.
class QuietPerson : public Person {
 public:
  void ProgressOpen(RunPhase) override {}
  void ProgressPhase(RunPhase, int) override {}
  void ProgressBlock(int, int) override {}
  void ProgressClose() override {}
  void Notice(const char*) override {}
  void CloseNotice() override {}
  void Acknowledge(const char*) override {}
  void Message(Tell, const char*) override {}
  void Error(const char*) override {}
  bool Ask(Question, const char*) override { return false; }
  host::FaultAnswer AnswerFault(const host::DiskFault&) override { return host::FaultAnswer::kAbort; }
  bool AbortRequested() override { return true; }  // nobody is there to put a pager in
  bool EndRequested() override { return false; }
};

// Asks a question whose text is fixed in the table.
inline bool AskQuestion(Person& person, Question question) {
  return person.Ask(question, QuestionOf(question).text);
}

}  // namespace image
