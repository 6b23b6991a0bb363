#include "link/person_terms.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "link/block_map.h"
#include "link/program_operations.h"
#include "link/read_operations.h"
#include "link/test_mode.h"
#include "programming_fixture.h"
#include "recording_reporter.h"
#include "screens/screen_person.h"
#include "tests/common/scratch_dir.h"

namespace progtest {
namespace {

// The runs against a person who is not the screen: nothing is drawn, every question is asked by
// its name.
class RunReporterTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    s.SetPerson(&reporter_);
  }
  void Fresh() {
    ProgramTest::Fresh();
    reporter_ = RecordingReporter{};
    s.SetPerson(&reporter_);
  }
  // The progress view closed, as the engine keeps it and as the person was told.
  bool ViewClosed() const { return !zlink::ProgressIsOpen(s) && !reporter_.viewOpen; }

 public:  // cases of a table set their answers through it
  RecordingReporter reporter_;
};

// The help category of each question's dialog (the screen's mapping of the one question table).
TEST(RunQuestions, EveryQuestionHasOneStableNameAndItsHelp) {
  const struct {
    zlink::Question question;
    int help;
  } helps[] = {
      {zlink::Question::kIntrinsicallySafe, 300}, {zlink::Question::kSafetyConflict, 301},
      {zlink::Question::kHardwareOptions, 100},   {zlink::Question::kFullOnly, 100},
      {zlink::Question::kServices, 100},          {zlink::Question::kLoseChanges, 52},
      {zlink::Question::kTestDataNotRestored, 84}, {zlink::Question::kOverwrite, 12},
  };
  ASSERT_EQ(std::size(helps), zlink::kQuestionCount);
  std::set<std::string> names;
  for (const zlink::QuestionInfo& q : zlink::kQuestions) {
    EXPECT_TRUE(names.insert(q.name).second) << q.name;
    EXPECT_EQ(zlink::FindQuestion(q.name), &zlink::QuestionOf(q.question)) << q.name;
  }
  for (const auto& h : helps)
    EXPECT_EQ(screens::HelpCategoryOf(h.question), h.help) << zlink::QuestionOf(h.question).name;
  for (const char* name : {"intrinsically-safe", "safety-conflict", "hardware-options", "full-only", "services"})
    EXPECT_NE(zlink::FindQuestion(name), nullptr) << name;
  EXPECT_EQ(zlink::FindQuestion("Services"), nullptr);
  EXPECT_EQ(zlink::FindQuestion(""), nullptr);
  EXPECT_TRUE(zlink::QuestionOf(zlink::Question::kIntrinsicallySafe).defaultNo);
}

// One row per question: not accepted, the run stops before any write or wipe (the default data's
// question alone goes on, as for a standard pager), view closed and mask clear; accepted, the run
// goes on past it.
TEST_F(RunReporterTest, EachQuestionStopsTheRunUnlessAccepted) {
  struct Case {
    const char* name;
    const char* text;  // part of the question's text
    std::function<void(RunReporterTest&)> setup;
    void (*operation)(zlink::Session&, const zlink::Port&);
    bool writesWhenAccepted;
    bool stops = true;
  } cases[] = {
      {"intrinsically-safe", "Is this an Intrinsically Safe ZEL",
       [](RunReporterTest& t) {
         t.s.DefaultDataFlag = 1;
         // The plausible pager is a standard one, and an intrinsically safe one has no vibrator.
         t.reporter_.accepted.insert({"safety-conflict", "hardware-options"});
       },
       zlink::BlockProgram, true, false},
      {"safety-conflict", "Intrinsically Safe conflict",
       [](RunReporterTest& t) {
         t.s.DefaultDataFlag = 1;
         t.reporter_.accepted.insert({"intrinsically-safe", "hardware-options"});
       },
       zlink::BlockProgram, true},
      {"hardware-options", "Hardware Based Option(s)", [](RunReporterTest& t) { t.s.PagerImage[28] ^= 0x40; },
       zlink::ProgramOptionsAndRicFunc, true},
      {"full-only", "This will corrupt message memory!", [](RunReporterTest&) {}, zlink::ProgramFullPager, true},
      {"services", "Message Memory Boundaries Different", [](RunReporterTest& t) { t.pager_[63] ^= 0x01; },
       zlink::ProgramOptionsAndRicFunc, true},
      {"lose-changes", "Lose Changes ?", [](RunReporterTest& t) { t.s.DataEditedFlag = 1; }, zlink::ReadFullPager,
       false},
      {"test-data-not-restored", "has not been restored",
       [](RunReporterTest&) {
         std::FILE* f = std::fopen(zlink::kLastPageFile, "w");
         ASSERT_NE(f, nullptr);
         std::fclose(f);
       },
       zlink::TestModeProgram, false},
  };
  for (const Case& c : cases) {
    for (const bool accept : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (accept ? " accepted" : " refused"));
      Fresh();
      test_common::ScratchCwd dir("zel830-reporter");
      s.PagerImage[768] ^= 0x01;  // something to write
      c.setup(*this);
      if (accept) reporter_.accepted.insert(c.name);
      PlugPager();
      c.operation(s, 0);
      ASSERT_FALSE(reporter_.asked.empty());
      const auto& [name, text] = reporter_.asked.back();
      if (!accept) {
        EXPECT_EQ(name, c.name);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        if (c.stops) {
          EXPECT_EQ(Writes(), 0);
          EXPECT_EQ(Wipes(), 0);
        } else {
          EXPECT_GT(Writes(), 0);
        }
        if (std::strcmp(c.name, "lose-changes") == 0) {
          EXPECT_TRUE(ReadRequests().empty());
        }
      } else {
        EXPECT_TRUE(reporter_.Asked(c.name));
        if (c.writesWhenAccepted) {
          EXPECT_GT(Writes(), 0);
        }
        if (std::strcmp(c.name, "lose-changes") == 0) {
          EXPECT_FALSE(ReadRequests().empty());
        }
      }
      EXPECT_TRUE(ViewClosed());
      EXPECT_TRUE(MaskClear());
      EXPECT_EQ(kit::ActiveWindow(), 0);  // nothing drawn on the screen
    }
  }
}

