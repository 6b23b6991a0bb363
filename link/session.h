// One pager link's session: the image and the file steps' state (files/file_session.h) with the
// link's own: the serial line and what the driver knows of it, the link trace, the block states of
// the progress view and the journal record of the run in progress. Every link operation takes the
// session it works on, so one process can run several links at once, each session on its own
// thread; a session is never shared between threads while an operation runs.
//
// The namespace is zlink, not link: POSIX declares a global function link() in <unistd.h>, which
// a namespace of that name cannot live beside.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_session.h"
#include "host/serial_port.h"
#include "host/trace_file.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "link/person_terms.h"

namespace zlink {

inline constexpr int kBlockStates = 512;

// A port the link is handed: COM(index + 1), on the device path when one is given, else on the
// device that COMn names (ZEL830_COMn, default /dev/ttySn).
struct Port {
  Port(int comIndex = 0) : index(comIndex) {}  // NOLINT: a COM number is a port
  Port(int comIndex, std::string devicePath) : index(comIndex), device(std::move(devicePath)) {}
  int index;           // 0..3 for COM1..COM4
  std::string device;  // empty: COMn's device
};

// What the serial driver keeps of the line (serial_driver.cpp).
struct SerialLineState {
  std::unique_ptr<host::TermiosLine> device;  // the termios device, made when first needed
  host::SerialLine* plugged = nullptr;        // a line plugged in by a test, used instead of the device
  host::SerialLine* line = nullptr;           // the line of the port opened last
  bool everOpened = false;
  host::OpenStatus lastStatus = host::OpenStatus::kOpened;
  int lastError = 0;
  std::string lastPath;
  int lastIndex = -1;
  int pending = -1;         // a byte SerialWaitStatus saw arrive and SerialGetByte has not taken yet
  std::int64_t heardMs = -1;  // when LinkIdlePoll last heard the adaptor, -1 while LinkLive is clear
  // The transmitter as the wire sees it: the characters written since the line was last known to
  // be silent, and when that was.
  std::int64_t idleSinceUs = 0;
  std::int64_t charsSinceIdle = 0;
  std::int64_t wireFreeUs = 0;  // when the last character written has left the wire
  bool gone = false;            // the open device went away during the run
};

// What the link trace keeps (link_trace.cpp).
struct LinkTraceState {
  host::TraceFile file;
  std::string operation = "[]";
  std::map<std::string, int> runs;  // runs of each numbered operation
  // The line of bytes being gathered: its direction (0 none), time stamp and text.
  char bytesDirection = 0;
  std::int64_t bytesUs = 0;
  std::string bytes;
};

// The journal record of the run in progress (programming_journal.cpp).
struct OpenJournalRun {
  JournalRecord record;
  bool read = false;       // the pager's contents are in `pager`
  bool sent = false;       // something went to the pager (a write or a wipe)
  bool started = false;    // the start record was written (its identifier is the record's)
  std::string startError;  // why the start record could not be written, told with the outcome
  std::vector<std::uint8_t> pager;  // the pager as read
};

struct Session : files::FileSession {
  Session();
  // The trace written out and closed; the line closes with its device.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Non-zero while the adaptor may still send bytes nobody asked for; LinkIdlePoll drains them.
  int LinkLive = 0;
  // True while a trace is being written.
  bool LinkTraceOn = false;
  // The state each block of the progress view has reached (-1 before the view's first mark).
  std::int16_t BlockState[kBlockStates];
  // Whether the progress view is open (one at a time).
  bool ProgressViewOpen = false;

  SerialLineState Serial;
  LinkTraceState Trace;
  // Where the runs' records go: found from the environment when the session is made; a front end
  // may put it elsewhere or turn it off (a dry run).
  JournalLocation Journal = FindJournal();
  std::unique_ptr<OpenJournalRun> JournalRunInProgress;
  bool JournalFailureTold = false;  // a journal that cannot be written is told once a session
  // The identifier of the record the last programming run left, empty when it left none.
  std::string JournalLastId;

  // Where a program run reads its blocks back to verify them.
  std::vector<std::uint8_t> VerifyBuffer;
};

}  // namespace zlink
