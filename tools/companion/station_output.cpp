/*
 * Merges the reports of several sockets into one stream, as lines with the port in front, as JSON
 * events that carry the port, or as a board redrawn in place. Streams from OpenStream cut what a
 * run writes into lines and hand them to RunLine, which reads JSON events to update the board's
 * rows. Methods that change rows or counts, or that print, hold lock_ for the whole call, so
 * output from different threads does not mix. Emit, RowOf, DrawLocked and SummaryText take no lock
 * themselves and rely on the caller's.
 */
#include "tools/companion/station_output.h"

#include <stdio.h>

#include <nlohmann/json.hpp>

#include "host/clock.h"
#include "tools/companion/run_progress.h"

namespace companion {
namespace {

using Json = nlohmann::ordered_json;

// One line per event; bytes that are not valid UTF-8 are replaced, so odd text from a run cannot
// make the dump throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// A socket's stream: the bytes gathered into lines for the writer.
struct StreamCookie {
  // Not owned: the StationOutput must outlive each stream opened on it.
  StationOutput* output;
  std::string port;
  std::string pending;
};

// One write may carry part of a line or several: "ab\ncd" passes on "ab" and keeps "cd" for the
// next write. RunLine takes lock_, which is not recursive, so a stream must not be written,
// flushed or closed by code that holds it.
ssize_t StreamWrite(void* cookie, const char* bytes, size_t size) {
  auto* c = static_cast<StreamCookie*>(cookie);
  c->pending.append(bytes, size);
  for (std::size_t end; (end = c->pending.find('\n')) != std::string::npos;) {
    const std::string line = c->pending.substr(0, end);
    c->pending.erase(0, end + 1);
    if (!line.empty()) c->output->RunLine(c->port, line);
  }
  // The full size is reported because everything was taken; a smaller number would look like a
  // write error to stdio.
  return static_cast<ssize_t>(size);
}

int StreamClose(void* cookie) {
  auto* c = static_cast<StreamCookie*>(cookie);
  // A last line without a line feed would otherwise be lost.
  if (!c->pending.empty()) c->output->RunLine(c->port, c->pending);
  delete c;
  return 0;
}

}  // namespace

const char* SocketStateWord(SocketState state) {
  switch (state) {
    case SocketState::kWaiting: return "waiting";
    case SocketState::kReading: return "reading";
    case SocketState::kWriting: return "writing";
    case SocketState::kVerifying: return "verifying";
    case SocketState::kDone: return "done";
    case SocketState::kFailed: return "failed";
    case SocketState::kTakeOut: return "take out";
    case SocketState::kStopped: return "stopped";
  }
  return "waiting";
}

StationOutput::StationOutput(Style style, std::FILE* out, std::vector<std::string> ports, long rangeLeft)
    : style_(style), out_(out), rangeLeft_(rangeLeft), startMs_(host::TheClock().NowMs()) {
  // The rows keep the order of the ports given; a percent of -1 means there is none to show.
  for (std::string& port : ports) rows_.push_back(Row{std::move(port), "", "", "", SocketState::kWaiting, -1, 0});
}

StationOutput::Row& StationOutput::RowOf(const std::string& port) {
  for (Row& row : rows_)
    if (row.port == port) return row;
  // A port not named at the start gets a row at the bottom when it first reports.
  rows_.push_back(Row{port, "", "", "", SocketState::kWaiting, -1, 0});
  return rows_.back();
}

void StationOutput::Emit(const std::string& line) {
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

void StationOutput::State(const std::string& port, SocketState state, const std::string& serial,
                          const std::string& ric, const std::string& text) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (style_ == Style::kJson) {
    Emit(Dump({{"port", port}, {"event", "state"}, {"state", SocketStateWord(state)}, {"serial", serial},
               {"ric", ric}, {"text", text}}));
    return;
  }
  if (style_ == Style::kLines) {
    // In this style a change of state without text prints nothing.
    if (!text.empty()) Emit(port + ": " + text);
    return;
  }
  Row& row = RowOf(port);
  // The clock starts on entering the reading state and runs on through writing and verifying, so
  // the board shows the time for the whole pager. A repeated reading state does not restart it.
  if (state == SocketState::kReading && row.state != SocketState::kReading) row.sinceMs = host::TheClock().NowMs();
  row.state = state;
  row.serial = serial;
  row.ric = ric;
  row.percent = -1;
  // An empty text leaves the previous message standing.
  if (!text.empty()) row.message = text;
  dirty_ = true;
  DrawLocked(false);
}

void StationOutput::Pager(const std::string& port, const std::string& result, bool passed,
                          const std::string& serial, const std::string& ric, const std::string& journal,
                          const std::string& text) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Counted in every style, since the summary and the two getters depend on it.
  ++(passed ? passed_ : notPassed_);
  if (style_ == Style::kJson) {
    Emit(Dump({{"port", port}, {"event", "pager"}, {"result", result}, {"serial", serial}, {"ric", ric},
               {"journal", journal}, {"text", text}}));
  } else if (style_ == Style::kLines) {
    Emit(port + ": " + text);
  } else {
    Row& row = RowOf(port);
    // Serial number and address stay as State last set them; the ones passed here go only into the
    // JSON event.
    row.state = passed ? SocketState::kDone : SocketState::kFailed;
    row.message = text;
    row.percent = -1;
    dirty_ = true;
    DrawLocked(false);
  }
}

