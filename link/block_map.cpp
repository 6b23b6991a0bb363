/*
 * Keeps the highest state each 16-byte block has reached and passes each rise on to the reporter,
 * which does the showing. Opening a view resets the table, so marks of an earlier run cannot hold
 * back new ones.
 */
#include "link/block_map.h"

#include "link/adaptor_protocol.h"

namespace zlink {

std::int16_t BlockState[512];
static_assert(sizeof BlockState / sizeof BlockState[0] == kBlockCount);

namespace {

void ClearBlockStates() {
  for (std::int16_t& s : BlockState) s = -1;
}

}  // namespace

void ProgressOpen(RunPhase phase) {
  Reporter().ProgressClose();  // one view at a time
  Reporter().ProgressOpen(phase);
  ClearBlockStates();
}

void ProgressPhase(RunPhase phase, int blocks) { Reporter().ProgressPhase(phase, blocks); }

void ProgressMark(int state, int offset) {
  if (offset < 0 || offset >= kImageBytes || state < kBlockNotTransferred || state > kBlockFailed) return;
  const int block = offset / kBlockSize;
  // States only rise: offset 40 is block 2, and a kBlockRead after its kBlockWritten is dropped.
  if (state <= BlockState[block]) return;
  BlockState[block] = static_cast<std::int16_t>(state);
  Reporter().ProgressBlock(block, state);
}

bool ProgressIsOpen() { return Reporter().ProgressIsOpen(); }

void ProgressClose() { Reporter().ProgressClose(); }

void ResetBlockMapState() { ClearBlockStates(); }

}  // namespace zlink
