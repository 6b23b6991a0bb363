// What a run at the adaptor tells the person or script that started it from the command line:
// progress on standard error (on a terminal one line that updates itself with the phase, blocks
// done of the phase's total and the time left; otherwise one line per phase when it ends), or with
// --json one JSON event per line on standard output (phase, block, notice, question, error, write,
// difference, result) and nothing else there.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace companion {

class RunProgress {
 public:
  enum class Style { kTerminal, kPhaseLines, kJson };
  static constexpr std::int64_t kLineEveryMs = 10000;

  RunProgress(Style style, std::FILE* err, std::FILE* out) : style_(style), err_(err), out_(out) {}
  ~RunProgress() { EndLine(); }
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // The style for this process: JSON when asked, a live line when standard error is a terminal.
  static Style StyleFor(bool json, int errFd);

  // A phase begins: name is what the JSON events carry ("read", "write", "verify"), title what
  // the lines on standard error show ("Reading from ZEL"); total is the number of blocks it will
  // transfer. The phase before it ends.
  void Phase(const std::string& name, const std::string& title, int total);
  // The phase has another number of blocks than it began with (a 2 KB pager ends a read at 2048).
  void Total(int total);
  // A block of the phase is done; state is "read", "written", "verified" or "failed". Without a
  // terminal a line tells how far the phase is, so that no kLineEveryMs pass without one.
  void Block(int offset, const char* state);
  // A message the screen shows in a window: one line on standard error (an event with --json).
  void Notice(const std::string& text);
  void Error(const std::string& text);
  // A question and how it was answered. A refused one goes to standard error whole.
  void Question(const std::string& name, const std::string& text, bool accepted);
  // A run of bytes a dry run would write: "write 0x0010: 01 02 -> 03 04" on standard output.
  void Write(int offset, const std::uint8_t* before, const std::uint8_t* after, int count);
  // Where the pager differs from the file (verify): line on standard output, or with --json an
  // event {"event":"difference","field","from","to"} (the file's value first, as diff has it).
  void Difference(const std::string& field, const std::string& from, const std::string& to, const std::string& line);
  // The Wipe a dry run would send after its writes: "wipe: ..." on standard output.
  void Wipe();
  // The run's last word (or a pager's, in a batch): status as in run_status.h, text one line on
  // standard output.
  void Result(int status, const std::string& text);
  // Ends the live line and the phase (its line is printed), without a result.
  void EndPhase();

  int BlocksDone() const { return done_; }

 private:
  void EndLine();
  void Draw();
  void Json(const std::string& line);

  Style style_;
  std::FILE* err_;
  std::FILE* out_;
  std::string phase_, title_;
  int total_ = 0, done_ = 0, failed_ = 0;
  // When the phase began, its last line went out, its last block was done.
  std::int64_t phaseStartMs_ = 0, lineMs_ = 0, blockMs_ = 0;
  std::size_t drawn_ = 0;  // width of the live line on the terminal, 0 when none is up
};

// "m:ss" of a number of seconds (hours as "h:mm:ss").
std::string ClockText(std::int64_t seconds);
// Time left after done of total blocks in elapsedMs, as ClockText; "--:--" before the first block.
std::string TimeLeftText(int done, int total, std::int64_t elapsedMs);
// A message of the screen on one line: line feeds and the blanks around them become "; " or " ".
std::string OneLine(const std::string& text);

}  // namespace companion
