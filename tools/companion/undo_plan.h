// Which runs of a journal record an undo writes back, from the pager as it is now: the pager must
// be the record's (its serial number) and hold what the record wrote. A run the record knows verified
// must still be there, or nothing is written; of the runs not known to be in the pager (not read
// back, read back wrong), those the pager holds are put back and the others named.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/journal/journal_record.h"

namespace companion {

struct UndoPlan {
  std::string refusal;                // why nothing is written; empty when the undo can go on
  std::vector<zlink::WrittenRun> runs;  // what to write: offset, the bytes there now (before), the record's old bytes (after)
  std::vector<int> left;              // offsets of runs not known to be in the pager that it does not hold
};

// pager holds the pager's bytes from 0 to pagerEnd (2048 for a 2 KB pager), serial its serial
// number as the journal writes it.
UndoPlan PlanUndo(const zlink::JournalRecord& record, std::string_view serial, const std::uint8_t* pager, int pagerEnd);

// "0x0010".
std::string RunOffset(int offset);

}  // namespace companion
