// How a run of the link talks to the person at the bench: progress per block and phase, notices,
// messages, errors and questions, and whether the person wants out. The link operations show
// nothing themselves; the front end installs its reporter (the screens of the full-screen program,
// the command line of zel830-tool) and the operations speak through Reporter(). Without one
// installed a quiet reporter stands in: it shows nothing, answers every question No and gives up
// any wait, so a run is never continued by a Yes nobody gave.
#pragma once
#include <cstddef>
#include <string_view>

namespace zlink {

// The phases of a run's progress view, with the title the screen gives each and the name a
// command line prints.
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

// Help categories of the questions.
inline constexpr int kContinueHelp = 100;
inline constexpr int kDefaultDataHelp = 300;
inline constexpr int kSafetyConflictHelp = 301;
inline constexpr int kTestModeHelp = 84;
inline constexpr int kLoseChangesHelp = 52;

// Every question a run can ask. Each has a stable name (zel830-tool's --accept takes these), the
// answer Enter gives on the screen, and its help category.
enum class Question {
  kIntrinsicallySafe,  // default data: is this an intrinsically safe pager?
  kSafetyConflict,     // the image and the pager differ in intrinsic safety
  kHardwareOptions,    // the image would change hardware-based options of the pager
  kFullOnly,           // a full programming run with data whose message memory was never read
  kServices,           // the message memory changes (information services, boundaries, titles): wipe it
  kLoseChanges,        // a read over edited data
  kTestDataNotRestored,  // test mode again before the last test data was restored
};

struct QuestionInfo {
  Question question;
  const char* name;
  bool defaultNo;  // Enter on the screen answers No
  int helpCategory;
  const char* about;  // what it asks, for the command line's help
};
inline constexpr QuestionInfo kQuestions[] = {
    {Question::kIntrinsicallySafe, "intrinsically-safe", true, kDefaultDataHelp,
     "default data programmed: an intrinsically safe pager? (never a file)"},
    {Question::kSafetyConflict, "safety-conflict", true, kSafetyConflictHelp,
     "the file and the pager differ in intrinsic safety"},
    {Question::kHardwareOptions, "hardware-options", false, kContinueHelp,
     "hardware-based options change: VIBRATE, BAUD, MEMORY, DATA POLARITY"},
    {Question::kFullOnly, "full-only", false, kContinueHelp,
     "program Full ZEL with a file whose message memory was never read"},
    {Question::kServices, "services", false, kContinueHelp,
     "the message memory changes (services, boundaries, titles): wipe it"},
    {Question::kLoseChanges, "lose-changes", false, kLoseChangesHelp,
     "a read over edited data (the command line edits nothing)"},
    {Question::kTestDataNotRestored, "test-data-not-restored", false, kTestModeHelp,
     "Test Mode Program again before Restore ZEL (the screen only)"},
};
inline constexpr std::size_t kQuestionCount = sizeof kQuestions / sizeof kQuestions[0];
constexpr const QuestionInfo& QuestionOf(Question q) { return kQuestions[static_cast<int>(q)]; }
static_assert(QuestionOf(Question::kTestDataNotRestored).question == Question::kTestDataNotRestored);
// The question of a name, null when there is none.
const QuestionInfo* FindQuestion(std::string_view name);

// What a message tells: the run's result, a refusal that stopped it before anything was written,
// or a problem beside the run (the journal not written).
enum class Tell { kDone, kRefused, kWarning };

class RunReporter {
 public:
  virtual ~RunReporter() = default;

  // The progress view: opened at a phase, then each phase with the number of blocks it will
  // transfer, and a block's state each time it rises (block 0..511, states of block_map.h). A
  // phase told again while it runs has a new number of blocks (a 2 KB pager cuts a read short).
  // Closing a view that is not open does nothing.
  virtual void ProgressOpen(RunPhase phase) = 0;
  virtual void ProgressPhase(RunPhase phase, int blocks) = 0;
  virtual void ProgressBlock(int block, int state) = 0;
  virtual void ProgressClose() = 0;
  virtual bool ProgressIsOpen() const = 0;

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

  // Whether the person gave up waiting (Esc or F10 on the screen, Ctrl+C on the command line) or
  // the program is being ended; may take a key that is waiting, never waits.
  virtual bool AbortRequested() = 0;
  // Whether the program is being ended; takes no key. Transfers ask it between blocks.
  virtual bool EndRequested() = 0;

  // Brings the progress view up to the blocks reported so far. The link calls it in the mark
  // before a frame's header (30 ms in which the line only waits) and when a transfer ends, so
  // drawing never adds its time to the frames'.
  virtual void ShowProgress() {}
};

// The installed reporter, or the quiet one.
RunReporter& Reporter();
// Installs the front end's reporter (null: the quiet one again); gives back the one before.
RunReporter* InstallReporter(RunReporter* reporter);

}  // namespace zlink
