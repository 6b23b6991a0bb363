/*
 * Gathers bytes of one direction into a line and passes finished lines and events to the trace
 * file. Bytes come in through AddByte, and Write puts the current g_operation on each line, so
 * pending bytes must be flushed before that label changes. A failed write clears LinkTraceOn, the
 * flag the inline hooks test, and the trace stays off until StartLinkTrace opens a file again.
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

bool LinkTraceOn = false;

namespace {

host::TraceFile g_file;
std::string g_operation = "[]";
std::map<std::string, int> g_runs;  // runs of each numbered operation
// The line of bytes being gathered: its direction (0 none), time stamp and text.
char g_bytesDirection = 0;
std::int64_t g_bytesUs = 0;
std::string g_bytes;

// 2650194211 microseconds become 2650194.211; the padding keeps 5 microseconds as .005.
std::string Stamp(std::int64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64 ".%03d", us / 1000, static_cast<int>(us % 1000));
  return text;
}

void Write(std::int64_t us, char kind, const std::string& what) {
  std::string line = Stamp(us);
  line += ' ';
  line += kind;
  line += ' ';
  line += g_operation;
  line += ' ';
  line += what;
  if (!g_file.WriteLine(line)) LinkTraceOn = false;  // the file is gone or full: tracing ends
}

void FlushBytes() {
  if (g_bytesDirection == 0) return;
  const char direction = g_bytesDirection;
  g_bytesDirection = 0;
  Write(g_bytesUs, direction, g_bytes);
  g_bytes.clear();
}

void AddByte(char direction, std::uint8_t byte) {
  if (g_bytesDirection != direction) {
    FlushBytes();
    g_bytesDirection = direction;
    g_bytesUs = host::TheClock().NowUs();
  } else {
    // Only a continued line needs a blank; a new one starts from the text FlushBytes emptied.
    g_bytes += ' ';
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  g_bytes += kHex[byte >> 4];
  g_bytes += kHex[byte & 0x0F];
}

}  // namespace

std::string StartLinkTrace() {
  const char* path = std::getenv(kTraceVariable);
  if (path == nullptr || *path == '\0') return {};
  StopLinkTrace();
  const std::string failure = g_file.Open(path);
  if (!failure.empty()) return "No link trace: " + failure;
  LinkTraceOn = true;
  char header[96];
  std::snprintf(header, sizeof header, "link trace of zel830 %s, process %ld", ZEL830_VERSION,
                static_cast<long>(getpid()));
  Write(host::TheClock().NowUs(), '#', header);
  if (!LinkTraceOn) return "No link trace: " + g_file.Failure();  // a full disk, at once
  return {};
}

void StopLinkTrace() {
  // Flushed while the file is still open and the flag still set.
  if (LinkTraceOn) FlushBytes();
  LinkTraceOn = false;
  g_file.Close();
  g_bytesDirection = 0;
  g_bytes.clear();
}

TracedOperation::TracedOperation(const char* name, bool numbered) {
  if (!LinkTraceOn) return;
  // Bytes still pending belong to the operation before, so they go out under its label.
  FlushBytes();
  std::string text = name;
  // The bare name is the key of the count, which starts at 1: Block Program pager 1, then pager 2.
  if (numbered) text += " pager " + std::to_string(++g_runs[text]);
  g_operation = "[" + text + "]";
}

TracedOperation::~TracedOperation() {
  if (!LinkTraceOn) return;
  FlushBytes();
  g_operation = "[]";
}

void TraceSentSlow(std::uint8_t byte) { AddByte('>', byte); }
void TraceReceivedSlow(std::uint8_t byte) { AddByte('<', byte); }

void TraceEventSlow(char kind, const std::string& text) {
  FlushBytes();
  // The flush may itself have failed and ended the trace, so the flag is tested again.
  if (LinkTraceOn) Write(host::TheClock().NowUs(), kind, text);
}

void TraceVerifyFailure(int offset, int count) {
  if (!LinkTraceOn) return;
  char text[64];
  // The end is inclusive: 16 bytes from 0x0040 print as 0040-004F.
  std::snprintf(text, sizeof text, "verify failed at %04X-%04X", offset, offset + count - 1);
  TraceEventSlow('!', text);
}

void ResetLinkTrace() {
  StopLinkTrace();
  g_operation = "[]";
  g_runs.clear();
}

}  // namespace zlink
