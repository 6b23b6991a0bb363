// The link trace: a full read and a failed verify against the simulated pager in virtual time, the
// operation each line belongs to, and a trace file that cannot be opened or written, none of which
// may stop the run or cost pager data.
#include "link/link_trace.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/program_operations.h"
#include "link/read_operations.h"
#include "programming_fixture.h"
#include "tests/common/scratch_dir.h"

namespace progtest {
namespace {

struct TraceLine {
  double ms;
  char kind;
  std::string operation;
  std::string what;
};

class LinkTraceTest : public ProgramTest {
 protected:
  void TearDown() override {
    zlink::StopLinkTrace(s);
    ProgramTest::TearDown();
  }
  // The trace on the test's file, as a front end starts it from ZEL830_TRACE.
  std::string StartTrace() { return zlink::StartLinkTrace(s, path_.c_str()); }

  static std::vector<TraceLine> Lines(const std::string& path) {
    std::vector<TraceLine> out;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
      TraceLine line{};
      const std::size_t open = text.find(" [");
      const std::size_t close = text.find("] ", open);
      EXPECT_NE(close, std::string::npos) << text;
      if (close == std::string::npos) continue;
      line.ms = std::strtod(text.c_str(), nullptr);
      line.kind = text[open - 1];
      line.operation = text.substr(open + 2, close - open - 2);
      line.what = text.substr(close + 2);
      out.push_back(line);
    }
    return out;
  }
  std::vector<TraceLine> Lines() const { return Lines(path_); }

  // Lines of one kind whose text starts with prefix.
  static std::vector<TraceLine> Only(const std::vector<TraceLine>& lines, char kind, const std::string& prefix = "") {
    std::vector<TraceLine> out;
    for (const TraceLine& l : lines) {
      if (l.kind == kind && l.what.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    }
    return out;
  }

  bool ImageMatchesPager() const { return std::memcmp(s.PagerImage, pager_.data(), zlink::kImageBytes) == 0; }

  test_common::ScratchCwd scratch_{"zel_trace"};
  std::string path_ = scratch_.Path() + "/link.trace";
};

TEST_F(LinkTraceTest, AFullReadTraces512ReadFramesEachFollowedByItsReply) {
  PlugPager();
  ASSERT_EQ(StartTrace(), "");
  {
    const zlink::TracedOperation traced(s, "read Full ZEL");
    zlink::ReadFullPager(s, 0);
  }
  zlink::StopLinkTrace(s);
  ASSERT_TRUE(ImageMatchesPager());

  const std::vector<TraceLine> lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().kind, '#');
  EXPECT_EQ(Only(lines, '*', "open COM1 ").size(), 1u);
  // Every frame and reply in order: a Read frame for block n, then 18 bytes: 53 11 and its data.
  int reads = 0;
  double last = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TraceLine& l = lines[i];
    EXPECT_GE(l.ms, last) << l.what;
    last = l.ms;
    if (l.kind != '>' || l.what.compare(0, 8, "53 05 71") != 0) continue;
    EXPECT_EQ(l.operation, "read Full ZEL");
    char frame[32];
    std::snprintf(frame, sizeof frame, "53 05 71 %02X %02X 0F", zlink::AddressHigh(reads * 16),
                  zlink::AddressLow(reads * 16));
    EXPECT_EQ(l.what, frame) << "read " << reads;
    std::size_t j = i + 1;
    while (j < lines.size() && lines[j].kind != '<' && lines[j].kind != '>') ++j;
    ASSERT_LT(j, lines.size());
    EXPECT_EQ(lines[j].kind, '<') << "reply to read " << reads;
    EXPECT_EQ(lines[j].what.size(), 18u * 3 - 1) << lines[j].what;
    EXPECT_EQ(lines[j].what.compare(0, 5, "53 11"), 0) << lines[j].what;
    EXPECT_GT(lines[j].ms, l.ms);
    ++reads;
  }
  EXPECT_EQ(reads, 512);
  EXPECT_GT(last, lines.front().ms);
  EXPECT_GE(Only(lines, '=', "break on").size(), 512u);
  EXPECT_GE(Only(lines, '=', "break off").size(), 512u);
}

// Behind a USB adaptor that takes the bytes at once and reports them drained early, a break never
// starts before the bytes in front of it have left the wire: in a full read and a full program,
// every "break on" stands at least the wire time of the bytes sent before it after they were
// written, nothing is cut, and the pager holds what was programmed.
TEST_F(LinkTraceTest, EveryBreakWaitsForTheWireTimeOfTheBytesBeforeIt) {
  pager_[1030] = 0x41;  // a message in the pager, so a full program asks nothing about messages
  Reply("Insert ZEL into adaptor", '\x1b');  // cut frames go unanswered: give up, do not spin
  PlugPager();
  line_->SetEarlyDrain(true);
  ASSERT_EQ(StartTrace(), "");
  {
    const zlink::TracedOperation traced(s, "read Full ZEL");
    zlink::ReadFullPager(s, 0);
  }
  ASSERT_EQ(std::memcmp(s.PagerImage, adaptor_->Memory().data(), zlink::kImageBytes), 0);
  // A byte of every block differs, away from the identity, memory layout and language bytes.
  for (int b = 0; b < zlink::kImageBytes; b += zlink::kBlockSize) {
    int at = b + 4;
    if (at == 196 || at == 228 || at == 68) at = b + 1;
    s.PagerImage[at] ^= 0x10;
  }
  Reply("Hardware Based Option(s)", 'Y');
  {
    const zlink::TracedOperation traced(s, "Program Full ZEL");
    zlink::ProgramFullPager(s, 0);
  }
  zlink::StopLinkTrace(s);
  EXPECT_TRUE(Shown(zlink::kFullComplete));
  EXPECT_EQ(line_->CharactersCut(), 0);
  EXPECT_EQ(std::memcmp(s.PagerImage, adaptor_->Memory().data(), zlink::kImageBytes), 0);
  EXPECT_EQ(Writes(), zlink::kBlockCount);

  const double char_ms = static_cast<double>(host::WireTimeUs(1)) * 0.999 / 1000.0;
  double sent_at = -1;
  int sent = 0, breaks = 0;
  for (const TraceLine& l : Lines()) {
    if (l.kind == '>') {
      if (sent == 0) sent_at = l.ms;
      sent += static_cast<int>((l.what.size() + 1) / 3);
    } else if (l.kind == '=' && l.what == "break on") {
      ++breaks;
      EXPECT_GE(l.ms, sent_at + sent * char_ms) << l.operation << " at " << l.ms << ": " << sent << " bytes";
      sent = 0;
    }
  }
  EXPECT_GE(breaks, 2 * 512 + 2 * zlink::kBlockCount);
}

