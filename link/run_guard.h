// The clean-up every run owes, whichever way it ends: the transfer mask cleared and the progress
// view closed. An operation holds one for its length instead of clearing and closing on each exit.
#pragma once
#include "image/pager_image.h"
#include "link/block_map.h"
#include "link/run_reporter.h"

namespace zlink {

class RunGuard {
 public:
  RunGuard() = default;
  ~RunGuard() {
    Reporter().ShowProgress();
    image::ClearTransferMask();
    ProgressClose();
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
};

}  // namespace zlink