void StationOutput::RangeTaken(int n) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Draws nothing itself; the new number appears with the next draw or summary.
  rangeLeft_ -= n;
  dirty_ = true;
}

void StationOutput::Say(const std::string& port, const std::string& text) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (style_ == Style::kJson) {
    Emit(Dump({{"port", port}, {"event", "notice"}, {"text", text}}));
  } else if (style_ == Style::kLines || port.empty()) {
    Emit((port.empty() ? std::string("station") : port) + ": " + text);
  } else {
    RowOf(port).message = text;
    dirty_ = true;
    DrawLocked(false);
  }
}

void StationOutput::RunLine(const std::string& port, const std::string& line) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (style_ == Style::kLines) {
    Emit(port + ": " + line);
    return;
  }
  // With exceptions off, a line that is not JSON gives a discarded value, which is no object and
  // so is treated as plain text below.
  Json event = Json::parse(line, nullptr, false);
  if (style_ == Style::kJson) {
    // The run's own events, each with its port in front.
    if (event.is_object()) {
      // The ordered type keeps insertion order, which puts the port ahead of the run's own keys.
      Json withPort = {{"port", port}};
      for (auto& [key, value] : event.items()) withPort[key] = value;
      Emit(Dump(withPort));
    } else {
      Emit(Dump({{"port", port}, {"event", "notice"}, {"text", line}}));
    }
    return;
  }
  // The board takes the phases and blocks for its state and percent, the rest as the row's message.
  Row& row = RowOf(port);
  if (event.is_object() && event.value("event", "") == "phase") {
    const std::string phase = event.value("phase", "");
    // Any phase other than write and verify is shown as reading.
    row.state = phase == "write"    ? SocketState::kWriting
                : phase == "verify" ? SocketState::kVerifying
                                    : SocketState::kReading;
    row.percent = 0;
  } else if (event.is_object() && event.value("event", "") == "block") {
    const int total = event.value("total", 0);
    // 32 of 128 blocks give 25. The check on total keeps a missing or zero total from dividing by
    // zero.
    if (total > 0) row.percent = event.value("done", 0) * 100 / total;
  } else if (event.is_object()) {
    // Falls back from the text to the result word and then to the raw line, so an event with
    // neither still shows.
    row.message = event.value("text", event.value("result", line));
  } else {
    row.message = line;
  }
  dirty_ = true;
  DrawLocked(false);
}