TEST_F(LinkTraceTest, AFailedVerifyShowsTheWriteTheReadBackAndTheFailure) {
  pager_[9] ^= 0x22;
  config_.faults.stuck = {9};
  PlugPager();
  s.DataEditedFlag = 1;
  ASSERT_EQ(StartTrace(), "");
  {
    const zlink::TracedOperation traced(s, "Program options & RIC func");
    zlink::ProgramOptionsAndRicFunc(s, 0);
  }
  ASSERT_FALSE(ScreenWith("ZEL has failed to program correctly").empty());
  zlink::StopLinkTrace(s);

  const std::vector<TraceLine> lines = Lines();
  std::size_t write = lines.size(), readBack = lines.size(), failure = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TraceLine& l = lines[i];
    if (l.kind == '>' && l.what.compare(0, 3, "53 ") == 0 && l.what.compare(6, 2, "70") == 0 && write == lines.size()) {
      write = i;
      EXPECT_EQ(l.what.compare(9, 5, "80 09"), 0) << l.what;  // the run starts at offset 9
    }
    if (write < i && l.kind == '>' && l.what.compare(0, 14, "53 05 71 80 09") == 0) readBack = i;
    if (l.kind == '!' && l.what.compare(0, 13, "verify failed") == 0) failure = i;
    EXPECT_EQ(l.operation, i == 0 ? "" : "Program options & RIC func") << l.what;
  }
  ASSERT_LT(write, lines.size());
  ASSERT_LT(readBack, lines.size());
  ASSERT_LT(failure, lines.size());
  EXPECT_LT(write, readBack);
  EXPECT_LT(readBack, failure);
  EXPECT_EQ(lines[failure].what, "verify failed at 0009-0009");
}

TEST_F(LinkTraceTest, BlockProgramRunsAreNumbered) {
  ASSERT_EQ(StartTrace(), "");
  for (int i = 0; i < 3; ++i) {
    const zlink::TracedOperation traced(s, "Block Program", true);
    zlink::TraceEvent(s, '=', "mark");
  }
  zlink::StopLinkTrace(s);
  const std::vector<TraceLine> marks = Only(Lines(), '=', "mark");
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].operation, "Block Program pager 1");
  EXPECT_EQ(marks[2].operation, "Block Program pager 3");
}

TEST_F(LinkTraceTest, OffWhenUnsetAndAFileThatCannotBeOpenedIsToldAndNotTraced) {
  EXPECT_EQ(zlink::StartLinkTrace(s, nullptr), "");
  EXPECT_FALSE(s.LinkTraceOn);
  EXPECT_EQ(zlink::StartLinkTrace(s, ""), "");
  EXPECT_FALSE(s.LinkTraceOn);

  const struct {
    std::string path;
    std::string told;
  } cases[] = {
      {scratch_.Path() + "/gone/link.trace", scratch_.Path() + "/gone/link.trace: No such file or directory"},
      {scratch_.Path(), scratch_.Path() + ": Is a directory"},
      {"/dev/full", "/dev/full: No space left on device"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zlink::StartLinkTrace(s, c.path.c_str()), "No link trace: " + c.told);
    EXPECT_FALSE(s.LinkTraceOn) << c.path;
  }
  PlugPager();
  zlink::ReadFullPager(s, 0);
  EXPECT_TRUE(ImageMatchesPager());
}

TEST_F(LinkTraceTest, ATraceFileThatVanishesOrFillsMidRunEndsTheTraceAndTheReadGoesOn) {
  PlugPager();
  ASSERT_EQ(StartTrace(), "");
  zlink::ReadOptions(s, 0);
  ASSERT_EQ(::unlink(path_.c_str()), 0);  // removed under the running trace: writing goes on unseen
  zlink::ReadFullPager(s, 0);
  EXPECT_TRUE(ImageMatchesPager());
  zlink::StopLinkTrace(s);

  // A file that may grow only a little (a full disk for this file): the trace stops, the read not.
  ASSERT_EQ(StartTrace(), "");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  s.PagerImage[100] ^= 0xFF;
  zlink::ReadFullPager(s, 0);
  const bool stillOn = s.LinkTraceOn;
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(stillOn);
  EXPECT_TRUE(ImageMatchesPager());
  EXPECT_LE(Lines().size() * 20, 4096u + 200);
  EXPECT_FALSE(Lines().empty());
}

}  // namespace
}  // namespace progtest
