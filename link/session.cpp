/*
 * Sets up a session's block states and verify buffer, and ends its trace.
 */
#include "link/session.h"

#include <algorithm>

#include "link/link_trace.h"

namespace zlink {

Session::Session() : VerifyBuffer(static_cast<std::size_t>(image::kImageSize)) {
  std::fill(std::begin(BlockState), std::end(BlockState), static_cast<std::int16_t>(-1));
}

// Runs before the members are destroyed, so Trace still exists here.
Session::~Session() { StopLinkTrace(*this); }

}  // namespace zlink
