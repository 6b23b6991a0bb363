// The link trace for support cases: with ZEL830_TRACE=FILE, one line appended to FILE per frame
// sent and per reply received, and one per time-out, break change and port open or close:
//
//   <ms> <dir> [<operation>] <what>
//   2650194.211 > [program Full ZEL] 53 05 71 80 00 0F
//   2650194.406 < [program Full ZEL] 53 11 7B 00 ...
//   2650240.112 = [program Full ZEL] break on
//   2650400.517 ! [program Full ZEL] time-out after 200 ms
//
// <ms> is the monotonic clock in milliseconds with three decimals, <dir> ">" to the adaptor, "<"
// from it, "=" a line state, "!" a time-out or failure, "*" the port; <operation> is the menu item
// that caused the traffic, empty between operations.
// Bytes are two hex digits each, separated by blanks. A line of bytes is stamped with the time of
// its first byte and written when the direction changes or any other line comes.
//
// Off (the default) each hook costs one test of a flag. The trace never stops the program: a file
// that cannot be opened is reported once by the caller of StartLinkTrace, a file that cannot be
// written later ends the trace.
#pragma once
#include <cstdint>
#include <string>

#include "link/session.h"

namespace zlink {

inline constexpr const char* kTraceVariable = "ZEL830_TRACE";

// The session's LinkTraceOn is true while its trace is being written.

// Opens the trace file at path (the front end's ZEL830_TRACE; nothing happens when it is null or
// empty). "" when the trace runs or is off; otherwise the text that tells the user why there is no
// trace.
std::string StartLinkTrace(Session& s, const char* path);
// Writes what is pending and closes the trace.
void StopLinkTrace(Session& s);

// The operation the following lines belong to, while the object lives. A numbered operation
// counts its runs in the program's run ("Block Program pager 3").
class TracedOperation {
 public:
  TracedOperation(Session& s, const char* name, bool numbered = false);
  ~TracedOperation();
  TracedOperation(const TracedOperation&) = delete;
  TracedOperation& operator=(const TracedOperation&) = delete;

 private:
  Session& s;
};

void TraceSentSlow(Session& s, std::uint8_t byte);
void TraceReceivedSlow(Session& s, std::uint8_t byte);
void TraceEventSlow(Session& s, char kind, const std::string& text);

inline void TraceSent(Session& s, std::uint8_t byte) {
  if (s.LinkTraceOn) TraceSentSlow(s, byte);
}
inline void TraceReceived(Session& s, std::uint8_t byte) {
  if (s.LinkTraceOn) TraceReceivedSlow(s, byte);
}
// A line state ('='), a time-out or failure ('!') or a port event ('*').
inline void TraceEvent(Session& s, char kind, const char* text) {
  if (s.LinkTraceOn) TraceEventSlow(s, kind, text);
}

// The read-back of count bytes from offset did not match what was written.
void TraceVerifyFailure(Session& s, int offset, int count);

}  // namespace zlink
