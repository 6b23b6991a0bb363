// The fleet as the journal tells it after real runs against the simulated pager: zel830-tool
// journal --latest gives every pager of a batch with its last verified addresses, a failed run
// after the batch changing nothing of that.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "image/ric_address.h"
#include "link/journal/journal_file.h"
#include "link/program_operations.h"
#include "programming_fixture.h"
#include "tests/common/scratch_dir.h"

namespace progtest {
namespace {

class JournalFleetTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    JournalAt(scratch_.Path() + "/journal.jsonl");
  }
  void SetSerial(const char* digits) { std::memcpy(pager_.data() + image::SerialNumber, digits, 10); }
  test_common::ScratchCwd scratch_{"journal_fleet"};
};

TEST_F(JournalFleetTest, LatestAfterABatchOfThreeAndAFailedRunGivesTheThreePagersAsVerified) {
  const char* serials[3] = {"1000000001", "1000000002", "1000000003"};
  s.PagerImage[768] ^= 0x01;
  char first[8];
  image::DecodeRic(s, 1, first);
  s.CurrentFileName = "BATCH.830";
  for (const char* serial : serials) {
    SetSerial(serial);
    PlugPager();
    zlink::BlockProgram(s, 0);
    ASSERT_TRUE(Shown("Block Programming complete"));
  }
  // The second pager again, from another file, given another address that does not stick.
  s.CurrentFileName = "SPARE.830";
  SetSerial(serials[1]);
  image::EncodeRic(s, 1, "0099999");
  config_.faults.stuck = {0, 1, 2};
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  ASSERT_TRUE(Shown("ZEL has failed to program correctly"));
  s.CurrentFileName.clear();

  const std::string command = std::string(ZEL830_TOOL_PATH) + " journal --latest journal.jsonl >latest.txt 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  std::ifstream in("latest.txt");
  std::ostringstream text;
  text << in.rdbuf();
  std::string want;
  for (int k = 0; k < 3; ++k) {
    char ric[8];
    std::snprintf(ric, sizeof ric, "%07ld", std::strtol(first, nullptr, 10) + k);
    want += std::string(serials[k]) + "  " + ric + " 0000000 0000000 0000000  English  BATCH.830\n";
  }
  // The time ends each line.
  std::string got;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) got += line.substr(0, line.rfind("  ")) + "\n";
  EXPECT_EQ(got, want) << text.str();
}

}  // namespace
}  // namespace progtest
