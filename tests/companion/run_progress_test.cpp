// What a run tells on the command line: the live line on a terminal, one line per phase otherwise,
// JSON events for scripts; and the texts of time left and of a screen message on one line.
#include "tools/companion/run_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/clock.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "tools/companion/command_line_person.h"
#include "tools/companion/run_status.h"

namespace {

using companion::RunProgress;

// A stream in memory whose text can be taken back.
class Capture {
 public:
  Capture() : file_(open_memstream(&data_, &size_)) {}
  ~Capture() {
    std::fclose(file_);
    std::free(data_);
  }
  std::FILE* File() { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

class RunProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { host::SetClock(&clock_); }
  void TearDown() override { host::SetClock(nullptr); }
  host::VirtualClock clock_;
  Capture err_, out_;
};

TEST(RunProgressTexts, TimeLeftFromThePaceSoFar) {
  struct Case {
    int done, total;
    long long elapsedMs;
    const char* left;
  } const cases[] = {
      {0, 512, 0, "--:--"},        // nothing done yet: no pace to go by
      {1, 0, 100, "--:--"},        // nothing to do
      {128, 512, 30000, "1:30"},   // a quarter in 30 s: 90 s to go
      {511, 512, 119000, "0:01"},  // a part of a second left shows as one
      {512, 512, 120000, "0:00"},
      {1, 512, 30000, "4:15:30"},  // hours as h:mm:ss
  };
  for (const Case& c : cases)
    EXPECT_EQ(companion::TimeLeftText(c.done, c.total, c.elapsedMs), c.left) << c.done << "/" << c.total;
}

TEST(RunProgressTexts, ScreenMessagesOnOneLine) {
  EXPECT_EQ(companion::OneLine("Insert ZEL into adaptor & wait briefly\n       or press Esc to continue"),
            "Insert ZEL into adaptor & wait briefly or press Esc to continue");
  EXPECT_EQ(companion::OneLine("Block Programming complete\nZEL RIC1 incremented to:-\n  0000008\n"),
            "Block Programming complete ZEL RIC1 incremented to:- 0000008");
  EXPECT_EQ(companion::OneLine(""), "");
}

TEST_F(RunProgressTest, TerminalLineUpdatesInPlaceAndEndsWithItsPhase) {
  {
    RunProgress p(RunProgress::Style::kTerminal, err_.File(), out_.File());
    p.Phase("read", "Reading from ZEL", 4);
    clock_.Advance(1000);
    p.Block(0, "read");
    clock_.Advance(1000);
    p.Block(16, "read");
    p.Phase("write", "Programming ZEL", 1);
    p.Block(0, "written");
    p.Result(companion::kRunOk, "Programming complete");
  }
  EXPECT_EQ(err_.Text(),
            "\rReading from ZEL  0/4 blocks  --:-- left"
            "\rReading from ZEL  1/4 blocks  0:03 left "  // a blank over the longer line before
            "\rReading from ZEL  2/4 blocks  0:02 left"
            "\rReading from ZEL  2/4 blocks  0:02 left\n"
            "\rProgramming ZEL  0/1 blocks  --:-- left"
            "\rProgramming ZEL  1/1 blocks  0:00 left "
            "\rProgramming ZEL  1/1 blocks  0:00 left\n");
  EXPECT_EQ(out_.Text(), "Programming complete\n");
}

TEST_F(RunProgressTest, WithoutATerminalOneLinePerPhase) {
  {
    RunProgress p(RunProgress::Style::kPhaseLines, err_.File(), out_.File());
    p.Phase("read", "Reading from ZEL", 3);
    for (int b = 0; b < 3; ++b) {
      clock_.Advance(3000);
      p.Block(b * 16, "read");
    }
    p.Phase("verify", "Verifying ZEL", 2);
    p.Block(0, "verified");
    p.Block(16, "failed");
    p.Error("ZEL has failed to program correctly");
    p.Result(companion::kRunFailed, "");
  }
  EXPECT_EQ(err_.Text(),
            "Reading from ZEL: 3 of 3 blocks in 0:09\n"
            "zel830-tool: ZEL has failed to program correctly\n"
            "Verifying ZEL: 2 of 2 blocks in 0:00, 1 failed\n");
  EXPECT_EQ(out_.Text(), "");
}

// A long phase without a terminal (a log, a CI job): a line before 10 s pass without one, at the
// pace of its blocks, and the total as the pager has it.
TEST_F(RunProgressTest, WithoutATerminalALineAtLeastEveryTenSeconds) {
  {
    RunProgress p(RunProgress::Style::kPhaseLines, err_.File(), out_.File());
    p.Phase("read", "Reading from ZEL", 512);
    clock_.Advance(1000);
    p.Block(0, "read");
    p.Total(24);  // a 2 KB pager: the phase has fewer blocks than it began with
    for (int b = 1; b < 24; ++b) {
      clock_.Advance(1000);
      p.Block(b * 16, "read");
    }
    p.EndPhase();
  }
  EXPECT_EQ(err_.Text(),
            "Reading from ZEL: 9 of 24 blocks in 0:09, 0:15 left\n"  // the next block would make it 10 s
            "Reading from ZEL: 18 of 24 blocks in 0:18, 0:06 left\n"
            "Reading from ZEL: 24 of 24 blocks in 0:24\n");
}

TEST_F(RunProgressTest, RefusedQuestionGoesToStandardErrorWhole) {
  {
    RunProgress p(RunProgress::Style::kPhaseLines, err_.File(), out_.File());
    p.Question("wipe", "Message Memory Boundaries Different\nContinue and Wipe ZEL Message Memory (Yes/No) ?", true);
    EXPECT_EQ(err_.Text(), "");  // an accepted one goes on silently
    p.Question("hardware-options", "         Hardware Based Option(s)\n\n BAUD\n\nContinue (Yes/No) ?", false);
  }
  EXPECT_EQ(err_.Text(),
            "zel830-tool: stopped at the question hardware-options:\n"
            "         Hardware Based Option(s)\n\n BAUD\n\nContinue (Yes/No) ?\n"
            "zel830-tool: add --accept hardware-options to answer Yes\n");
}

TEST_F(RunProgressTest, JsonEventsOnePerLine) {
  {
    RunProgress p(RunProgress::Style::kJson, err_.File(), out_.File());
    p.Phase("read", "Reading from ZEL", 1);
    p.Block(0x40, "read");
    p.Notice("Insert ZEL into adaptor & wait briefly\n       or press Esc to continue");
    p.Question("safety-conflict", "Intrinsically Safe conflict:\n...", false);
    p.Result(companion::kRunStopped, "stopped");
  }
  EXPECT_EQ(out_.Text(),
            "{\"event\":\"phase\",\"phase\":\"read\",\"total\":1}\n"
            "{\"event\":\"block\",\"phase\":\"read\",\"block\":4,\"offset\":64,\"state\":\"read\","
            "\"done\":1,\"total\":1}\n"
            "{\"event\":\"notice\",\"text\":\"Insert ZEL into adaptor & wait briefly or press Esc to continue\"}\n"
            "{\"event\":\"question\",\"name\":\"safety-conflict\",\"text\":\"Intrinsically Safe conflict:\\n...\","
            "\"answer\":\"no\"}\n"
            "{\"event\":\"result\",\"result\":\"stopped\",\"status\":4,\"text\":\"stopped\"}\n");
  // The refused question still reaches the person at the bench; no progress lines with --json.
  EXPECT_EQ(err_.Text().rfind("zel830-tool: stopped at the question safety-conflict:\n", 0), 0u);
}

// What the link tells reaches the command line in the command line's words: the device named, and
// Ctrl+C where the screen has a key the command line has not.
TEST_F(RunProgressTest, TheLinksWordsOnTheCommandLine) {
  using Tell = void (*)(zlink::Person&);
  const struct {
    const char* what;
    Tell tell;
    const char* err;
  } cases[] = {
      {"no pager", [](zlink::Person& r) { r.Notice(zlink::kInsertPagerText); },
       "/dev/ttyUSB0: Insert ZEL into adaptor & wait briefly, or press Ctrl+C to stop\n"},
      {"a read failed", [](zlink::Person& r) { r.Error(zlink::kReadFailedText); },
       "zel830-tool: /dev/ttyUSB0: Failed to read ZEL\n"},
      {"a refusal", [](zlink::Person& r) { r.Message(zlink::Tell::kRefused, "Mask ID=75h, Not Valid"); },
       "zel830-tool: /dev/ttyUSB0: Mask ID=75h, Not Valid\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Capture err, out;
    RunProgress p(RunProgress::Style::kPhaseLines, err.File(), out.File());
    companion::CommandLinePerson person("zel830-tool", err.File(), p, {}, "/dev/ttyUSB0", -1);
    c.tell(person);
    EXPECT_EQ(err.Text(), c.err);
    EXPECT_EQ(out.Text(), "");
  }
}

// One person answers a run's questions and the file steps' alike: a run's question through
// --accept and the progress, any other with its line and No.
TEST_F(RunProgressTest, OnePersonAnswersTheRunsQuestionsAndTheFileSteps) {
  Capture err, out;
  RunProgress p(RunProgress::Style::kJson, err.File(), out.File());
  companion::CommandLinePerson person("zel830-tool", err.File(), p, {"services"}, "/dev/ttyUSB0", -1);
  EXPECT_TRUE(person.Ask(zlink::Question::kServices, "Wipe ?"));
  EXPECT_TRUE(person.Accepted(zlink::Question::kServices));
  EXPECT_FALSE(image::AskQuestion(person, zlink::Question::kOverwrite));
  EXPECT_FALSE(person.Accepted(zlink::Question::kOverwrite));
  EXPECT_EQ(out.Text(), "{\"event\":\"question\",\"name\":\"services\",\"text\":\"Wipe ?\",\"answer\":\"yes\"}\n");
  EXPECT_EQ(err.Text(), "zel830-tool: Overwrite file ? No\n");
  EXPECT_EQ(person.Status(false), companion::kRunOk) << "the file step's No stops no run";
}

// The link's phases reach the command line by their stable names in the JSON events and by their
// screen titles in the lines on standard error.
TEST_F(RunProgressTest, APhaseIsItsNameInJsonAndItsTitleOnStandardError) {
  const struct {
    zlink::RunPhase phase;
    const char* name;
    const char* title;
  } phases[] = {
      {zlink::RunPhase::kReading, "read", "Reading from ZEL"},
      {zlink::RunPhase::kProgramming, "write", "Programming ZEL"},
      {zlink::RunPhase::kVerifying, "verify", "Verifying ZEL"},
  };
  for (const auto& c : phases) {
    SCOPED_TRACE(c.name);
    Capture jsonErr, jsonOut, linesErr, linesOut;
    RunProgress json(RunProgress::Style::kJson, jsonErr.File(), jsonOut.File());
    RunProgress lines(RunProgress::Style::kPhaseLines, linesErr.File(), linesOut.File());
    const std::pair<RunProgress*, Capture*> runs[] = {{&json, &jsonErr}, {&lines, &linesErr}};
    for (const auto& [p, err] : runs) {
      companion::CommandLinePerson person("zel830-tool", err->File(), *p, {}, "/dev/ttyUSB0", -1);
      person.ProgressOpen(c.phase);
      person.ProgressPhase(c.phase, 1);
      person.ProgressBlock(0, zlink::kBlockRead);
      person.ProgressClose();
    }
    const std::string phase = std::string("\"phase\":\"") + c.name + "\"";
    EXPECT_EQ(jsonOut.Text().rfind("{\"event\":\"phase\"," + phase + ",\"total\":1}\n", 0), 0u)
        << jsonOut.Text();
    EXPECT_NE(jsonOut.Text().find("{\"event\":\"block\"," + phase), std::string::npos) << jsonOut.Text();
    EXPECT_EQ(jsonOut.Text().find(c.title), std::string::npos) << jsonOut.Text();
    EXPECT_EQ(linesErr.Text(), std::string(c.title) + ": 1 of 1 blocks in 0:00\n");
  }
}

TEST(RunStatuses, EveryStatusHasItsOwnWord) {
  for (const companion::RunStatusRow& a : companion::kRunStatuses) {
    EXPECT_STREQ(companion::RunStatusWord(a.status), a.word);
    for (const companion::RunStatusRow& b : companion::kRunStatuses) {
      if (&a == &b) continue;
      EXPECT_TRUE(a.status != b.status && std::string(a.word) != b.word);
    }
  }
}

}  // namespace
