#include "tools/companion/undo_plan.h"

#include <cstdio>
#include <cstring>

namespace companion {
namespace {

bool Holds(const std::uint8_t* pager, int pagerEnd, const zlink::WrittenRun& w) {
  const int end = w.offset + static_cast<int>(w.after.size());
  return w.offset >= 0 && end <= pagerEnd && std::memcmp(pager + w.offset, w.after.data(), w.after.size()) == 0;
}

}  // namespace

std::string RunOffset(int offset) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(offset));
  return text;
}

UndoPlan PlanUndo(const zlink::JournalRecord& record, std::string_view serial, const std::uint8_t* pager, int pagerEnd) {
  UndoPlan plan;
  if (record.writes.empty()) {
    plan.refusal = "record " + record.id + " wrote nothing to the pager: nothing to undo";
    return plan;
  }
  if (record.serial.empty() || record.serial != serial) {
    plan.refusal = "the pager's serial number is " + std::string(serial) + ", the record's " +
                   (record.serial.empty() ? std::string("unknown") : record.serial) + ": not the record's pager";
    return plan;
  }
  for (const zlink::WrittenRun& w : record.writes) {
    // A run read back equal is known to have been in the pager; of the others (not read back, read
    // back wrong) only the pager itself can tell. Older records keep no check per run.
    const bool known = w.check.empty() ? record.result == zlink::kResultVerified : w.check == zlink::kCheckVerified;
    if (!Holds(pager, pagerEnd, w)) {
      if (known) {
        plan.runs.clear();
        plan.refusal = "the pager has changed since: the run at " + RunOffset(w.offset) + " no longer holds " +
                       "what the record wrote";
        return plan;
      }
      plan.left.push_back(w.offset);
      continue;
    }
    // Written back as the record found it; a run the record left as it was needs nothing.
    if (w.before == w.after) continue;
    plan.runs.push_back({w.offset, w.after, w.before, {}});
  }
  if (plan.runs.empty() && !plan.left.empty())
    plan.refusal = "the record is " + record.result + " and the pager holds none of its runs: nothing to undo";
  return plan;
}

}  // namespace companion
