/*
 * Builds the lines of the link trace and writes them through the session's trace file. Bytes
 * gather in s.Trace until the direction turns or another line is due, and FlushBytes then writes
 * them as one line, so whatever writes a line or changes the operation must flush first.
 * LinkTraceOn gates the hooks, and a failed write clears it.
 */
#include "link/link_trace.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <unistd.h>

#include "host/clock.h"
#include "host/trace_file.h"

namespace zlink {

namespace {

// Microseconds to milliseconds by integer arithmetic: 2650194211 gives "2650194.211".
std::string Stamp(std::int64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64 ".%03d", us / 1000, static_cast<int>(us % 1000));
  return text;
}

void Write(Session& s, std::int64_t us, char kind, const std::string& what) {
  std::string line = Stamp(us);
  line += ' ';
  line += kind;
  line += ' ';
  line += s.Trace.operation;
  line += ' ';
  line += what;
  if (!s.Trace.file.WriteLine(line)) s.LinkTraceOn = false;  // the file is gone or full: tracing ends
}

void FlushBytes(Session& s) {
  // Direction 0 means that nothing is pending.
  if (s.Trace.bytesDirection == 0) return;
  const char direction = s.Trace.bytesDirection;
  s.Trace.bytesDirection = 0;
  Write(s, s.Trace.bytesUs, direction, s.Trace.bytes);
  s.Trace.bytes.clear();
}

void AddByte(Session& s, char direction, std::uint8_t byte) {
  if (s.Trace.bytesDirection != direction) {
    FlushBytes(s);
    s.Trace.bytesDirection = direction;
    // Taken at the first byte only, so the line shows when the frame began, not when it was
    // written.
    s.Trace.bytesUs = host::TheClock().NowUs();
  } else {
    s.Trace.bytes += ' ';
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  s.Trace.bytes += kHex[byte >> 4];
  s.Trace.bytes += kHex[byte & 0x0F];
}

}  // namespace

std::string StartLinkTrace(Session& s, const char* path) {
  if (path == nullptr || *path == '\0') return {};
  StopLinkTrace(s);
  const std::string failure = s.Trace.file.Open(path);
  if (!failure.empty()) return "No link trace: " + failure;
  s.LinkTraceOn = true;
  char header[96];
  std::snprintf(header, sizeof header, "link trace of zel830 %s, process %ld", ZEL830_VERSION,
                static_cast<long>(getpid()));
  Write(s, host::TheClock().NowUs(), '#', header);
  if (!s.LinkTraceOn) return "No link trace: " + s.Trace.file.Failure();  // a full disk, at once
  return {};
}

void StopLinkTrace(Session& s) {
  if (s.LinkTraceOn) FlushBytes(s);
  s.LinkTraceOn = false;
  s.Trace.file.Close();
  // Done even if tracing already ended on a failed write, so leftover bytes cannot slip into the
  // next trace.
  s.Trace.bytesDirection = 0;
  s.Trace.bytes.clear();
}

TracedOperation::TracedOperation(Session& session, const char* name, bool numbered) : s(session) {
  if (!s.LinkTraceOn) return;
  // Pending bytes belong to the previous operation and must go out under its name.
  FlushBytes(s);
  std::string text = name;
  // The count is fetched before the text grows, so the key stays the plain name and all its runs
  // share one counter.
  if (numbered) text += " pager " + std::to_string(++s.Trace.runs[text]);
  s.Trace.operation = "[" + text + "]";
}

TracedOperation::~TracedOperation() {
  if (!s.LinkTraceOn) return;
  FlushBytes(s);
  s.Trace.operation = "[]";
}

void TraceSentSlow(Session& s, std::uint8_t byte) { AddByte(s, '>', byte); }
void TraceReceivedSlow(Session& s, std::uint8_t byte) { AddByte(s, '<', byte); }

void TraceEventSlow(Session& s, char kind, const std::string& text) {
  FlushBytes(s);
  // Tested again because the flush may just have failed and ended the trace.
  if (s.LinkTraceOn) Write(s, host::TheClock().NowUs(), kind, text);
}

void TraceVerifyFailure(Session& s, int offset, int count) {
  if (!s.LinkTraceOn) return;
  char text[64];
  // The range includes its last byte: 16 bytes from 0x0100 read "0100-010F".
  std::snprintf(text, sizeof text, "verify failed at %04X-%04X", offset, offset + count - 1);
  TraceEventSlow(s, '!', text);
}

}  // namespace zlink
