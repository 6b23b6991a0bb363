// The framed protocol with the programming adaptor: frames, identify, text, block read and write,
// message wipe, the start of every link and the generic read of the bytes marked in the
// TransferMask. Offsets are image offsets 0..8191.
//
// Frame, both directions: 53, L (bytes from itself to the end), then the command letter and its
// operands (to the adaptor) or the payload (to the PC). No checksum, no terminator.
#pragma once
#include <cstdint>

#include "link/session.h"

namespace zlink {

inline constexpr std::uint8_t kFrameStartByte = 0x53;  // "S"
inline constexpr std::uint8_t kIdentifyCommand = 0x45; // "E": 53 02 45 -> 53 02 id
inline constexpr std::uint8_t kTextCommand = 0x43;     // "C": 53 (n+3) 43 text 0D
inline constexpr std::uint8_t kReadCommand = 0x71;     // "q": 53 05 71 a1 a2 (N-1) -> 53 (N+1) data
inline constexpr std::uint8_t kWriteCommand = 0x70;    // "p": 53 (N+4) 70 a1 a2 data
inline constexpr std::uint8_t kWipeCommand = 0x74;     // "t": 53 02 74
inline constexpr std::uint8_t kTextEnd = 0x0D;

inline constexpr int kImageBytes = 8192;
inline constexpr int kBlockSize = 16;   // bytes per Read or Write frame at most, and per map cell
inline constexpr int kBlockCount = kImageBytes / kBlockSize;
inline constexpr int kSmallPagerEnd = 2048;

// Pauses around a frame, in milliseconds.
inline constexpr int kFrameBreakMs = 5;      // break pulse that starts a frame
inline constexpr int kFrameMarkMs = 30;      // mark after it, before the header bytes
inline constexpr int kFrameEndMs = 10;       // break after a frame that is not a Read
inline constexpr int kWriteMsPerByte = 20;   // EEPROM write time of each byte of a Write frame
inline constexpr int kTextMsPerChar = 20;    // the adaptor's time for each character of a Text

inline constexpr int kIdentifyAttempts = 10;  // bytes tried while seeking an identify answer
inline constexpr int kReadAttempts = 100;     // bytes tried while seeking a read answer
inline constexpr int kNoticeAfterFailures = 4;

// The two bytes of the address field of an image offset: 0x80 | bits 12-8 in bits 5-1, low byte.
constexpr std::uint8_t AddressHigh(int offset) {
  return static_cast<std::uint8_t>(0x80 | ((offset >> 7) & 0x3E));
}
constexpr std::uint8_t AddressLow(int offset) { return static_cast<std::uint8_t>(offset & 0xFF); }
static_assert(AddressHigh(0x0007) == 0x80 && AddressLow(0x0007) == 0x07);
static_assert(AddressHigh(0x0800) == 0x90 && AddressLow(0x0800) == 0x00);
static_assert(AddressHigh(0x1F20) == 0xBE && AddressLow(0x1F20) == 0x20);

// Texts the link shows.
inline constexpr const char* kCantOpenPortText = "Can't initialise COM port";
inline constexpr const char* kInsertPagerText =
    "Insert ZEL into adaptor & wait briefly\n       or press Esc to continue";
inline constexpr const char* kWrongIdFormat =
    "             Pager Software ID=%02Xh\n"
    "This Version of Programming Software only works with:-\n"
    "      74h-87h (Latin)\n"
    "      90h-97h (Cyrillic)\n"
    "      98h-9Dh (Hebrew)";
inline constexpr const char* kProgramModeText = "*PROGRAM MODE*";
inline constexpr const char* kReadFailedText = "Failed to read ZEL";

// Starts a frame from the PC: flush, break pulse, mark, then the three header bytes. 0 (and the
// line left alone) when no port is open.
int FrameStart(Session& s, std::uint8_t start, std::uint8_t length, std::uint8_t letter);
// Puts the line back into break and lets the adaptor take the frame.
void FrameEnd(Session& s);

// The pager's software ID 1..255, or 0 when no valid answer came.
int IdentifyPager(Session& s);
// Sends a text line (n characters, n at most 252) and waits the adaptor's time for it. 1 sent, 0
// no port open.
int SendText(Session& s, const char* text);
// Reads count (1..16) bytes from offset into buffer[offset] onward. 1 when all arrived, else 0
// (what arrived stays in the buffer).
int ReadBlock(Session& s, std::uint8_t* buffer, int offset, int count);
// Writes source[offset] .. source[offset + count - 1] (count 1..16) and waits their write time; no
// answer comes. 1 sent, 0 no port open or bad arguments.
int WriteBlock(Session& s, const std::uint8_t* source, int offset, int count);
// Sends the wipe frame; no answer comes. 1 sent, 0 no port open.
int WipeMessages(Session& s);

// Whether the adaptor's software ID is one this program works with.
bool SoftwareIdAccepted(int id);
// Opens the port, finds the pager (the insert notice after the fourth failed try;
// the person's abort gives up), checks its software ID and announces programme mode. 1 when
// ready, else 0 after telling the user why.
int StartLink(Session& s, const Port& port);

// Reads the marked bytes into the ReadBuffer behind the progress view "Reading from ZEL". mode 0
// for the read operations, 1 for the reads before programming (the image's byte 65 may also make the
// pager a 2 KB one). The view is left open for the caller to close (ProgressClose). 1 or 0.
int ReadPager(Session& s, const Port& port, int mode);
// The transfer of ReadPager once the link is up: per 16-byte block one Read frame from the lowest
// to the highest marked byte, stopping at 2048 on a 2 KB pager; the identity bytes go into the image.
int ReadMarked(Session& s, int mode);

}  // namespace zlink
