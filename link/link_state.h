// The programming link's program-wide state in one reset.
#pragma once

namespace zlink {

// Start-up values of the serial driver and the block map (a line plugged in by a test stays).
void ResetLinkState();

}  // namespace zlink
