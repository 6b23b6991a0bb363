#include "link/serial_driver.h"

#include <cstdlib>
#include <memory>

#include "host/clock.h"
#include "link/link_trace.h"
#include "link/port_failure.h"

namespace zlink {

namespace {

void NoteCharacterWritten(Session& s, std::int64_t now_us) {
  if (now_us >= s.Serial.wireFreeUs) {
    s.Serial.idleSinceUs = now_us;
    s.Serial.charsSinceIdle = 0;
  }
  ++s.Serial.charsSinceIdle;
  s.Serial.wireFreeUs = s.Serial.idleSinceUs + host::WireTimeUs(s.Serial.charsSinceIdle);
}

void ForgetWire(Session& s) {
  s.Serial.idleSinceUs = 0;
  s.Serial.charsSinceIdle = 0;
  s.Serial.wireFreeUs = 0;
}


host::SerialLine& LineToOpen(Session& s) {
  if (s.Serial.plugged != nullptr) return *s.Serial.plugged;
  if (!s.Serial.device) s.Serial.device = std::make_unique<host::TermiosLine>();
  return *s.Serial.device;
}

bool LineUp(const Session& s) { return s.Serial.line != nullptr && s.Serial.line->IsOpen(); }

// After every operation on the line: a device that went away is closed and remembered.
bool CheckGone(Session& s) {
  if (!s.Serial.line->Gone()) return false;
  s.Serial.gone = true;
  s.Serial.pending = -1;
  if (s.LinkTraceOn) TraceEvent(s, '!', (s.Serial.lastPath + ": " + kDeviceGoneReason).c_str());
  s.Serial.line->Close();
  return true;
}

// One byte from the open line, traced; a wait that ends empty is a time-out.
int ReadLineByte(Session& s, int timeoutMs) {
  const int byte = s.Serial.line->ReadByte(timeoutMs);
  if (byte < 0 && CheckGone(s)) return -1;
  if (byte >= 0) {
    TraceReceived(s, static_cast<std::uint8_t>(byte));
  } else if (timeoutMs > 0 && s.LinkTraceOn) {
    TraceEvent(s, '!', ("time-out after " + std::to_string(timeoutMs) + " ms").c_str());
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

std::string PortPath(const Port& port) { return port.device.empty() ? ComPortPath(port.index) : port.device; }

int SerialOpen(Session& s, const Port& port, int baud, int lineControl) {
  const int index = port.index;
  s.LinkLive = 0;
  s.Serial.gone = false;
  s.Serial.heardMs = -1;
  s.Serial.pending = -1;
  ForgetWire(s);
  const std::string path = index < 0 || index > 3 ? std::string() : PortPath(port);
  s.Serial.lastPath = path;
  s.Serial.lastIndex = index;
  s.Serial.lastError = 0;
  if (path.empty()) {
    s.Serial.lastStatus = host::OpenStatus::kMissing;
    return 0;
  }
  if (baud != kLinkBaud || (lineControl & ~kLcrBreak) != kLcr8N2) {
    s.Serial.lastStatus = host::OpenStatus::kFailed;
    return 0;
  }
  // One port at a time: the one opened before is let go, so it is free for other programs.
  if (s.Serial.line != nullptr) {
    if (s.Serial.line->IsOpen()) TraceEvent(s, '*', "close");
    s.Serial.line->Close();
  }
  host::SerialLine& line = LineToOpen(s);
  s.Serial.lastStatus = line.Open(path);
  s.Serial.lastError = line.OpenError();
  if (s.LinkTraceOn) TraceEvent(s, '*', ("open COM" + std::to_string(index + 1) + " " + PortFailureReason(s)).c_str());
  if (s.Serial.lastStatus != host::OpenStatus::kOpened) {
    line.Close();
    return 0;
  }
  line.SetDtr(true);  // a pseudo-terminal has no modem lines: not a failure
  if (line.SetBreak((lineControl & kLcrBreak) != 0) == host::kBreakRefused) {
    // No frame could be told apart by the adaptor: better refused once than sent for nothing.
    s.Serial.lastStatus = host::OpenStatus::kNoBreak;
    if (s.LinkTraceOn) TraceEvent(s, '!', PortFailureReason(s).c_str());
    line.Close();
    return 0;
  }
  s.Serial.line = &line;
  s.Serial.everOpened = true;
  line.FlushInput();
  return 1;
}

host::OpenStatus LastOpenStatus(const Session& s) { return s.Serial.lastStatus; }
int LastOpenError(const Session& s) { return s.Serial.lastError; }
const std::string& LastOpenPath(const Session& s) { return s.Serial.lastPath; }
int LastOpenIndex(const Session& s) { return s.Serial.lastIndex; }
bool PortEverOpened(const Session& s) { return s.Serial.everOpened; }
bool PortOpen(const Session& s) { return LineUp(s); }
bool PortGone(const Session& s) { return s.Serial.gone; }

int SerialWaitStatus(Session& s, int bits) {
  // A port that went away fails at once; one never opened is as slow as a silent adaptor.
  if (!LineUp(s)) return (bits & kStatusDataReady) && !s.Serial.gone ? WaitForNothing(kByteTimeoutMs) : 0;
  if (bits & (kStatusHoldingEmpty | kStatusTransmitterEmpty)) {
    // Writes are queued in the kernel, so the holding register is always free; an empty
    // transmitter is what a drain waits for.
    if ((bits & kStatusHoldingEmpty) != 0 || s.Serial.line->Drain() > 0) return 1;
    if (CheckGone(s)) return 0;
  }
  if (bits & kStatusDataReady) {
    if (s.Serial.pending < 0) s.Serial.pending = ReadLineByte(s, kByteTimeoutMs);
    return s.Serial.pending >= 0 ? 1 : 0;
  }
  return 0;
}

int SerialPutByte(Session& s, std::uint8_t byte) {
  if (!LineUp(s)) return 0;
  // The character starts when it is handed over or when the one before it has gone, if later.
  const std::int64_t now = host::TheClock().NowUs();
  if (s.Serial.line->WriteByte(byte) <= 0) {
    if (!CheckGone(s)) TraceEvent(s, '!', "a byte was not taken by the port within 200 ms");
    return 0;
  }
  NoteCharacterWritten(s, now);
  TraceSent(s, byte);
  return 1;
}

int SerialGetByte(Session& s) {
  if (!LineUp(s)) return s.Serial.gone ? -1 : WaitForNothing(kByteTimeoutMs) - 1;
  if (s.Serial.pending >= 0) {
    const int byte = s.Serial.pending;
    s.Serial.pending = -1;
    return byte;
  }
  return ReadLineByte(s, kByteTimeoutMs);
}

void SerialFlush(Session& s) {
  s.Serial.pending = -1;
  if (LineUp(s)) s.Serial.line->FlushInput();
}

void BreakOn(Session& s) {
  if (!LineUp(s)) return;
  // Both the drain and the wire time: a drain that returns early must not let the break cut the
  // last character of a frame.
  s.Serial.line->Drain();
  if (CheckGone(s)) return;
  host::TheClock().SleepUntilUs(s.Serial.wireFreeUs);
  s.Serial.line->SetBreak(true);
  if (CheckGone(s)) return;
  TraceEvent(s, '=', "break on");
}

std::int64_t WireFreeUs(const Session& s) { return s.Serial.wireFreeUs; }

void BreakOff(Session& s) {
  if (!LineUp(s)) return;
  TraceEvent(s, '=', "break off");
  s.Serial.line->SetBreak(false);
  CheckGone(s);
}

void SerialClose(Session& s) {
  if (!s.Serial.everOpened || s.Serial.line == nullptr) return;
  if (s.Serial.line->IsOpen()) TraceEvent(s, '*', "close");
  s.Serial.line->SetDtr(false);
  s.Serial.line->Close();
  s.Serial.pending = -1;
}

void LinkIdlePoll(Session& s) {
  if (!s.LinkLive) {
    s.Serial.heardMs = -1;
    return;
  }
  const std::int64_t now = host::TheClock().NowMs();
  if (s.Serial.heardMs < 0) s.Serial.heardMs = now;
  if (LineUp(s)) {
    // Take what has come; the key reader sleeps between calls, so nothing here waits.
    bool heard = false;
    for (int i = 0; i < 4096; ++i) {
      if (s.Serial.pending >= 0) {
        s.Serial.pending = -1;
        heard = true;
        continue;
      }
      if (ReadLineByte(s, 0) < 0) break;
      heard = true;
    }
    if (heard) s.Serial.heardMs = now;
  }
  if (now - s.Serial.heardMs >= kByteTimeoutMs) {
    s.LinkLive = 0;
    s.Serial.heardMs = -1;
  }
}

void ForgetLinkChatter(Session& s) {
  s.LinkLive = 0;
  s.Serial.heardMs = -1;
}

void DelayMs(int ms) {
  if (ms <= 0) return;
  host::TheClock().SleepMs(ms > kMaxDelayMs ? kMaxDelayMs : ms);
}

void UseLine(Session& s, host::SerialLine* line) {
  if (s.Serial.line != nullptr) s.Serial.line->Close();
  s.Serial.line = nullptr;
  s.Serial.pending = -1;
  s.Serial.plugged = line;
}

}  // namespace zlink
