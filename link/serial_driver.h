// The serial driver of the programming link: the COM port the adaptor hangs on, driven through a
// host::SerialLine (a termios device; tests plug in an in-memory line), and the millisecond delay
// the protocol's pauses use.
//
// COMn is the device named by the environment variable ZEL830_COMn (default /dev/ttyS0 ... 3). The
// port is opened exclusively, raw, 1200 baud 8N2, DTR on, the line resting in break between frames.
// Nothing here shows anything to the user; callers report failures.

#pragma once
#include <cstdint>
#include <string>

#include "host/serial_port.h"
#include "link/session.h"

namespace zlink {

// Line control values of the adaptor line: 8 data bits, 2 stop bits, no parity, and the break bit.
inline constexpr int kLcr8N2 = 0x07;
inline constexpr int kLcrBreak = 0x40;
inline constexpr int kLcr8N2Break = kLcr8N2 | kLcrBreak;  // 0x47: what every open passes
inline constexpr int kLinkBaud = 1200;

// Line status bits SerialWaitStatus tests for.
inline constexpr int kStatusDataReady = 0x01;
inline constexpr int kStatusHoldingEmpty = 0x20;
inline constexpr int kStatusTransmitterEmpty = 0x40;

// A byte is given up after 100 tests 2 ms apart.
inline constexpr int kByteTimeoutMs = 200;
// The longest single DelayMs.
inline constexpr int kMaxDelayMs = 327;

// The session's LinkLive is non-zero while the adaptor may still send bytes nobody asked for;
// LinkIdlePoll drains them.

// The environment variable that names COM(index + 1)'s device ("" for an index outside 0..3).
const char* ComPortVariable(int index);
// The device path of COM(index + 1): ZEL830_COMn, else /dev/ttySn. Empty for an index outside 0..3.
std::string ComPortPath(int index);

// The device a port names: its own path, else ComPortPath of its index.
std::string PortPath(const Port& port);

// Opens the port with the line format (only 1200 baud 8N2 is supported; the break bit of
// lineControl puts the line into break). Clears LinkLive first and closes a port opened before.
// 1 on success, 0 when the index is out of range or the device cannot be opened (missing, no
// permission, held by another program, not a terminal, a serial port that cannot send a break).
int SerialOpen(Session& s, const Port& port, int baud, int lineControl);
// Why the last SerialOpen failed (kOpened after a success), the errno value behind it (0 when
// the line could not tell) and the device path it tried.
host::OpenStatus LastOpenStatus(const Session& s);
int LastOpenError(const Session& s);
const std::string& LastOpenPath(const Session& s);
int LastOpenIndex(const Session& s);  // the index the last SerialOpen was given, -1 before any
// Whether a port has ever been opened successfully (the driver's "UART base address is set").
bool PortEverOpened(const Session& s);
// Whether a port is open now, so bytes can be sent.
bool PortOpen(const Session& s);
// Whether the port opened last went away during the run (EIO, ENODEV, a hang-up: a USB adaptor
// pulled out). It is closed then, every later call fails at once, and the next SerialOpen opens
// it again.
bool PortGone(const Session& s);

// 1 as soon as the line status has any of the bits, 0 after the byte time-out. Data ready keeps
// the byte it waited for, so the next SerialGetByte returns it.
int SerialWaitStatus(Session& s, int bits);
// Sends one byte; without an open port, or on a failure, the byte is dropped. 1 sent, 0 dropped.
int SerialPutByte(Session& s, std::uint8_t byte);
// The received byte 0..255, or -1 after the byte time-out.
int SerialGetByte(Session& s);
// Discards received bytes not yet read.
void SerialFlush(Session& s);
// Break on waits until the transmitter has drained and the wire time of every character written
// since the line was last silent (11 bits at 1200 baud each) has passed, so that a break never
// cuts the end of a frame, even behind an adaptor that reports its output drained early.
void BreakOn(Session& s);
// When the last character written leaves the wire (host::TheClock() microseconds).
std::int64_t WireFreeUs(const Session& s);
void BreakOff(Session& s);
// Exit routine: DTR off and the device released, only when a port was opened.
void SerialClose(Session& s);

// The keyboard idle routine: while LinkLive is set, takes and discards what the adaptor still
// sends; after 200 ms of silence clears LinkLive. Never waits itself (the key reader sleeps).
void LinkIdlePoll(Session& s);

// The program was away from the line for a while (a shell, the mail program): what the adaptor
// sent meanwhile is not waited for, LinkLive ends.
void ForgetLinkChatter(Session& s);

// Sleeps about ms milliseconds on host::TheClock(); ms is taken in 0..327.
void DelayMs(int ms);

// Tests: the line SerialOpen opens instead of a termios device (nullptr: the termios device
// again). The caller keeps ownership; a line in use is closed first.
void UseLine(Session& s, host::SerialLine* line);

}  // namespace zlink
