#include "host/disk_faults.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// The innermost scope of this thread.
thread_local FaultHandlerScope* innermost = nullptr;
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

// The crash-test hooks, as the environment set them when the first call was counted.
struct CallCounter {
  long killAt = 0;  // 0: never
  int logFd = -1;
  long calls = 0;
  bool noHardLinks = false;
  CallCounter() {
    if (const char* n = std::getenv("ZEL830_TEST_KILL_AT")) killAt = std::strtol(n, nullptr, 10);
    if (const char* no = std::getenv("ZEL830_TEST_NO_HARD_LINKS")) noHardLinks = std::string(no) == "1";
    if (const char* path = std::getenv("ZEL830_TEST_CALL_LOG"))
      logFd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
};

constexpr const char* kOpNames[] = {"open",   "read",   "write", "sync",   "close",
                                    "rename", "delete", "stat",  "access", "link"};
static_assert(sizeof(kOpNames) / sizeof(kOpNames[0]) == static_cast<int>(FileOp::kLink) + 1);

}  // namespace

const char* FileOpName(FileOp op) { return kOpNames[static_cast<int>(op)]; }

int CountFileCall(FileOp op, const std::string& place) {
  static CallCounter counter;
  if (counter.killAt <= 0 && counter.logFd < 0) return counter.noHardLinks && op == FileOp::kLink ? EPERM : 0;
  const int saved = errno;
  ++counter.calls;
  if (counter.logFd >= 0) {
    const std::string line = std::to_string(counter.calls) + " " + FileOpName(op) + " " + place + "\n";
    // The log is for the test that reads it; a short write only makes the log shorter.
    if (::write(counter.logFd, line.data(), line.size()) < 0) {
    }
  }
  if (counter.calls == counter.killAt) ::kill(::getpid(), SIGKILL);
  errno = saved;
  return counter.noHardLinks && op == FileOp::kLink ? EPERM : 0;
}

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
    case FileOp::kLink:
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

FaultHandlerScope::FaultHandlerScope(FaultHandler handler) : handler_(std::move(handler)), outer_(innermost) {
  innermost = this;
}

FaultHandlerScope::~FaultHandlerScope() { innermost = outer_; }

bool FaultHandlerInstalled() { return innermost != nullptr && static_cast<bool>(innermost->Handler()); }

FaultAnswer AnswerFault(const DiskFault& fault) {
  return FaultHandlerInstalled() ? innermost->Handler()(fault) : FaultAnswer::kAbort;
}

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
                const std::function<long()>& call, Faults faults) {
  for (;;) {
    int madeError = CountFileCall(op, place);
    if (madeError == 0) madeError = TakeInjected(op, place);
    long result;
    if (madeError != 0) {
      errno = madeError;
      result = -1;
    } else {
      result = call();
    }
    if (result >= 0) return result;
    const int error = errno;
    if (error == EINTR) continue;
    const int code = faults == Faults::kAsk ? ClassifyFault(error, writing, printerPipe) : -1;
    if (code < 0) {
      errno = error;
      return result;
    }
    const DiskFault fault{code, error, op, place};
    const FaultAnswer answer = AnswerFault(fault);
    if (answer == FaultAnswer::kRetry) continue;
    errno = ENOENT;
    return -1;
  }
}

void ResetDiskFaultState() { injected.clear(); }

}  // namespace host