// The phases come with the blocks each will transfer; the view closes once, at the end.
TEST_F(RunReporterTest, ProgressComesPerPhaseAndBlock) {
  s.PagerImage[768] ^= 0x01;
  s.PagerImage[840] ^= 0x01;
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  ASSERT_EQ(reporter_.phases.size(), 4u);
  EXPECT_EQ(reporter_.phases[0], std::make_pair(zlink::RunPhase::kReading, -1));
  EXPECT_EQ(reporter_.phases[1].first, zlink::RunPhase::kReading);
  EXPECT_GT(reporter_.phases[1].second, 0);
  EXPECT_EQ(reporter_.phases[2], std::make_pair(zlink::RunPhase::kProgramming, 2));
  EXPECT_EQ(reporter_.phases[3], std::make_pair(zlink::RunPhase::kVerifying, 2));
  int verified = 0;
  for (const auto& [block, state] : reporter_.blocks) verified += state == zlink::kBlockVerified ? 1 : 0;
  EXPECT_EQ(verified, 2);
  ASSERT_EQ(reporter_.messages.size(), 1u);
  EXPECT_EQ(reporter_.messages[0].first, zlink::Tell::kDone);
  EXPECT_EQ(reporter_.messages[0].second, zlink::kProgrammingComplete);
  EXPECT_TRUE(ViewClosed());
  EXPECT_TRUE(MaskClear());
}

// A 2 KB pager ends a read at 2048: the phase is told again with the blocks it then has, and
// those are the blocks that come.
TEST_F(RunReporterTest, ASmallPagersReadIsToldItsOwnBlocks) {
  pager_ = sim::PlausibleSmallPager();
  config_.small = true;
  PlugPager();
  zlink::ReadFullPager(s, 0);
  ASSERT_EQ(reporter_.phases.size(), 3u);
  EXPECT_EQ(reporter_.phases[0], std::make_pair(zlink::RunPhase::kReading, -1));
  EXPECT_EQ(reporter_.phases[1], std::make_pair(zlink::RunPhase::kReading, 512));
  EXPECT_EQ(reporter_.phases[2], std::make_pair(zlink::RunPhase::kReading, 128));
  int read = 0;
  for (const auto& [block, state] : reporter_.blocks) read += state == zlink::kBlockRead ? 1 : 0;
  EXPECT_EQ(read, 128);
}

// The language test refuses before anything is written, and says so as a refusal, not a failure.
TEST_F(RunReporterTest, TheLanguageTestIsARefusal) {
  config_.id = 0x75;
  s.PagerImage[image::LanguageCode] = 18;
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  EXPECT_EQ(reporter_.refusals, (std::vector<std::string>{"Mask ID=75h, Not Valid for Cyrillic Language"}));
  EXPECT_TRUE(reporter_.errors.empty());
  EXPECT_EQ(Writes(), 0);
}

// Giving up the pager hunt and ending the program both go through the reporter.
TEST_F(RunReporterTest, AbortAndEndComeFromTheReporter) {
  config_.faults.no_pager = true;
  reporter_.abortAfter = zlink::kNoticeAfterFailures;
  PlugPager();
  zlink::ReadFullPager(s, 0);
  ASSERT_EQ(reporter_.notices.size(), 1u);
  EXPECT_EQ(reporter_.notices[0], zlink::kInsertPagerText);
  EXPECT_EQ(reporter_.abortLooks, zlink::kNoticeAfterFailures + 1);
  EXPECT_TRUE(ViewClosed());

  Fresh();
  s.PagerImage[768] ^= 0x01;
  reporter_.endRequested = true;
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  EXPECT_EQ(Writes(), 0);
  EXPECT_TRUE(ReadRequests().empty());
  EXPECT_TRUE(ViewClosed());
  EXPECT_TRUE(MaskClear());
}

// Without a front end nobody says Yes and nobody waits for a pager.
TEST_F(RunReporterTest, TheQuietReporterAnswersNoAndGivesUp) {
  s.SetPerson(nullptr);
  s.PagerImage[28] ^= 0x40;
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  EXPECT_FALSE(ReadRequests().empty());  // it got as far as the question
  EXPECT_EQ(Writes(), 0);
  EXPECT_FALSE(zlink::ProgressIsOpen(s));

  Fresh();
  s.SetPerson(nullptr);
  config_.faults.no_pager = true;
  PlugPager();
  zlink::ReadFullPager(s, 0);
  EXPECT_FALSE(zlink::ProgressIsOpen(s));
  EXPECT_EQ(kit::ActiveWindow(), 0);
}

}  // namespace
}  // namespace progtest
