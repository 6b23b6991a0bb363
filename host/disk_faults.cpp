/*
 * Makes one call at a time and decides what its failure means. RunGuarded first looks for an
 * injected failure, otherwise makes the real call, then sorts the errno through ClassifyFault and
 * asks the handler about the critical ones. The handler and the list of injected failures are
 * globals shared by all callers.
 */
#include "host/disk_faults.h"

#include <cerrno>
#include <utility>
#include <vector>

namespace host {
namespace {

constexpr const char* kFaultNames[] = {
    "Write Protect",  // 0
    "Unit",           // 1
    "Not Ready",      // 2
    "Command",        // 3
    "Data",           // 4
    "Structure",      // 5
    "Seek",           // 6
    "Media",          // 7
    "Sector",         // 8
    "Out of Paper",   // 9
    "Write Fault",    // 10
    "Read Fault",     // 11
    "General",        // 12
};
// Ties the table to the codes: 13 names for codes 0 to 12, so DiskFaultName cannot index past the
// end.
static_assert(sizeof(kFaultNames) / sizeof(kFaultNames[0]) == kFaultGeneral + 1);

FaultHandler handler;
std::vector<InjectedFault> injected;

// Takes one injected failure for the call, 0 when none applies.
int TakeInjected(FileOp op, const std::string& place) {
  for (auto it = injected.begin(); it != injected.end(); ++it) {
    // A place that is given must match exactly, and the oldest matching entry is used first.
    if (it->op != op || (!it->place.empty() && it->place != place)) continue;
    const int error = it->error;
    // The error was copied above because erase ends the entry's life. With times 2 the first call
    // leaves 1 and the second removes the entry; a negative count is not touched.
    if (it->times > 0 && --it->times == 0) injected.erase(it);
    return error;
  }
  return 0;
}

}  // namespace

const char* DiskFaultName(int code) {
  if (code < 0 || code > kFaultGeneral) code = kFaultGeneral;
  return kFaultNames[code];
}

bool OpWrites(FileOp op) {
  switch (op) {
    case FileOp::kOpen:
    case FileOp::kRead:
    case FileOp::kStat:
    case FileOp::kAccess:
      return false;
    case FileOp::kWrite:
    case FileOp::kSync:
    case FileOp::kClose:
    case FileOp::kRename:
    case FileOp::kDelete:
      return true;
  }
  return true;
}

int ClassifyFault(int error, bool writing, bool printerPipe) {
  switch (error) {
    case EROFS:
      // AccessFile passes writing as false even for W_OK, so a read-only medium comes back to it
      // as plain EROFS.
      return writing ? kFaultWriteProtect : -1;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ETIMEDOUT:
      return kFaultNotReady;
    case EMEDIUMTYPE:
      return kFaultMedia;
    case EIO:
      return writing ? kFaultWriteFault : kFaultReadFault;
    case ENOSPC:
    case EDQUOT:
      return kFaultWriteFault;
    case EPIPE:
      return printerPipe ? kFaultWriteFault : -1;
    case ESTALE:
    case EREMOTEIO:
    case EUCLEAN:
    case ENOLINK:
    case ECOMM:
      return kFaultGeneral;
    default:
      return -1;
  }
}

void SetFaultHandler(FaultHandler h) { handler = std::move(h); }
bool FaultHandlerInstalled() { return static_cast<bool>(handler); }

void InjectFault(const InjectedFault& fault) {
  // TakeInjected removes an entry only when its count falls from 1 to 0, so an entry stored with 0
  // would fail calls for ever.
  if (fault.times != 0) injected.push_back(fault);
}
void ClearInjectedFaults() { injected.clear(); }

int InjectedFaultsLeft() {
  int left = 0;
  // An entry that never runs out counts as one: entries with times 3 and -1 give 4.
  for (const InjectedFault& f : injected) left += f.times < 0 ? 1 : f.times;
  return left;
}

long RunGuarded(FileOp op, const std::string& place, bool writing, bool printerPipe,
                const std::function<long()>& call) {
  for (;;) {
    long result;
    if (const int error = TakeInjected(op, place); error != 0) {
      errno = error;
      result = -1;
    } else {
      result = call();
    }
    if (result >= 0) return result;
    const int error = errno;
    if (error == EINTR) continue;
    const int code = ClassifyFault(error, writing, printerPipe);
    if (code < 0) {
      errno = error;
      return result;
    }
    const DiskFault fault{code, error, op, place};
    const FaultAnswer answer = handler ? handler(fault) : FaultAnswer::kAbort;
    if (answer == FaultAnswer::kRetry) continue;
    // The caller sees only ENOENT; the true errno went to the handler in the fault.
    errno = ENOENT;
    return -1;
  }
}

void ResetDiskFaultState() { injected.clear(); }

}  // namespace host
