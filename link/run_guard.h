// The clean-up every run owes, whichever way it ends: the transfer mask cleared and the progress
// view closed. An operation holds one for its length instead of clearing and closing on each exit.
#pragma once
#include "image/pager_image.h"
#include "link/block_map.h"
#include "link/person_terms.h"

namespace zlink {

class RunGuard {
 public:
  explicit RunGuard(Session& session) : s(session) {}
  ~RunGuard() {
    s.ThePerson().ShowProgress();
    image::ClearTransferMask(s);
    ProgressClose(s);
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  Session& s;
};

}  // namespace zlink
