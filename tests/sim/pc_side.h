// The PC's side of the adaptor line for the simulator's tests: the frame discipline written out
// plainly (flush, 5 ms break, 30 ms mark, header; break and 10 ms after), not the link's code.
#pragma once
#include <cstdint>
#include <vector>

#include "host/clock.h"
#include "host/serial_port.h"

namespace simtest {

struct PcSide {
  host::SerialLine& line;
  host::Clock& clock;

  void FrameStart() {
    line.FlushInput();
    line.SetBreak(true);
    clock.SleepMs(5);
    line.SetBreak(false);
    clock.SleepMs(30);
  }
  void Send(const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t b : bytes) line.WriteByte(b);
  }
  void FrameEnd() {
    line.SetBreak(true);
    clock.SleepMs(10);
  }
  // A whole frame as the PC sends it; Read frames end with a break and no pause.
  void Frame(const std::vector<std::uint8_t>& bytes) {
    FrameStart();
    Send(bytes);
    if (bytes.size() > 2 && bytes[2] == 0x71)
      line.SetBreak(true);
    else
      FrameEnd();
  }
  // Up to n characters, each awaited for at most timeout_ms; stops at the first time-out.
  std::vector<int> Receive(int n, int timeout_ms = 200) {
    std::vector<int> got;
    for (int i = 0; i < n; ++i) {
      const int c = line.ReadByte(timeout_ms);
      if (c < 0) break;
      got.push_back(c);
    }
    return got;
  }
};

inline std::vector<std::uint8_t> Address(int offset) {
  return {static_cast<std::uint8_t>(0x80 | ((offset >> 7) & 0x3E)),
          static_cast<std::uint8_t>(offset & 0xFF)};
}

inline std::vector<std::uint8_t> ReadFrame(int offset, int count) {
  std::vector<std::uint8_t> f{0x53, 0x05, 0x71};
  for (std::uint8_t b : Address(offset)) f.push_back(b);
  f.push_back(static_cast<std::uint8_t>(count - 1));
  return f;
}

inline std::vector<std::uint8_t> WriteFrame(int offset, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> f{0x53, static_cast<std::uint8_t>(data.size() + 4), 0x70};
  for (std::uint8_t b : Address(offset)) f.push_back(b);
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

}  // namespace simtest