std::FILE* StationOutput::OpenStream(const std::string& port) {
  // The stream owns the cookie once it is open, and StreamClose deletes it, so the caller must
  // fclose the stream.
  auto* cookie = new StreamCookie{this, port, {}};
  cookie_io_functions_t functions{};
  functions.write = StreamWrite;
  functions.close = StreamClose;
  std::FILE* stream = fopencookie(cookie, "w", functions);
  if (stream == nullptr) {
    // Without a stream the close function will not run, so the cookie is freed here.
    delete cookie;
    return nullptr;
  }
  // Each line handed on as it is written.
  setvbuf(stream, nullptr, _IOLBF, 0);
  return stream;
}

void StationOutput::Tick() {
  // Draws happen only inside calls, so regular ticks keep the times moving and bring out changes
  // that came too soon after the last draw.
  const std::lock_guard<std::mutex> hold(lock_);
  DrawLocked(false);
}

void StationOutput::DrawLocked(bool force) {
  if (style_ != Style::kBoard) return;
  // Unless forced, a draw within kBoardEveryMs of the last one is skipped; the rows keep the
  // change for a later draw.
  const std::int64_t now = host::TheClock().NowMs();
  // The times move on even when nothing else does.
  if (!force && now - drawnMs_ < kBoardEveryMs) return;
  dirty_ = false;
  drawnMs_ = now;
  std::string board;
  // The cursor rests below the board, so it goes up by the number of lines drawn last time: three
  // rows and the summary make 4. The first draw has nothing to go back over.
  if (drawnLines_ > 0) board += "\x1b[" + std::to_string(drawnLines_) + "A";
  int lines = 0;
  for (const Row& row : rows_) {
    std::string state = SocketStateWord(row.state);
    if ((row.state == SocketState::kWriting || row.state == SocketState::kVerifying) && row.percent >= 0)
      state += " " + std::to_string(row.percent) + " %";
    const bool busy = row.state == SocketState::kReading || row.state == SocketState::kWriting ||
                      row.state == SocketState::kVerifying;
    const std::string time = busy ? ClockText((now - row.sinceMs) / 1000) : "";
    char line[512];
    // Port and message are cut to 16 and 60 bytes to hold the width down: a row that wrapped would
    // take two screen lines, and the next move up would fall short.
    std::snprintf(line, sizeof line, "%-16.16s %-14s %-10s %-7s %6s  %.60s", row.port.c_str(), state.c_str(),
                  row.serial.c_str(), row.ric.c_str(), time.c_str(), row.message.c_str());
    // Each line is erased before it is written, so a shorter text leaves no remains.
    board += "\x1b[2K" + std::string(line) + "\n";
    ++lines;
  }
  board += "\x1b[2K" + SummaryText(now - startMs_) + "\n";
  ++lines;
  drawnLines_ = lines;
  std::fputs(board.c_str(), out_);
  std::fflush(out_);
}

std::string StationOutput::SummaryText(std::int64_t elapsedMs) const {
  // Only passed pagers count: 30 in 1800000 ms make 60 an hour. The long long factor keeps the
  // product from overflowing an int, and an elapsed time of 0 gives 0.
  const long perHour = elapsedMs > 0 ? static_cast<long>(passed_ * 3600000LL / elapsedMs) : 0;
  return std::to_string(passed_) + " done, " + std::to_string(notPassed_) + " failed, " + std::to_string(perHour) +
         " pagers an hour, " + std::to_string(rangeLeft_) + " addresses left in the range";
}

void StationOutput::Summary(std::int64_t elapsedMs) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Forced, so that changes held back by the redraw interval are on the board before the closing
  // line goes under it.
  if (style_ == Style::kBoard) DrawLocked(true);
  if (style_ == Style::kJson) {
    Emit(Dump({{"port", ""}, {"event", "summary"}, {"done", passed_}, {"failed", notPassed_},
               {"seconds", elapsedMs / 1000}, {"range_left", rangeLeft_}}));
    return;
  }
  Emit("station: " + SummaryText(elapsedMs));
}

int StationOutput::Passed() const {
  // The count may be changing on another socket's thread, so even a read takes the lock.
  const std::lock_guard<std::mutex> hold(lock_);
  return passed_;
}

int StationOutput::NotPassed() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return notPassed_;
}

}  // namespace companion
