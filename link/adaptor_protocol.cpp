#include "link/adaptor_protocol.h"

#include <cstdio>
#include <cstring>

#include "host/clock.h"
#include "image/pager_image.h"
#include "link/block_map.h"
#include "link/person_terms.h"
#include "link/port_failure.h"
#include "link/serial_driver.h"

namespace zlink {
namespace {

// Bytes every read transfers, whatever the operation: the memory size and the identity bytes.
constexpr int kIdentityBytes[] = {200, 222, 223, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239};

void SendAddress(Session& s, int offset) {
  SerialPutByte(s, AddressHigh(offset));
  SerialPutByte(s, AddressLow(offset));
}

constexpr std::int64_t Us(int ms) { return std::int64_t{ms} * 1000; }

// A frame's pauses are points on the clock counted from the break that begins it (and from the
// break that ends it), never sleeps one after the other: the program's own time between them (the
// trace, the map, a late wake-up) is taken out of the pause instead of added to it.
void PauseUntil(std::int64_t t_us) { host::TheClock().SleepUntilUs(t_us); }

// The break that closes a frame, then the adaptor's time: the end pause and after_ms more (the
// EEPROM write time of a Write, the text time of a Text), from the moment the break began.
void CloseFrame(Session& s, int after_ms) {
  BreakOn(s);
  PauseUntil(host::TheClock().NowUs() + Us(kFrameEndMs) + Us(after_ms));
}

}  // namespace

int FrameStart(Session& s, std::uint8_t start, std::uint8_t length, std::uint8_t letter) {
  if (!PortOpen(s)) return 0;
  SerialFlush(s);
  BreakOn(s);
  const std::int64_t begun = host::TheClock().NowUs();
  PauseUntil(begun + Us(kFrameBreakMs));
  BreakOff(s);
  s.ThePerson().ShowProgress();
  PauseUntil(begun + Us(kFrameBreakMs + kFrameMarkMs));
  SerialPutByte(s, start);
  SerialPutByte(s, length);
  SerialPutByte(s, letter);
  return 1;
}

void FrameEnd(Session& s) { CloseFrame(s, 0); }

int IdentifyPager(Session& s) {
  if (!FrameStart(s, kFrameStartByte, 0x02, kIdentifyCommand)) return 0;
  FrameEnd(s);
  for (int attempt = 0; attempt < kIdentifyAttempts; ++attempt) {
    int byte = SerialGetByte(s);
    if (byte < 0) return 0;
    if (byte != kFrameStartByte) continue;
    byte = SerialGetByte(s);
    if (byte < 0) return 0;
    if (byte != 0x02) continue;
    // An answer cut short after its length reads as 0xFF.
    return SerialGetByte(s) & 0xFF;
  }
  return 0;
}

int SendText(Session& s, const char* text) {
  const std::size_t n = std::strlen(text);
  if (n > 252) return 0;  // the frame's length byte counts n + 3
  if (!FrameStart(s, kFrameStartByte, static_cast<std::uint8_t>(n + 3), kTextCommand)) return 0;
  for (std::size_t i = 0; i < n; ++i) SerialPutByte(s, static_cast<std::uint8_t>(text[i]));
  SerialPutByte(s, kTextEnd);
  CloseFrame(s, kTextMsPerChar * static_cast<int>(n));
  return 1;
}

int ReadBlock(Session& s, std::uint8_t* buffer, int offset, int count) {
  if (count < 1 || count > kBlockSize || offset < 0 || offset + count > kImageBytes) return 0;
  if (!FrameStart(s, kFrameStartByte, 0x05, kReadCommand)) return 0;
  SendAddress(s, offset);
  SerialPutByte(s, static_cast<std::uint8_t>(count - 1));
  BreakOn(s);  // the answer follows at once: no pause after this frame
  const int length = count + 1;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    int byte = SerialGetByte(s);
    if (byte < 0) return 0;
    if (byte != kFrameStartByte) continue;
    byte = SerialGetByte(s);
    if (byte < 0) return 0;
    if (byte != length) continue;
    int got = 0;
    while (got < count) {
      byte = SerialGetByte(s);
      if (byte < 0) break;  // this attempt ends; the next one starts with a fresh byte
      buffer[offset + got++] = static_cast<std::uint8_t>(byte);
    }
    if (got == count) return 1;
  }
  return 0;
}

int WriteBlock(Session& s, const std::uint8_t* source, int offset, int count) {
  if (count < 1 || count > kBlockSize || offset < 0 || offset + count > kImageBytes) return 0;
  if (!FrameStart(s, kFrameStartByte, static_cast<std::uint8_t>(count + 4), kWriteCommand)) return 0;
  SendAddress(s, offset);
  for (int i = 0; i < count; ++i) SerialPutByte(s, source[offset + i]);
  CloseFrame(s, kWriteMsPerByte * count);
  return 1;
}

