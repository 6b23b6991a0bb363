#include "link/serial_driver.h"

#include <cstdlib>
#include <memory>

#include "host/clock.h"
#include "link/link_trace.h"
#include "link/port_failure.h"

namespace zlink {

int LinkLive = 0;

namespace {

// The termios device, made when first needed.
std::unique_ptr<host::TermiosLine> g_device;
// A line plugged in by a test, used instead of the device.
host::SerialLine* g_plugged = nullptr;
// The line of the port opened last (nullptr before the first successful open).
host::SerialLine* g_line = nullptr;
bool g_ever_opened = false;
host::OpenStatus g_last_status = host::OpenStatus::kOpened;
int g_last_error = 0;
std::string g_last_path;
int g_last_index = -1;
// A byte SerialWaitStatus saw arrive and SerialGetByte has not taken yet (-1 none).
int g_pending = -1;
// When LinkIdlePoll last heard the adaptor, -1 while LinkLive is clear.
std::int64_t g_heard_ms = -1;

// The transmitter as the wire sees it. A USB adaptor takes written bytes at once and may report
// them drained while its own buffer still sends them, so the driver keeps its own account: the
// characters written since the line was last known to be silent, and when that was.
std::int64_t g_idle_since_us = 0;
std::int64_t g_chars_since_idle = 0;
std::int64_t g_wire_free_us = 0;  // when the last character written has left the wire

void NoteCharacterWritten(std::int64_t now_us) {
  if (now_us >= g_wire_free_us) {
    g_idle_since_us = now_us;
    g_chars_since_idle = 0;
  }
  ++g_chars_since_idle;
  g_wire_free_us = g_idle_since_us + host::WireTimeUs(g_chars_since_idle);
}

void ForgetWire() {
  g_idle_since_us = 0;
  g_chars_since_idle = 0;
  g_wire_free_us = 0;
}

// The open device went away (a USB adaptor pulled out): it is let go at once, so that the
// adaptor plugged in again gets its old name, and the run is told by PortGone.
bool g_gone = false;

host::SerialLine& LineToOpen() {
  if (g_plugged != nullptr) return *g_plugged;
  if (!g_device) g_device = std::make_unique<host::TermiosLine>();
  return *g_device;
}

bool LineUp() { return g_line != nullptr && g_line->IsOpen(); }

// After every operation on the line: a device that went away is closed and remembered.
bool CheckGone() {
  if (!g_line->Gone()) return false;
  g_gone = true;
  g_pending = -1;
  if (LinkTraceOn) TraceEvent('!', (g_last_path + ": " + kDeviceGoneReason).c_str());
  g_line->Close();
  return true;
}

// One byte from the open line, traced; a wait that ends empty is a time-out.
int ReadLineByte(int timeoutMs) {
  const int byte = g_line->ReadByte(timeoutMs);
  if (byte < 0 && CheckGone()) return -1;
  if (byte >= 0) {
    TraceReceived(static_cast<std::uint8_t>(byte));
  } else if (timeoutMs > 0 && LinkTraceOn) {
    TraceEvent('!', ("time-out after " + std::to_string(timeoutMs) + " ms").c_str());
  }
  return byte;
}

constexpr const char* kComPortVariables[] = {"ZEL830_COM1", "ZEL830_COM2", "ZEL830_COM3", "ZEL830_COM4"};

// The rest of a time-out, so that a missing port is as slow as a silent one and never a spin.
int WaitForNothing(int ms) {
  host::TheClock().SleepMs(ms);
  return 0;
}

}  // namespace

const char* ComPortVariable(int index) { return index < 0 || index > 3 ? "" : kComPortVariables[index]; }

std::string ComPortPath(int index) {
  if (index < 0 || index > 3) return {};
  if (const char* path = std::getenv(ComPortVariable(index))) return path;
  return std::string("/dev/ttyS") + static_cast<char>('0' + index);
}

int SerialOpen(int index, int baud, int lineControl) {
  LinkLive = 0;
  g_gone = false;
  g_heard_ms = -1;
  g_pending = -1;
  ForgetWire();
  const std::string path = ComPortPath(index);
  g_last_path = path;
  g_last_index = index;
  g_last_error = 0;
  if (path.empty()) {
    g_last_status = host::OpenStatus::kMissing;
    return 0;
  }
  if (baud != kLinkBaud || (lineControl & ~kLcrBreak) != kLcr8N2) {
    g_last_status = host::OpenStatus::kFailed;
    return 0;
  }
  // One port at a time: the one opened before is let go, so it is free for other programs.
  if (g_line != nullptr) {
    if (g_line->IsOpen()) TraceEvent('*', "close");
    g_line->Close();
  }
  host::SerialLine& line = LineToOpen();
  g_last_status = line.Open(path);
  g_last_error = line.OpenError();
  if (LinkTraceOn) TraceEvent('*', ("open COM" + std::to_string(index + 1) + " " + PortFailureReason()).c_str());
  if (g_last_status != host::OpenStatus::kOpened) {
    line.Close();
    return 0;
  }
  line.SetDtr(true);  // a pseudo-terminal has no modem lines: not a failure
  if (line.SetBreak((lineControl & kLcrBreak) != 0) == host::kBreakRefused) {
    // No frame could be told apart by the adaptor: better refused once than sent for nothing.
    g_last_status = host::OpenStatus::kNoBreak;
    if (LinkTraceOn) TraceEvent('!', PortFailureReason().c_str());
    line.Close();
    return 0;
  }
  g_line = &line;
  g_ever_opened = true;
  line.FlushInput();
  return 1;
}

host::OpenStatus LastOpenStatus() { return g_last_status; }
int LastOpenError() { return g_last_error; }
const std::string& LastOpenPath() { return g_last_path; }
int LastOpenIndex() { return g_last_index; }
bool PortEverOpened() { return g_ever_opened; }
bool PortOpen() { return LineUp(); }
bool PortGone() { return g_gone; }

int SerialWaitStatus(int bits) {
  // A port that went away fails at once; one never opened is as slow as a silent adaptor.
  if (!LineUp()) return (bits & kStatusDataReady) && !g_gone ? WaitForNothing(kByteTimeoutMs) : 0;
  if (bits & (kStatusHoldingEmpty | kStatusTransmitterEmpty)) {
    // Writes are queued in the kernel, so the holding register is always free; an empty
    // transmitter is what a drain waits for.
    if ((bits & kStatusHoldingEmpty) != 0 || g_line->Drain() > 0) return 1;
    if (CheckGone()) return 0;
  }
  if (bits & kStatusDataReady) {
    if (g_pending < 0) g_pending = ReadLineByte(kByteTimeoutMs);
    return g_pending >= 0 ? 1 : 0;
  }
  return 0;
}

int SerialPutByte(std::uint8_t byte) {
  if (!LineUp()) return 0;
  // The character starts when it is handed over or when the one before it has gone, if later.
  const std::int64_t now = host::TheClock().NowUs();
  if (g_line->WriteByte(byte) <= 0) {
    if (!CheckGone()) TraceEvent('!', "a byte was not taken by the port within 200 ms");
    return 0;
  }
  NoteCharacterWritten(now);
  TraceSent(byte);
  return 1;
}

int SerialGetByte() {
  if (!LineUp()) return g_gone ? -1 : WaitForNothing(kByteTimeoutMs) - 1;
  if (g_pending >= 0) {
    const int byte = g_pending;
    g_pending = -1;
    return byte;
  }
  return ReadLineByte(kByteTimeoutMs);
}

void SerialFlush() {
  g_pending = -1;
  if (LineUp()) g_line->FlushInput();
}

void BreakOn() {
  if (!LineUp()) return;
  // Both the drain and the wire time: a drain that returns early must not let the break cut the
  // last character of a frame.
  g_line->Drain();
  if (CheckGone()) return;
  host::TheClock().SleepUntilUs(g_wire_free_us);
  g_line->SetBreak(true);
  if (CheckGone()) return;
  TraceEvent('=', "break on");
}

std::int64_t WireFreeUs() { return g_wire_free_us; }

void BreakOff() {
  if (!LineUp()) return;
  TraceEvent('=', "break off");
  g_line->SetBreak(false);
  CheckGone();
}

void SerialClose() {
  if (!g_ever_opened || g_line == nullptr) return;
  if (g_line->IsOpen()) TraceEvent('*', "close");
  g_line->SetDtr(false);
  g_line->Close();
  g_pending = -1;
}

void LinkIdlePoll() {
  if (!LinkLive) {
    g_heard_ms = -1;
    return;
  }
  const std::int64_t now = host::TheClock().NowMs();
  if (g_heard_ms < 0) g_heard_ms = now;
  if (LineUp()) {
    // Take what has come; the key reader sleeps between calls, so nothing here waits.
    bool heard = false;
    for (int i = 0; i < 4096; ++i) {
      if (g_pending >= 0) {
        g_pending = -1;
        heard = true;
        continue;
      }
      if (ReadLineByte(0) < 0) break;
      heard = true;
    }
    if (heard) g_heard_ms = now;
  }
  if (now - g_heard_ms >= kByteTimeoutMs) {
    LinkLive = 0;
    g_heard_ms = -1;
  }
}

void DelayMs(int ms) {
  if (ms <= 0) return;
  host::TheClock().SleepMs(ms > kMaxDelayMs ? kMaxDelayMs : ms);
}

void UseLine(host::SerialLine* line) {
  if (g_line != nullptr) g_line->Close();
  g_line = nullptr;
  g_pending = -1;
  g_plugged = line;
}

void ResetSerialState() {
  if (g_line != nullptr) g_line->Close();
  g_line = nullptr;
  g_ever_opened = false;
  g_last_status = host::OpenStatus::kOpened;
  g_last_error = 0;
  g_last_path.clear();
  g_last_index = -1;
  g_pending = -1;
  g_heard_ms = -1;
  g_gone = false;
  ForgetWire();
  LinkLive = 0;
}

}  // namespace zlink
