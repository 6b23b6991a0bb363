// Journal record identifiers: new ones are unique and shaped alike, a record written by a run has
// one, and a record of an older journal without one is named by its line, the same on every read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "link/journal/journal_file.h"
#include "link/journal/journal_id.h"
#include "link/journal/journal_record.h"
#include "link/program_operations.h"
#include "programming_fixture.h"
#include "tests/common/scratch_dir.h"

namespace progtest {
namespace {

using zlink::JournalRecord;

// 8-4-4-4-12 lower-case hexadecimal digits, the version digit and the RFC 4122 variant in place.
bool UuidShaped(const std::string& id, char version) {
  // Checked first because the fixed indices 14 and 19 read at the end need the full length of 32
  // digits and 4 dashes.
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Each dash follows its group: 8 digits put one at index 8, the four digits at 9 to 12 put the
    // next at 13, and so on to 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  // Index 14 opens the third group and holds the version digit; index 19 opens the fourth, whose
  // top two bits are binary 10, which leaves 8, 9, a or b.
  return id[14] == version && std::string("89ab").find(id[19]) != std::string::npos;
}

// A bad line or an unreadable journal fails the test without stopping it, and the records read so
// far still come back, so callers assert the size before they index.
std::vector<JournalRecord> ReadAll(const std::string& path) {
  std::vector<JournalRecord> out;
  std::string error;
  EXPECT_TRUE(zlink::ReadJournal(
      path, [&](const JournalRecord& r) { out.push_back(r); },
      [](long line, const std::string& reason) { ADD_FAILURE() << line << ": " << reason; }, &error))
      << error;
  return out;
}

TEST(JournalIdTest, NewIdentifiersAreUuidShapedUniqueAndInTimeOrder) {
  std::set<std::string> seen;
  std::string previous;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = zlink::NewJournalId();
    ASSERT_TRUE(UuidShaped(id, '7')) << id;
    EXPECT_TRUE(seen.insert(id).second) << "repeated: " << id;
    // The first twelve digits are the milliseconds: they never go back.
    EXPECT_GE(id.substr(0, 13), previous.substr(0, std::min<std::size_t>(13, previous.size())));
    // Before the first pass previous is empty, so its substr is empty too and the comparison
    // holds. Lower-case digits of fixed width sort as text just as they do as numbers.
    previous = id;
  }
}

TEST(JournalIdTest, TheIdentifierLeadsTheLineAndReadsBack) {
  JournalRecord r;
  r.id = "0194f0a2-5b3c-7d2e-8f00-112233445566";
  r.time = "2026-12-24T03:04:10Z";
  r.operation = "Block Program";
  r.result = zlink::kResultVerified;
  const std::string line = zlink::JournalLine(r);
  EXPECT_EQ(line.rfind(R"({"id":"0194f0a2-5b3c-7d2e-8f00-112233445566","time":)", 0), 0u) << line;
  JournalRecord back;
  std::string error;
  ASSERT_TRUE(zlink::ParseJournalLine(line, &back, &error)) << error;
  EXPECT_EQ(back, r);
  EXPECT_EQ(zlink::ReadableRecord(r),
            "2026-12-24T03:04:10Z  Block Program  serial unknown  verified\n"
            "    id: 0194f0a2-5b3c-7d2e-8f00-112233445566\n");
  EXPECT_FALSE(zlink::ParseJournalLine(R"({"id":7,"time":"t","operation":"o","result":"r"})", &back, &error));
  EXPECT_EQ(error.rfind("id", 0), 0u) << error;
}

TEST(JournalIdTest, AnOlderRecordIsNamedByItsLineOnEveryBench) {
  test_common::ScratchCwd scratch{"journal_id"};
  const std::string a = R"({"time":"2026-12-24T03:04:10Z","operation":"Block Program","serial":"1000000001","result":"verified"})";
  const std::string b = R"({"time":"2026-12-24T03:04:11Z","operation":"Block Program","serial":"1000000001","result":"verified"})";
  const std::string named = R"({"id":"given","time":"2026-12-24T03:04:12Z","operation":"o","result":"failed"})";
  // Each ofstream is a temporary that closes at the end of its statement, so both files are whole
  // before ReadAll opens them. Line b stands second in one journal and first in the other, so an
  // identifier that depended on path or position would show.
  std::ofstream("one.jsonl") << a << "\n" << b << "\n" << named << "\n";
  std::ofstream("two.jsonl") << b << "\n";
  const std::vector<JournalRecord> one = ReadAll("one.jsonl"), two = ReadAll("two.jsonl");
  ASSERT_EQ(one.size(), 3u);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_TRUE(UuidShaped(one[0].id, '8')) << one[0].id;
  EXPECT_NE(one[0].id, one[1].id) << "records one second apart";
  EXPECT_EQ(one[1].id, two[0].id) << "the same line, read from another journal";
  EXPECT_EQ(one[1].id, zlink::DerivedJournalId(b));
  EXPECT_EQ(one[2].id, "given") << "a record's own identifier is kept";
}

class JournalIdRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    JournalAt(scratch_.Path() + "/journal.jsonl");
  }
  test_common::ScratchCwd scratch_{"journal_id_run"};
};

TEST_F(JournalIdRunTest, EveryRunWritesARecordWithItsOwnNewIdentifier) {
  for (int run = 0; run < 2; ++run) {
    // Flipping bit 0 and then bit 1 leaves the byte off by 1 and then by 3. The same flip twice
    // would bring back the starting byte and leave the second run nothing to write there.
    s.PagerImage[768] ^= static_cast<std::uint8_t>(run + 1);  // each run writes: the pager is plugged in afresh
    PlugPager();
    zlink::ProgramOptionsAndRicFunc(s, 0);
    ASSERT_TRUE(Shown("Programming complete"));
  }
  // Each run: its start record, then its outcome with the same identifier.
  std::ifstream in(scratch_.Path() + "/journal.jsonl");
  std::string line;
  std::vector<std::string> ids;
  std::vector<bool> starts;
  // The raw lines are parsed here, because ReadJournal as ReadAll calls it would leave out the
  // start records of finished runs and would name a line that lacks an identifier.
  while (std::getline(in, line)) {
    JournalRecord r;
    std::string error;
    ASSERT_TRUE(zlink::ParseJournalLine(line, &r, &error)) << error;
    EXPECT_TRUE(UuidShaped(r.id, '7')) << line;
    ids.push_back(r.id);
    starts.push_back(zlink::IsStartRecord(r));
  }
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(starts, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_EQ(ids[2], ids[3]);
  EXPECT_NE(ids[0], ids[2]);
}

}  // namespace
}  // namespace progtest