int WipeMessages(Session& s) {
  if (!FrameStart(s, kFrameStartByte, 0x02, kWipeCommand)) return 0;
  FrameEnd(s);
  return 1;
}

bool SoftwareIdAccepted(int id) {
  return id == 0xFF || (id >= 0x74 && id <= 0x87) || (id >= 0x90 && id <= 0x97) || (id >= 0x98 && id <= 0x9D);
}

int StartLink(Session& s, const Port& port) {
  Person& reporter = s.ThePerson();
  if (!SerialOpen(s, port, kLinkBaud, kLcr8N2Break)) {
    reporter.Error(CantOpenPortMessage(s).c_str());
    return 0;
  }
  int id = 0;
  int failures = 0;
  while ((id = IdentifyPager(s)) == 0) {
    if (PortGone(s)) {
      // Pulled out while the pager was sought: every try would fail at once, for ever.
      reporter.CloseNotice();
      reporter.Error(WithDeviceGone(s, kCantOpenPortText).c_str());
      return 0;
    }
    if (++failures == kNoticeAfterFailures) reporter.Notice(kInsertPagerText);
    if (reporter.AbortRequested()) {
      reporter.CloseNotice();
      return 0;
    }
  }
  reporter.CloseNotice();
  if (!SoftwareIdAccepted(id)) {
    char text[256];
    std::snprintf(text, sizeof text, kWrongIdFormat, static_cast<unsigned>(id));
    reporter.Acknowledge(text);
    return 0;
  }
  s.SoftwareId = id;
  SendText(s, kProgramModeText);
  return 1;
}

int ReadPager(Session& s, const Port& port, int mode) {
  ProgressOpen(s, RunPhase::kReading);
  if (!StartLink(s, port)) return 0;
  s.LinkLive = 0;
  if (!ReadMarked(s, mode)) return 0;
  s.LinkLive = 1;
  return 1;
}

namespace {

// The blocks a read of the marked bytes will ask for, before a 2 KB pager cuts it short.
int MarkedBlocks(Session& s) {
  int blocks = 0;
  for (int b = 0; b < kImageBytes; b += kBlockSize) {
    bool marked = false;
    for (int i = b; i < b + kBlockSize && !marked; ++i) marked = s.TransferMask[i] != 0;
    blocks += marked ? 1 : 0;
  }
  return blocks;
}

}  // namespace

int ReadMarked(Session& s, int mode) {
  std::uint8_t* const mask = s.TransferMask;
  std::uint8_t* const buffer = s.ReadBuffer;
  mask[image::MemoryByte] = 0xFF;
  for (int offset : kIdentityBytes) mask[offset] = 0xFF;
  ProgressPhase(s, RunPhase::kReading, MarkedBlocks(s));

  int end = kImageBytes;
  int b = 0;
  for (; b < end; b += kBlockSize) {
    // The program is being ended (hang-up, terminate): the port is let go at once instead of
    // after minutes of reading for nobody. The key wait that follows ends the program.
    if (s.ThePerson().EndRequested()) return 0;
    int first = -1, last = -1;
    for (int i = b; i < b + kBlockSize; ++i) {
      if (mask[i] == 0) continue;
      if (first < 0) first = i;
      last = i;
    }
    if (first < 0) {
      ProgressMark(s, kBlockNotTransferred, b);
    } else {
      // One frame from the lowest to the highest marked byte, the unmarked ones between included.
      if (!ReadBlock(s, buffer, first, last - first + 1)) {
        s.ThePerson().Error(WithDeviceGone(s, kReadFailedText).c_str());
        return 0;
      }
      ProgressMark(s, kBlockRead, b);
    }
    if (b <= image::MemoryByte && image::MemoryByte < b + kBlockSize &&
        (!image::LargeMemory(buffer[image::MemoryByte]) || (mode == 1 && !image::LargeMemory(s)))) {
      // A 2 KB pager: nothing above 2048 exists to be read, and the phase has that many blocks fewer.
      end = kSmallPagerEnd;
      image::UnmarkTransfer(s, kSmallPagerEnd, kImageBytes);
      ProgressPhase(s, RunPhase::kReading, MarkedBlocks(s));
    }
  }
  for (; b < kImageBytes; b += kBlockSize) ProgressMark(s, kBlockNotTransferred, b);
  s.ThePerson().ShowProgress();

  for (int offset : kIdentityBytes) {
    s.PagerImage[offset] = buffer[offset];
    mask[offset] = 0;
  }
  s.DefaultDataFlag = 0;
  return 1;
}

}  // namespace zlink
