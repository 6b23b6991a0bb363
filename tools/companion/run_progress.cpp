/*
 * Reports a run in one of three styles: a live terminal line, plain lines per phase, or JSON
 * events. Phase closes the phase before it and resets counters and clocks, Block counts and
 * reports, and Result closes whatever phase is still open before it gives the last word. The live
 * line is redrawn in place after a carriage return, so text for standard error must end that line
 * first, and Notice and Error draw it again while a phase is open. The counters and the line width
 * have no lock, so calls on one object must not overlap.
 */
#include "tools/companion/run_progress.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "host/clock.h"
#include "tools/companion/run_status.h"

namespace companion {
namespace {

std::string Dump(const nlohmann::ordered_json& j) {
  // An indent of -1 keeps the event on one line, and bytes that are not valid UTF-8 are replaced,
  // where the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string ClockText(std::int64_t seconds) {
  // Negative times count as 0. 3725 seconds give "1:02:05", 65 seconds "1:05".
  if (seconds < 0) seconds = 0;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

std::string TimeLeftText(int done, int total, std::int64_t elapsedMs) {
  if (done <= 0 || total <= 0) return "--:--";
  // Assumes the remaining blocks take as long as the average so far: 10 of 40 blocks in 5000 ms
  // leave 5000 * 30 / 10 = 15000 ms, "0:15". With done at or past total nothing is left.
  const std::int64_t left = total > done ? elapsedMs * (total - done) / done : 0;
  // Rounded up, so 200 ms still to go shows "0:01" and not "0:00".
  return ClockText((left + 999) / 1000);
}

std::string OneLine(const std::string& text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
      // A run of blanks is only remembered here and written as one space before the next
      // character, so blanks at the start and the end disappear.
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

RunProgress::Style RunProgress::StyleFor(bool json, int errFd) {
  if (json) return Style::kJson;
  return isatty(errFd) ? Style::kTerminal : Style::kPhaseLines;
}

void RunProgress::Json(const std::string& line) {
  std::fprintf(out_, "%s\n", line.c_str());
  // Flushed for each event, so a script reading through a pipe gets it at once.
  std::fflush(out_);
}

void RunProgress::EndLine() {
  // With no live line up this does nothing, so any style and the destructor may call it.
  if (drawn_ == 0) return;
  std::fputc('\n', err_);
  std::fflush(err_);
  drawn_ = 0;
}

void RunProgress::Draw() {
  const std::int64_t elapsed = host::TheClock().NowMs() - phaseStartMs_;
  std::string line = title_ + "  " + std::to_string(done_) + "/" + std::to_string(total_) + " blocks  " +
                     TimeLeftText(done_, total_, elapsed) + " left";
  if (failed_ > 0) line += "  " + std::to_string(failed_) + " failed";
  // Blanks over what a longer line before it left.
  const std::size_t width = line.size();
  // A line of 45 characters after one of 50 gets 5 blanks, or the old tail would stay on the
  // screen.
  if (width < drawn_) line.append(drawn_ - width, ' ');
  std::fprintf(err_, "\r%s", line.c_str());
  std::fflush(err_);
  // The width without the padding, since blanks need no covering next time.
  drawn_ = width > 0 ? width : 1;
}

void RunProgress::EndPhase() {
  // An empty name means no phase is open, which makes a second call harmless. A phase must
  // therefore be given a name, or its closing line is not printed.
  if (phase_.empty()) return;
  if (style_ == Style::kTerminal) {
    Draw();
    EndLine();
  } else if (style_ == Style::kPhaseLines) {
    const std::int64_t elapsed = host::TheClock().NowMs() - phaseStartMs_;
    std::fprintf(err_, "%s: %d of %d blocks in %s%s\n", title_.c_str(), done_, total_,
                 ClockText(elapsed / 1000).c_str(),
                 failed_ > 0 ? (", " + std::to_string(failed_) + " failed").c_str() : "");
    std::fflush(err_);
  }
  // Only the name is cleared; the counts stay until the next Phase, so BlocksDone still answers
  // after the end.
  phase_.clear();
}

void RunProgress::Phase(const std::string& name, const std::string& title, int total) {
  // Must come before the fields are set, because the closing line shows the old title, counts and
  // start time.
  EndPhase();
  phase_ = name;
  title_ = title;
  total_ = total;
  done_ = failed_ = 0;
  phaseStartMs_ = lineMs_ = blockMs_ = host::TheClock().NowMs();
  if (style_ == Style::kJson) {
    Json(Dump({{"event", "phase"}, {"phase", name}, {"total", total}}));
  } else if (style_ == Style::kTerminal) {
    Draw();
  }
}

void RunProgress::Total(int total) {
  total_ = total;
  if (style_ == Style::kTerminal && !phase_.empty()) Draw();
}

void RunProgress::Block(int offset, const char* state) {
  ++done_;
  // A failed block counts as done as well, so the count can reach the total when some blocks
  // failed.
  if (std::string(state) == "failed") ++failed_;
  if (style_ == Style::kJson) {
    // The block number counts 16-byte blocks: offset 48 is block 3.
    Json(Dump({{"event", "block"}, {"phase", phase_}, {"block", offset / 16}, {"offset", offset},
               {"state", state}, {"done", done_}, {"total", total_}}));
    return;
  }
  if (style_ == Style::kTerminal) {
    Draw();
    return;
  }
  // A log or a CI job sees the run move (a full read lasts minutes): a line now when waiting for
  // the next block, as long as this one took, would leave none for longer than kLineEveryMs.
  const std::int64_t now = host::TheClock().NowMs();
  const std::int64_t blockMs = now - blockMs_;
  blockMs_ = now;
  // Looks one block ahead: 7 s after the last line, a block that took 4 s makes 11 s, past the 10
  // s limit, so a line goes out now; one that took 2 s makes 9 s and waits. The last block gets no
  // line here because EndPhase prints one.
  if (done_ >= total_ || now - lineMs_ + blockMs < kLineEveryMs) return;
  std::fprintf(err_, "%s: %d of %d blocks in %s, %s left\n", title_.c_str(), done_, total_,
               ClockText((now - phaseStartMs_) / 1000).c_str(), TimeLeftText(done_, total_, now - phaseStartMs_).c_str());
  std::fflush(err_);
  lineMs_ = now;
}

void RunProgress::Notice(const std::string& text) {
  if (style_ == Style::kJson) {
    Json(Dump({{"event", "notice"}, {"text", OneLine(text)}}));
    return;
  }
  EndLine();
  std::fprintf(err_, "%s\n", OneLine(text).c_str());
  std::fflush(err_);
  if (style_ == Style::kTerminal && !phase_.empty()) Draw();
}

void RunProgress::Error(const std::string& text) {
  // With JSON the error goes out twice, as an event on standard output and as a plain line on
  // standard error.
  if (style_ == Style::kJson) Json(Dump({{"event", "error"}, {"text", OneLine(text)}}));
  EndLine();
  std::fprintf(err_, "zel830-tool: %s\n", OneLine(text).c_str());
  std::fflush(err_);
  if (style_ == Style::kTerminal && !phase_.empty()) Draw();
}

void RunProgress::Question(const std::string& name, const std::string& text, bool accepted) {
  if (style_ == Style::kJson)
    Json(Dump({{"event", "question"}, {"name", name}, {"text", text}, {"answer", accepted ? "yes" : "no"}}));
  // Outside JSON an accepted question leaves no trace.
  if (accepted) return;
  // The question whole, as the screen would have asked it, and how to say yes to it.
  EndLine();
  std::fprintf(err_, "zel830-tool: stopped at the question %s:\n%s\nzel830-tool: add --accept %s to answer Yes\n",
               name.c_str(), text.c_str(), name.c_str());
  std::fflush(err_);
}

// Both arrays must hold at least count bytes; the two hex texts are built in step, so bytes at the
// same place correspond.
void RunProgress::Write(int offset, const std::uint8_t* before, const std::uint8_t* after, int count) {
  std::string old, now;
  for (int i = 0; i < count; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", before[i]);
    old += (i > 0 ? " " : "") + std::string(hex);
    std::snprintf(hex, sizeof hex, "%02X", after[i]);
    now += (i > 0 ? " " : "") + std::string(hex);
  }
  if (style_ == Style::kJson) {
    Json(Dump({{"event", "write"}, {"offset", offset}, {"count", count}, {"old", old}, {"new", now}}));
    return;
  }
  char where[16];
  std::snprintf(where, sizeof where, "0x%04X", static_cast<unsigned>(offset));
  std::fprintf(out_, "write %s: %s -> %s\n", where, old.c_str(), now.c_str());
  std::fflush(out_);
}

void RunProgress::Difference(const std::string& field, const std::string& from, const std::string& to,
                             const std::string& line) {
  if (style_ == Style::kJson) {
    Json(Dump({{"event", "difference"}, {"field", field}, {"from", from}, {"to", to}}));
    return;
  }
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

void RunProgress::Wipe() {
  if (style_ == Style::kJson) {
    Json(Dump({{"event", "wipe"}}));
    return;
  }
  std::fputs("wipe: the message memory would be wiped after the writes\n", out_);
  std::fflush(out_);
}

void RunProgress::Result(int status, const std::string& text) {
  // Puts the phase's closing line out ahead of the result.
  EndPhase();
  if (style_ == Style::kJson) {
    Json(Dump({{"event", "result"}, {"result", RunStatusWord(status)}, {"status", status}, {"text", OneLine(text)}}));
    return;
  }
  // The result is what the run was for: standard output, one line.
  if (!text.empty()) {
    std::fprintf(out_, "%s\n", OneLine(text).c_str());
    std::fflush(out_);
  }
}

}  // namespace companion
