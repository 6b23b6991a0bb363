#include "link/serial_driver.h"

#include <cstdlib>
#include <memory>

#include "host/clock.h"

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
// A byte SerialWaitStatus saw arrive and SerialGetByte has not taken yet (-1 none).
int g_pending = -1;
// When LinkIdlePoll last heard the adaptor, -1 while LinkLive is clear.
std::int64_t g_heard_ms = -1;

host::SerialLine& LineToOpen() {
  if (g_plugged != nullptr) return *g_plugged;
  if (!g_device) g_device = std::make_unique<host::TermiosLine>();
  return *g_device;
}

bool LineUp() { return g_line != nullptr && g_line->IsOpen(); }

// The rest of a time-out, so that a missing port is as slow as a silent one and never a spin.
int WaitForNothing(int ms) {
  host::TheClock().SleepMs(ms);
  return 0;
}

}  // namespace

std::string ComPortPath(int index) {
  if (index < 0 || index > 3) return {};
  const char name[] = {'Z', 'E', 'L', '8', '3', '0', '_', 'C', 'O', 'M', static_cast<char>('1' + index), '\0'};
  if (const char* path = std::getenv(name)) return path;
  return std::string("/dev/ttyS") + static_cast<char>('0' + index);
}

int SerialOpen(int index, int baud, int lineControl) {
  LinkLive = 0;
  g_heard_ms = -1;
  g_pending = -1;
  const std::string path = ComPortPath(index);
  if (path.empty()) {
    g_last_status = host::OpenStatus::kMissing;
    return 0;
  }
  if (baud != kLinkBaud || (lineControl & ~kLcrBreak) != kLcr8N2) {
    g_last_status = host::OpenStatus::kFailed;
    return 0;
  }
  // One port at a time: the one opened before is let go, so it is free for other programs.
  if (g_line != nullptr) g_line->Close();
  host::SerialLine& line = LineToOpen();
  g_last_status = line.Open(path);
  if (g_last_status != host::OpenStatus::kOpened) {
    line.Close();
    return 0;
  }
  g_line = &line;
  g_ever_opened = true;
  line.SetDtr(true);  // a pseudo-terminal has no modem lines: not a failure
  line.SetBreak((lineControl & kLcrBreak) != 0);
  line.FlushInput();
  return 1;
}

host::OpenStatus LastOpenStatus() { return g_last_status; }
bool PortEverOpened() { return g_ever_opened; }
bool PortOpen() { return LineUp(); }

int SerialWaitStatus(int bits) {
  if (!LineUp()) return bits & kStatusDataReady ? WaitForNothing(kByteTimeoutMs) : 0;
  if (bits & (kStatusHoldingEmpty | kStatusTransmitterEmpty)) {
    // Writes are queued in the kernel, so the holding register is always free; an empty
    // transmitter is what a drain waits for.
    if ((bits & kStatusHoldingEmpty) != 0 || g_line->Drain() > 0) return 1;
  }
  if (bits & kStatusDataReady) {
    if (g_pending < 0) g_pending = g_line->ReadByte(kByteTimeoutMs);
    return g_pending >= 0 ? 1 : 0;
  }
  return 0;
}

int SerialPutByte(std::uint8_t byte) {
  if (!LineUp()) return 0;
  return g_line->WriteByte(byte) > 0 ? 1 : 0;
}

int SerialGetByte() {
  if (!LineUp()) return WaitForNothing(kByteTimeoutMs) - 1;
  if (g_pending >= 0) {
    const int byte = g_pending;
    g_pending = -1;
    return byte;
  }
  return g_line->ReadByte(kByteTimeoutMs);
}

void SerialFlush() {
  g_pending = -1;
  if (LineUp()) g_line->FlushInput();
}

void BreakOn() {
  if (LineUp()) g_line->SetBreak(true);
}

void BreakOff() {
  if (LineUp()) g_line->SetBreak(false);
}

void SerialClose() {
  if (!g_ever_opened || g_line == nullptr) return;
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
      if (g_line->ReadByte(0) < 0) break;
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
  g_pending = -1;
  g_heard_ms = -1;
  LinkLive = 0;
}

}  // namespace zlink
