// The serial line to the programming adaptor. The link layer drives an abstract SerialLine: the real
// one is a termios device (TermiosLine), tests use an in-memory line that runs in virtual time.
//
// Contract of every implementation:
//  - the line format is 1200 baud, 8 data bits, no parity, 2 stop bits, raw;
//  - WriteByte queues one character; SetBreak(true) first waits until every queued character has
//    left the transmitter, so a break never cuts the end of a frame;
//  - ReadByte waits at most timeout_ms for one received character and returns -1 when none came;
//  - a device that goes away (a USB adaptor pulled out: EIO, ENODEV, a hang-up) is Gone() from then
//    on, and every call fails at once instead of waiting out its time;
//  - a pseudo-terminal has no modem lines and no break: SetDtr and SetBreak report 0 there, which
//    callers tolerate; a real serial port whose driver refuses the break reports kBreakRefused.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// SetBreak's answer for a serial port whose driver does not send breaks.
inline constexpr int kBreakRefused = -2;

// Wire format of the adaptor line.
inline constexpr int kLineBaud = 1200;
inline constexpr int kBitsPerChar = 11;  // start bit, 8 data bits, 2 stop bits

// Wire time of n characters in microseconds, rounded down (one character is 9166.67 us).
constexpr std::int64_t CharTimeUs(std::int64_t n) {
  return n * kBitsPerChar * 1000000 / kLineBaud;
}
static_assert(CharTimeUs(1) == 9166 && CharTimeUs(3) == 27500);
// The same rounded up: a wait for the wire to fall silent is never short.
constexpr std::int64_t WireTimeUs(std::int64_t n) {
  return (n * kBitsPerChar * 1000000 + kLineBaud - 1) / kLineBaud;
}
static_assert(WireTimeUs(1) == 9167 && WireTimeUs(3) == 27500 && WireTimeUs(6) == 55000);

// Why an Open failed, so that a caller can tell "not there" from "in use".
enum class OpenStatus {
  kOpened,        // open, exclusive, line format set
  kMissing,       // no such device (or an empty path)
  kNoPermission,  // the device exists but may not be opened
  kBusy,          // another program holds the device
  kNotSerial,     // the path is not a terminal device
  kNoBreak,       // a serial device that cannot send a break, so no frame could be told apart
  kFailed,        // any other failure (termios refused, ...)
};

// Short English description of an OpenStatus, for diagnostics.
const char* OpenStatusText(OpenStatus status);
// What an errno value from opening or locking a device means for the user.
OpenStatus OpenStatusFromErrno(int err);

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Opens the device exclusively (no second program gets access while we hold it) and sets the line
  // format. A line that is already open is closed first.
  virtual OpenStatus Open(const std::string& path) = 0;
  virtual bool IsOpen() const = 0;
  // The errno value behind the last failed Open, 0 when the line cannot tell.
  virtual int OpenError() const { return 0; }
  // Drops DTR and releases the device; harmless when not open.
  virtual void Close() = 0;

  // Modem line DTR. 1 done, 0 the device has no modem lines (pseudo-terminal), -1 not open or failed.
  virtual int SetDtr(bool on) = 0;
  // Break state of the transmit line; on drains the transmitter first. 1 done, 0 the device cannot
  // hold a break (pseudo-terminal), kBreakRefused a serial port that refuses it, -1 not open or
  // failed.
  virtual int SetBreak(bool on) = 0;
  // Waits until every queued character has left the transmitter (as far as the device can tell:
  // a USB adaptor may report it early). 1 done, -1 not open, failed or cut short by a signal.
  virtual int Drain() = 0;
  // The device went away while open (see above).
  virtual bool Gone() const { return false; }

  // Sends one character. 1 queued, 0 not open, failed or not taken within 200 ms (the byte is
  // lost).
  virtual int WriteByte(std::uint8_t byte) = 0;
  // One received character 0..255, or -1 when none arrived within timeout_ms (0: only what is there).
  virtual int ReadByte(int timeout_ms) = 0;
  // Discards characters received and not yet read.
  virtual void FlushInput() = 0;
};

// A termios serial device (or pseudo-terminal slave). Exclusive through TIOCEXCL and an advisory
// lock on the descriptor (the lock also holds against a second program running as root).
class TermiosLine final : public SerialLine {
 public:
  TermiosLine() = default;
  ~TermiosLine() override;
  TermiosLine(const TermiosLine&) = delete;
  TermiosLine& operator=(const TermiosLine&) = delete;

  OpenStatus Open(const std::string& path) override;
  bool IsOpen() const override { return fd_ >= 0; }
  int OpenError() const override { return open_error_; }
  void Close() override;
  int SetDtr(bool on) override;
  int SetBreak(bool on) override;
  int Drain() override;
  int WriteByte(std::uint8_t byte) override;
  int ReadByte(int timeout_ms) override;
  void FlushInput() override;
  bool Gone() const override { return gone_; }

 private:
  // Notes a failure: an errno value of a device that is no longer there makes the line Gone.
  void Failed(int err);

  int fd_ = -1;
  int open_error_ = 0;
  bool pseudo_ = false;  // a pseudo-terminal: no modem lines, no break
  bool gone_ = false;
};

// Puts any terminal descriptor into the adaptor line format (raw, 1200 baud, 8N2, CLOCAL, CREAD,
// VMIN 1, VTIME 0). Returns 1 on success, 0 when the descriptor refuses. Used by TermiosLine and by
// the pseudo-terminal of the simulator, so that only this file knows termios.
int SetAdaptorLineMode(int fd);

}  // namespace host
