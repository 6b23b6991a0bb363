// The progress of a run over the 8 KB image, one state per 16-byte block, each showing how far its
// transfer came. The states are kept here; the session's person shows them (the screen as the
// block map window).
#pragma once
#include <cstdint>

#include "link/session.h"

namespace zlink {

// Block states, in the order a block can rise through them.
inline constexpr int kBlockNotTransferred = 0;
inline constexpr int kBlockRead = 1;
inline constexpr int kBlockWritten = 2;
inline constexpr int kBlockVerified = 3;
inline constexpr int kBlockFailed = 4;

// The session's BlockState: one entry per 16-byte block; -1 whenever a progress view has been opened.

// Opens the progress view at the phase (one view at a time).
void ProgressOpen(Session& s, RunPhase phase);
// A phase of the open view begins, with the number of blocks it will transfer.
void ProgressPhase(Session& s, RunPhase phase, int blocks);
// Records state for the block holding offset, unless the block already has that state or a
// higher one; the person is told of each rise.
void ProgressMark(Session& s, int state, int offset);
// Whether a progress view is open.
bool ProgressIsOpen(const Session& s);
// Closes the progress view (if open).
void ProgressClose(Session& s);

}  // namespace zlink
