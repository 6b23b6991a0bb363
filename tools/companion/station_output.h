// What a station tells while its sockets work: every socket's events through one writer, so that
// lines never interleave. Not on a terminal one line per event with the port in front; with --json
// one JSON event per line, each with its "port"; on a terminal a board, one row per socket and a
// summary line, redrawn at most ten times a second. The writer's own counts are the only state the
// sockets share, behind its lock.
#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace companion {

// What a socket is doing, as the board shows it.
enum class SocketState { kWaiting, kReading, kWriting, kVerifying, kDone, kFailed, kTakeOut, kStopped };
// "waiting", "reading", "writing", "verifying", "done", "failed", "take out", "stopped".
const char* SocketStateWord(SocketState state);

class StationOutput {
 public:
  enum class Style { kLines, kJson, kBoard };
  static constexpr std::int64_t kBoardEveryMs = 100;

  // ports: the sockets' names, in the board's order; rangeLeft: the free addresses of the range.
  StationOutput(Style style, std::FILE* out, std::vector<std::string> ports, long rangeLeft);
  StationOutput(const StationOutput&) = delete;
  StationOutput& operator=(const StationOutput&) = delete;

  // The socket's state; serial and RIC as far as known ("" not yet), text what the line says.
  void State(const std::string& port, SocketState state, const std::string& serial, const std::string& ric,
             const std::string& text);
  // A pager's outcome: result is its status word ("ok", "failed", "refused" ...), passed whether
  // it verified; text the line. journal: the journal record's identifier.
  void Pager(const std::string& port, const std::string& result, bool passed, const std::string& serial,
             const std::string& ric, const std::string& journal, const std::string& text);
  // An address of the range taken (+1) or given back (-1).
  void RangeTaken(int n);
  // Something the station itself says (not a socket's), or a socket's line when port is given.
  void Say(const std::string& port, const std::string& text);
  // A line of a socket's run (its progress and questions), as its stream hands them on.
  void RunLine(const std::string& port, const std::string& line);
  // A stream for the socket's run: each whole line written to it goes to RunLine. Closed by the
  // caller (fclose); nullptr when none could be made.
  std::FILE* OpenStream(const std::string& port);
  // The board redrawn when it changed and kBoardEveryMs have passed (the station's ticker).
  void Tick();
  // The end: the board's last drawing and the summary line (an event with --json).
  void Summary(std::int64_t elapsedMs);

  int Passed() const;
  int NotPassed() const;

 private:
  struct Row {
    std::string port, serial, ric, message;
    SocketState state = SocketState::kWaiting;
    int percent = -1;
    std::int64_t sinceMs = 0;  // when the pager went in
  };
  Row& RowOf(const std::string& port);
  void Emit(const std::string& line);
  void DrawLocked(bool force);
  std::string SummaryText(std::int64_t elapsedMs) const;

  Style style_;
  std::FILE* out_;
  mutable std::mutex lock_;
  std::vector<Row> rows_;
  long rangeLeft_;
  int passed_ = 0, notPassed_ = 0;
  std::int64_t startMs_, drawnMs_ = 0;
  bool dirty_ = true;
  int drawnLines_ = 0;
};

}  // namespace companion
