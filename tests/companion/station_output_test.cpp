// A station's writer: its lines with the port in front, its JSON events each with its port, its
// board redrawn at most ten times a second with each socket's state, and the summary.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "host/clock.h"
#include "tools/companion/station_output.h"

namespace {

using companion::SocketState;
using companion::StationOutput;

// The writer's output gathered in memory.
class Captured {
 public:
  // The stream keeps the addresses of text_ and size_ and stores the buffer there, so a Captured
  // must stay where it was built while the stream is open.
  Captured() : file_(open_memstream(&text_, &size_)) {}
  ~Captured() {
    // Closing comes first because it still writes to the buffer and the two members; after it the
    // buffer belongs to the caller and needs free.
    std::fclose(file_);
    free(text_);
  }
  std::FILE* File() { return file_; }
  std::string Text() {
    // text_ and size_ are only current after a flush, and a later write may move the buffer, hence
    // the copy returned.
    std::fflush(file_);
    return std::string(text_, size_);
  }

 private:
  // Declared before file_ so that these null and zero initialisers run before open_memstream is
  // handed the members.
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// Each test builds its StationOutput as a local, so it is gone before TearDown takes the clock
// away and before out_ closes its stream.
class StationOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { host::SetClock(&clock_); }
  void TearDown() override { host::SetClock(nullptr); }
  host::VirtualClock clock_;
  Captured out_;
};

TEST_F(StationOutputTest, LinesCarryThePortAndTheRunsLinesPassThroughItsStream) {
  StationOutput output(StationOutput::Style::kLines, out_.File(), {"A", "B"}, 10);
  output.State("A", SocketState::kReading, "0001", "1300000", "serial 0001: RIC 1 1300000: programming");
  output.State("B", SocketState::kWaiting, "", "", "");  // a state without words is no line
  std::FILE* stream = output.OpenStream("B");
  ASSERT_NE(stream, nullptr);
  // Two writes, one line: the port must appear once in front of the whole line, not before each
  // piece.
  std::fputs("Reading from ZEL: 96 of 96 ", stream);
  std::fputs("blocks in 0:15\n", stream);
  std::fclose(stream);
  output.Pager("A", "ok", true, "0001", "1300000", "id-1", "serial 0001: RIC 1 1300000: programmed");
  output.Pager("B", "failed", false, "0002", "1300001", "id-2", "serial 0002: RIC 1 1300001: failed");
  output.RangeTaken(2);
  // One hour with one pager passed and one failed gives 1 an hour, so failures stay out of the
  // rate; 10 addresses less the 2 taken leave 8.
  clock_.Advance(3600000);
  output.Summary(3600000);
  EXPECT_EQ(out_.Text(),
            "A: serial 0001: RIC 1 1300000: programming\n"
            "B: Reading from ZEL: 96 of 96 blocks in 0:15\n"
            "A: serial 0001: RIC 1 1300000: programmed\n"
            "B: serial 0002: RIC 1 1300001: failed\n"
            "station: 1 done, 1 failed, 1 pagers an hour, 8 addresses left in the range\n");
  EXPECT_EQ(output.Passed(), 1);
  EXPECT_EQ(output.NotPassed(), 1);
}

TEST_F(StationOutputTest, JsonEventsEachNameTheirPort) {
  StationOutput output(StationOutput::Style::kJson, out_.File(), {"A"}, 5);
  std::FILE* stream = output.OpenStream("A");
  ASSERT_NE(stream, nullptr);
  std::fputs("{\"event\":\"phase\",\"phase\":\"write\",\"total\":4}\n", stream);
  std::fclose(stream);
  output.Pager("A", "ok", true, "0001", "1300000", "id-1", "programmed");
  output.Summary(1000);
  std::string text = out_.Text();
  std::vector<nlohmann::json> events;
  // Cuts the text at each newline; parse throws on a line that is not JSON, which fails the test.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    events.push_back(nlohmann::json::parse(text.substr(at, end - at)));
  ASSERT_EQ(events.size(), 3u) << text;
  // Compared as parsed objects, so the place of the port among the keys does not matter.
  EXPECT_EQ(events[0], nlohmann::json::parse(R"({"port":"A","event":"phase","phase":"write","total":4})"));
  EXPECT_EQ(events[1]["port"], "A");
  EXPECT_EQ(events[1]["event"], "pager");
  EXPECT_EQ(events[1]["journal"], "id-1");
  EXPECT_EQ(events[2]["event"], "summary");
  EXPECT_EQ(events[2]["done"], 1);
  EXPECT_EQ(events[2]["range_left"], 5);
}

TEST_F(StationOutputTest, TheBoardShowsEachSocketAndRedrawsAtMostTenTimesASecond) {
  StationOutput output(StationOutput::Style::kBoard, out_.File(), {"A", "B"}, 7);
  clock_.Advance(1000);
  output.State("A", SocketState::kReading, "0001", "1300000", "");
  const std::size_t first = out_.Text().size();
  ASSERT_GT(first, 0u);
  std::FILE* stream = output.OpenStream("A");
  ASSERT_NE(stream, nullptr);
  std::fputs("{\"event\":\"phase\",\"phase\":\"write\",\"total\":4}\n", stream);
  std::fputs("{\"event\":\"block\",\"phase\":\"write\",\"done\":2,\"total\":4}\n", stream);
  // Without this flush the events could sit in the stream's own buffer, and the size check below
  // would prove nothing.
  std::fflush(stream);
  // Within a tenth of a second of the last drawing: nothing drawn.
  EXPECT_EQ(out_.Text().size(), first);
  // Exactly one interval is enough, and Tick draws with no new event: 2 of 4 blocks shows as 50 %.
  clock_.Advance(StationOutput::kBoardEveryMs);
  output.Tick();
  // Keeps only what was added after the first drawing.
  const std::string board = out_.Text().substr(first);
  EXPECT_NE(board.find("writing 50 %"), std::string::npos) << board;
  EXPECT_NE(board.find("0001"), std::string::npos) << board;
  EXPECT_NE(board.find("1300000"), std::string::npos) << board;
  EXPECT_NE(board.find("B "), std::string::npos) << board;
  EXPECT_NE(board.find("waiting"), std::string::npos) << board;
  EXPECT_NE(board.find("0 done, 0 failed, 0 pagers an hour, 7 addresses left in the range"), std::string::npos) << board;
  // The second drawing goes back over the first: up its three lines.
  EXPECT_EQ(board.rfind("\x1b[3A", 0), 0u) << board;
  // The stream feeds output, so it is closed while output still exists.
  std::fclose(stream);
}

}  // namespace
