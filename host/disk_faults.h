// Faults of disks and devices that DOS would have raised as critical errors. Every file and printer
// call of the program goes through file_io.h, which classifies a failure here: an ordinary failure
// (no such file, no permission, ...) is returned as it is; a critical one is given to the fault
// handler, which answers Abort (the call fails with ENOENT, the "file not found" of DOS) or Retry
// (the call is made again). The front end holds the handler for its thread; this layer only names faults.
//
// Critical errno values and the fault each becomes:
//   EROFS, on a call that writes       Write Protect (0)   (asking whether a file may be written
//                                                          gets its answer, as from DOS)
//   ENXIO, ENODEV, ENOMEDIUM           Not Ready (2)       a device or medium that is not there
//   ETIMEDOUT                          Not Ready (2)       a printer that takes no data in time
//   EMEDIUMTYPE                        Media (7)           a medium of the wrong kind
//   EIO                                Read Fault (11) on a read, Write Fault (10) on a write
//   ENOSPC, EDQUOT                     Write Fault (10)    disk or quota full
//   EPIPE, on a printer pipe only      Write Fault (10)    the printer command went away
//   ESTALE, EREMOTEIO, EUCLEAN,
//   ENOLINK, ECOMM                     General (12)        remote or damaged file systems
// Everything else (ENOENT, EACCES, EPERM, EEXIST, EISDIR, ENOTDIR, ENAMETOOLONG, EFBIG, EMFILE,
// EBUSY, EXDEV, EINVAL, ...) is not critical. EINTR is never a fault: the call is simply repeated.
#pragma once
#include <functional>
#include <string>

namespace host {

// Fault codes, as DOS numbered them (names in DiskFaultName).
inline constexpr int kFaultWriteProtect = 0;
inline constexpr int kFaultNotReady = 2;
inline constexpr int kFaultMedia = 7;
inline constexpr int kFaultOutOfPaper = 9;
inline constexpr int kFaultWriteFault = 10;
inline constexpr int kFaultReadFault = 11;
inline constexpr int kFaultGeneral = 12;

// "Write Protect", "Unit", ... "General"; codes above 12 (and below 0) are "General".
const char* DiskFaultName(int code);

enum class FileOp { kOpen, kRead, kWrite, kSync, kClose, kRename, kDelete, kStat, kAccess, kLink };

// Whether a call changes the disk or device; decides between Read Fault and Write Fault for EIO.
bool OpWrites(FileOp op);

// The fault code for a failed call, -1 when the failure is not critical. writing: the call changes
// the disk or device (an open for writing counts); printerPipe: the call is on a pipe to the printer.
int ClassifyFault(int error, bool writing, bool printerPipe);

struct DiskFault {
  int code = kFaultGeneral;  // fault code as above
  int error = 0;             // the errno value the call failed with
  FileOp op = FileOp::kOpen;
  std::string place;         // the file's path, or the printer's name
};

enum class FaultAnswer { kAbort, kRetry };

// What a call does with a critical failure: kAsk gives it to the fault handler (the program's
// Abort or Retry); kReport returns it as it is, with its errno, like any other failure (a command
// that tells the reason and ends). Injected faults and the crash tests' counting apply to both.
enum class Faults { kAsk, kReport };

// The routine a critical fault is given to: the one of the innermost FaultHandlerScope of the
// thread that met it (each thread works for one session, the person it talks to answers). With
// none every fault is answered Abort.
using FaultHandler = std::function<FaultAnswer(const DiskFault&)>;
class FaultHandlerScope {
 public:
  explicit FaultHandlerScope(FaultHandler handler);
  ~FaultHandlerScope();
  FaultHandlerScope(const FaultHandlerScope&) = delete;
  FaultHandlerScope& operator=(const FaultHandlerScope&) = delete;
  const FaultHandler& Handler() const { return handler_; }

 private:
  FaultHandler handler_;
  FaultHandlerScope* outer_;
};
bool FaultHandlerInstalled();
// The answer of the thread's handler (Abort without one).
FaultAnswer AnswerFault(const DiskFault& fault);

// Faults made on purpose, for tests: the next `times` calls of op on place fail with error before
// the real call is made (an empty place matches every place). A negative times never runs out.
// The failure is classified like a real one, so an injected ENOENT is an ordinary failure.
struct InjectedFault {
  FileOp op = FileOp::kWrite;
  std::string place;
  int error = 0;
  int times = 1;
};
void InjectFault(const InjectedFault& fault);
void ClearInjectedFaults();
// Injected failures not yet used.
int InjectedFaultsLeft();

// Runs one call under these rules: call returns a value below 0 with errno set on failure. EINTR
// repeats it; an injected fault fails it first; a critical failure goes to the handler (Retry makes
// the call again, Abort returns -1 with errno ENOENT); an ordinary failure returns as it is. With
// Faults::kReport a critical failure returns as it is too.
long RunGuarded(FileOp op, const std::string& place, bool writing, bool printerPipe,
                const std::function<long()>& call, Faults faults = Faults::kAsk);

// Crash tests: every file call made through RunGuarded (and each directory sync) is counted here
// before it is made. Environment variables meant for tests only, read at the first call:
//   ZEL830_TEST_KILL_AT=N          the process ends with SIGKILL just before its Nth call (from 1);
//   ZEL830_TEST_CALL_LOG=path      a line "N op place" is appended to path for each call;
//   ZEL830_TEST_NO_HARD_LINKS=1    every link fails with EPERM, as on a file system without them.
// Returns the errno the call is to fail with (0: none). Without them nothing is counted or written.
int CountFileCall(FileOp op, const std::string& place);
// The short name of an operation in the call log: "open", "read", ... "link".
const char* FileOpName(FileOp op);

// Start-up values: no injected faults. The handler stays installed.
void ResetDiskFaultState();

}  // namespace host
