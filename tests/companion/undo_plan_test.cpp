// Which runs an undo writes back: one row per way the pager can stand against the record.
#include "tools/companion/undo_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zlink::WrittenRun;

constexpr int kBytes = 8192;
const char kSerial[] = "0012345678";

// A record that wrote two runs: 0x0010 01 02 -> 11 12, 0x0100 05 -> 15.
zlink::JournalRecord Record(const char* result) {
  zlink::JournalRecord r;
  r.id = "0194f0aa-0000-7000-8000-000000000001";
  r.serial = kSerial;
  r.result = result;
  r.writes = {{0x10, {0x01, 0x02}, {0x11, 0x12}}, {0x100, {0x05}, {0x15}}};
  return r;
}

TEST(UndoPlan, EveryWayThePagerCanStandAgainstTheRecord) {
  struct Row {
    const char* name;
    const char* result;     // the record's
    const char* serial;     // the pager's
    bool firstHolds, secondHolds;  // the pager holds the run's new bytes
    int pagerEnd;
    std::string refusal;    // empty: the undo goes on
    std::vector<int> runs;  // offsets written back
    std::vector<int> left;
  } const rows[] = {
      {"verified, unchanged", "verified", kSerial, true, true, kBytes, "", {0x10, 0x100}, {}},
      {"another pager", "verified", "0012345679", true, true, kBytes,
       "the pager's serial number is 0012345679, the record's 0012345678: not the record's pager", {}, {}},
      {"verified, a run changed since", "verified", kSerial, true, false, kBytes,
       "the pager has changed since: the run at 0x0100 no longer holds what the record wrote", {}, {}},
      {"verified, the first run changed", "verified", kSerial, false, false, kBytes,
       "the pager has changed since: the run at 0x0010 no longer holds what the record wrote", {}, {}},
      {"failed, one run in the pager", "failed", kSerial, false, true, kBytes, "", {0x100}, {0x10}},
      {"interrupted, both in the pager", "interrupted", kSerial, true, true, kBytes, "", {0x10, 0x100}, {}},
      {"failed, none in the pager", "failed", kSerial, false, false, kBytes,
       "the record is failed and the pager holds none of its runs: nothing to undo", {}, {0x10, 0x100}},
      {"a run beyond a 2 KB pager", "verified", kSerial, true, true, 0x100,
       "the pager has changed since: the run at 0x0100 no longer holds what the record wrote", {}, {}},
  };
  for (const Row& row : rows) {
    for (const bool perRun : {false, true}) {
    SCOPED_TRACE(std::string(row.name) + (perRun ? ", checks per run" : ", no checks per run"));
    std::array<std::uint8_t, kBytes> pager{};
    zlink::JournalRecord record = Record(row.result);
    // The checks a run of that result keeps: every run read back equal, or none known.
    if (perRun)
      for (zlink::WrittenRun& w : record.writes)
        w.check = std::string(row.result) == "verified" ? zlink::kCheckVerified : zlink::kCheckUnknown;
    const WrittenRun& a = record.writes[0];
    const WrittenRun& b = record.writes[1];
    std::memcpy(pager.data() + a.offset, (row.firstHolds ? a.after : std::vector<std::uint8_t>{0x11, 0x13}).data(), 2);
    pager[static_cast<std::size_t>(b.offset)] = row.secondHolds ? b.after[0] : 0x25;
    const companion::UndoPlan plan = companion::PlanUndo(record, row.serial, pager.data(), row.pagerEnd);
    EXPECT_EQ(plan.refusal, row.refusal);
    std::vector<int> runs;
    for (const WrittenRun& w : plan.runs) {
      runs.push_back(w.offset);
      // What is there now, and what goes back.
      for (const WrittenRun& r : record.writes) {
        if (r.offset != w.offset) continue;
        EXPECT_EQ(w.before, r.after);
        EXPECT_EQ(w.after, r.before);
      }
    }
    EXPECT_EQ(runs, row.runs);
    EXPECT_EQ(plan.left, row.left);
    }
  }
}

// A failed record whose first run read back equal: that one must still be there; the second, never
// read back, is put back only when the pager holds it.
TEST(UndoPlan, ARunKnownVerifiedMustStillBeThereEvenInAFailedRecord) {
  std::array<std::uint8_t, kBytes> pager{};
  zlink::JournalRecord record = Record("failed");
  record.writes[0].check = zlink::kCheckVerified;
  record.writes[1].check = zlink::kCheckUnknown;
  pager[0x100] = 0x15;
  EXPECT_EQ(companion::PlanUndo(record, kSerial, pager.data(), kBytes).refusal,
            "the pager has changed since: the run at 0x0010 no longer holds what the record wrote");
  pager[0x10] = 0x11;
  pager[0x11] = 0x12;
  pager[0x100] = 0x05;
  const companion::UndoPlan plan = companion::PlanUndo(record, kSerial, pager.data(), kBytes);
  EXPECT_EQ(plan.refusal, "");
  ASSERT_EQ(plan.runs.size(), 1u);
  EXPECT_EQ(plan.runs[0].offset, 0x10);
  EXPECT_EQ(plan.left, std::vector<int>{0x100});
}

TEST(UndoPlan, ARecordThatWroteNothingOrNamesNoPagerIsRefused) {
  std::array<std::uint8_t, kBytes> pager{};
  zlink::JournalRecord nothing = Record("refused");
  nothing.writes.clear();
  EXPECT_EQ(companion::PlanUndo(nothing, kSerial, pager.data(), kBytes).refusal,
            "record " + nothing.id + " wrote nothing to the pager: nothing to undo");
  zlink::JournalRecord unread = Record("failed");
  unread.serial.clear();
  EXPECT_EQ(companion::PlanUndo(unread, kSerial, pager.data(), kBytes).refusal,
            "the pager's serial number is 0012345678, the record's unknown: not the record's pager");
}

}  // namespace
