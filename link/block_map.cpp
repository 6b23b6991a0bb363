/*
 * Keeps the highest state each image block has reached and tells the session's person only of
 * rises. Opening a view resets the states, so marks made before it are forgotten.
 */
#include "link/block_map.h"

#include <algorithm>

#include "link/adaptor_protocol.h"

namespace zlink {

static_assert(kBlockStates == kBlockCount);

void ProgressOpen(Session& s, RunPhase phase) {
  ProgressClose(s);  // one view at a time
  s.ThePerson().ProgressOpen(phase);
  s.ProgressViewOpen = true;
  std::fill(std::begin(s.BlockState), std::end(s.BlockState), static_cast<std::int16_t>(-1));
}

void ProgressPhase(Session& s, RunPhase phase, int blocks) { s.ThePerson().ProgressPhase(phase, blocks); }

void ProgressMark(Session& s, int state, int offset) {
  if (offset < 0 || offset >= kImageBytes || state < kBlockNotTransferred || state > kBlockFailed) return;
  const int block = offset / kBlockSize;
  // Opening sets -1, so even state 0 registers once; a later read (1) cannot lower a verified
  // block (3).
  if (state <= s.BlockState[block]) return;
  s.BlockState[block] = static_cast<std::int16_t>(state);
  s.ThePerson().ProgressBlock(block, state);
}

bool ProgressIsOpen(const Session& s) { return s.ProgressViewOpen; }

void ProgressClose(Session& s) {
  // A second close does nothing.
  if (!s.ProgressViewOpen) return;
  s.ProgressViewOpen = false;
  s.ThePerson().ProgressClose();
}

}  // namespace zlink
