/*
 * Runs the resets of the serial, block map, trace and journal modules one after another.
 */
#include "link/link_state.h"

#include "link/block_map.h"
#include "link/link_trace.h"
#include "link/programming_journal.h"
#include "link/serial_driver.h"

namespace zlink {

void ResetLinkState() {
  ResetSerialState();
  ResetBlockMapState();
  ResetLinkTrace();
  ResetProgrammingJournal();
}

}  // namespace zlink
