// A programming adaptor with a ZEL830 pager in it, as seen from the PC's serial line.
//
// The model is a state machine fed with line events stamped in microseconds (any time base, as
// long as it only grows): break on/off and received characters. It answers the framed commands
// from its own EEPROM and queues its replies as characters due at their wire arrival time, which
// the transport (the in-memory line, or the pseudo-terminal of zel830-sim) delivers.
//
// Frames, both directions: 53, L, then L-1 bytes (L counts itself). PC to adaptor:
//   Identify 53 02 45                 -> 53 02 id
//   Text     53 (n+3) 43 text.. 0D    -> nothing (recorded)
//   Read     53 05 71 a1 a2 (N-1)     -> 53 (N+1) data..       (N = 1..16)
//   Write    53 (N+4) 70 a1 a2 data.. -> nothing; the EEPROM is busy for N x write time
//   Wipe     53 02 74                 -> nothing; message memory cleared
// Address field: a1 = 0x80 | bits 12-8 of the offset in bits 5-1, a2 = the low byte.
//
// Frame boundaries. The PC starts every frame after a flush, a break pulse and 30 ms of mark, so:
//  - a character is taken as a frame start only when it is 0x53 and the line was quiet (no
//    character, no break change) for at least kQuietUs (10 ms, more than a character time; the PC
//    gives 30 ms) before the character began;
//  - the next character must be a plausible length and the third a command letter that fits it
//    (E and t: L 2; q: L 5; p: L 5..20; C: L 3..kMaxTextLength+3); otherwise the attempt is
//    rejected and everything up to the next quiet period is noise;
//  - a partial frame is abandoned on break on and after kFrameGapUs of silence inside it;
//  - characters that arrive while the line is in break are not characters and are dropped.
// On a pseudo-terminal, which carries no break, the quiet rule alone finds the frames; on the
// in-memory line the break events are seen too, and require_break makes a break pulse mandatory.
//
// A frame whose start falls while the EEPROM is still busy with a write is ignored (logged busy).
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace sim {

inline constexpr int kEepromSize = 8192;
inline constexpr int kSmallEepromSize = 2048;
inline constexpr std::uint8_t kStartByte = 0x53;
inline constexpr std::uint8_t kIdentifyLetter = 0x45;  // "E"
inline constexpr std::uint8_t kTextLetter = 0x43;      // "C"
inline constexpr std::uint8_t kReadLetter = 0x71;      // "q"
inline constexpr std::uint8_t kWriteLetter = 0x70;     // "p"
inline constexpr std::uint8_t kWipeLetter = 0x74;      // "t"
inline constexpr int kMaxTransfer = 16;                // bytes per Read or Write frame
inline constexpr int kMaxTextLength = 80;              // longest Text frame payload accepted

inline constexpr std::int64_t kQuietUs = 10000;        // silence that may precede a frame start
inline constexpr std::int64_t kFrameGapUs = 100000;    // silence that abandons a partial frame

// The message memory that Wipe clears, and the value a wiped byte holds.
inline constexpr int kMessageStore1 = 0x400, kMessageStore1End = 0x600;
inline constexpr int kMessageStore2 = 0x800, kMessageStore2End = 0x1F20;
inline constexpr std::uint8_t kWipedByte = 0x00;

// The pager's serial number: ten ASCII digits.
inline constexpr int kSerialNumberOffset = 230;
inline constexpr int kSerialNumberLength = 10;
inline constexpr std::int64_t kLastSerialNumber = 9999999999;

using Eeprom = std::array<std::uint8_t, kEepromSize>;

// Faults injected on request.
struct Faults {
  bool no_pager = false;            // the adaptor is there, the pager is not: no replies at all
  std::vector<long> lose;           // 1-based numbers of reply characters (counted over the whole
                                    // session) that are lost on the wire
  int stray = 0;                    // noise characters (never 0x53) sent before every reply
  std::vector<int> stuck;           // EEPROM offsets at which a write does not stick
  std::vector<int> stuck_once;      // offsets at which the first write to each pager does not stick
  long pull_after = -1;             // the pager is pulled out after this many frames (-1 never)
};

// The adaptor as a socket on a production line: pagers put in one after the other. Pager n (from 1)
// is the starting EEPROM with serial number that of the starting EEPROM plus n - 1. A pager on which
// a Write was carried out is taken out take_out_after_us after the end of the last Read, Write or
// Wipe carried out on it (Identify and Text frames, a station polling, neither delay nor prevent
// it); a pager never written stays in. The next goes in put_in_after_us after. After the last, the
// adaptor stays empty. Between pagers the adaptor answers as without a pager.
struct Series {
  int pagers = 0;                            // 0: one pager that stays in
  std::int64_t take_out_after_us = 2000000;
  std::int64_t put_in_after_us = 1000000;
};

struct Config {
  std::uint8_t id = 0x7B;           // software ID reported by Identify
  bool small = false;               // 2 KB EEPROM (offsets mirror modulo 2048)
  std::int64_t latency_us = 2000;   // from the end of a request to the start of its reply
  std::int64_t write_us_per_byte = 10000;  // EEPROM write time of each byte of a Write frame
  bool require_break = false;       // a frame start must follow a break pulse
  Faults faults;
  Series series;                    // taken at construction
};

// A character of a reply, due (readable by the PC) at due_us.
struct ReplyByte {
  std::int64_t due_us;
  std::uint8_t value;
};

enum class Direction { kToAdaptor, kToPc };

enum class FrameStatus {
  kDone,        // a complete frame that was carried out (or a reply sent)
  kNoPager,     // complete, but no pager was there to carry it out
  kBusy,        // ignored: the EEPROM was still writing
  kRejected,    // start, length and letter did not fit together, or a bad address or count
  kIncomplete,  // abandoned part of a frame
  kNoise,       // characters outside any frame
};

struct FrameRecord {
  Direction direction = Direction::kToAdaptor;
  std::int64_t time_us = 0;         // end of the first character (to adaptor) or due time of it (to PC)
  std::vector<std::uint8_t> bytes;  // as on the wire; replies include stray and lost characters
  FrameStatus status = FrameStatus::kDone;
  // Frames to the adaptor:
  std::uint8_t letter = 0;          // command letter, 0 when none
  int offset = -1;                  // Read / Write: image offset of the address field
  int count = 0;                    // Read / Write: number of data bytes
  bool after_break = false;         // a break pulse came since the previous frame
  std::int64_t quiet_us = 0;        // silence before the start character
  // Frames to the PC:
  int lost = 0;                     // characters of this reply lost on the wire
};

// A pager put in or taken out, at_us on the line's clock.
struct PagerChange {
  std::int64_t at_us = 0;
  int number = 0;                   // 1 for the first pager of a series
  bool in = false;
  std::string serial;               // the ten digits it was put in with
};

// A pager taken out, with its memory as it was then.
struct TakenOutPager {
  PagerChange change;
  Eeprom memory{};
};

// Formats a change as one trace line: "<ms> --- pager <n> (<serial>) put in|taken out".
std::string FormatPagerChange(const PagerChange& change);

// The serial number the memory holds; -1 when those bytes are not ten ASCII digits.
std::int64_t SerialNumberOf(const Eeprom& eeprom);
// The memory with the serial number (0..kLastSerialNumber) written as ten ASCII digits.
Eeprom WithSerialNumber(Eeprom eeprom, std::int64_t serial);
// Whether a series of that many pagers can start from the memory: its serial number is ten
// digits and the last pager's still fits in them.
bool SeriesFits(const Eeprom& eeprom, int pagers);

// Formats a record as one trace line: "<ms> <direction> <hex bytes> [status]".
std::string FormatFrameRecord(const FrameRecord& record);

// A plausible configured 8 KB pager, as a factory ships one: the program's default image with RIC 1
// 1234567, language 0, large memory, serial number "0012345678", two receiver titles.
Eeprom PlausiblePager();
// The same as a 2 KB pager (byte 65 below 0x40, nothing kept above offset 2047).
Eeprom PlausibleSmallPager();

class Adaptor {
 public:
  explicit Adaptor(const Config& config = {});
  // Starts from a given EEPROM image (for a small pager only the first 2048 bytes count).
  Adaptor(const Config& config, const Eeprom& eeprom);

  // Line events, stamped with the time they happened (a character: the end of its stop bits).
  void SetBreak(bool on, std::int64_t t_us);
  void Receive(std::uint8_t byte, std::int64_t t_us);

  // Reply characters in wire order.
  bool HasOutput() const { return !output_.empty(); }
  const ReplyByte& PeekOutput() const { return output_.front(); }
  void PopOutput() { output_.pop_front(); }
  // Drops replies not yet delivered (the PC went away).
  void DiscardOutput() { output_.clear(); }

  // The pager.
  const Eeprom& Memory() const { return eeprom_; }
  std::uint8_t At(int offset) const { return eeprom_[Index(offset)]; }
  void Poke(int offset, std::uint8_t value) { eeprom_[Index(offset)] = value; }
  bool PagerPresent() const;
  void SetPagerPresent(bool present);   // pull the pager out or put it back

  // A series: the number of the pager in (1 for the first; 1 without a series), 0 while none is.
  int PagerNumber() const { return pager_; }
  // Takes the pager out and puts the next in as they fall due by t_us (line events do it too).
  void Advance(std::int64_t t_us);
  // When the next take-out or put-in falls due; -1 when none will without a frame.
  std::int64_t NextChangeUs() const;
  // Every pager put in or taken out since the last ClearChanges, in order.
  const std::vector<PagerChange>& Changes() const { return changes_; }
  void ClearChanges() { changes_.clear(); }
  // The pagers taken out since the last call, in order.
  std::vector<TakenOutPager> CollectTakenOut();
  // The ten digits the pager in was put in with.
  const std::string& PagerSerial() const { return serial_; }
  Config& Settings() { return config_; }
  const Config& Settings() const { return config_; }

  // What was received and sent.
  const std::vector<FrameRecord>& Log() const { return log_; }
  void ClearLog() {
    log_.clear();
    noise_index_ = -1;
  }
  // Frames to the adaptor that were complete (carried out, or refused for lack of a pager).
  long FramesReceived() const { return frames_; }
  // Whether any carried-out Write frame covered the offset.
  bool WriteCovered(int offset) const;
  // The texts received with Text frames (without the closing 0D), in order.
  const std::vector<std::string>& Texts() const { return texts_; }
  // Characters dropped because they arrived while the line was in break.
  long BytesInBreak() const { return bytes_in_break_; }

 private:
  enum class Parse { kHunt, kLength, kBody };

  int Index(int offset) const;
  void StartFrame(std::uint8_t byte, std::int64_t t_us, std::int64_t quiet_us);
  void AbandonFrame();
  void NoteNoise(std::uint8_t byte, std::int64_t t_us);
  bool LengthFits(std::uint8_t letter, int length) const;
  void Execute(std::int64_t t_us);
  void SendReply(const std::vector<std::uint8_t>& payload, std::int64_t t_us);
  void PutIn(int number, std::int64_t t_us);
  bool Sticks(int index);

  Config config_;
  Eeprom eeprom_{};
  bool pulled_ = false;

  // The pager in, and a series.
  Eeprom first_{};                  // what every pager of a series starts from
  int pager_ = 1;
  int last_put_in_ = 1;
  std::string serial_;
  bool written_ = false;            // a Write was carried out on the pager in
  std::int64_t last_work_us_ = 0;   // end of the last Read, Write or Wipe carried out on it
  std::int64_t taken_out_us_ = 0;
  std::vector<int> failed_once_;    // indexes of stuck_once offsets that have failed on it
  std::vector<PagerChange> changes_;
  std::vector<TakenOutPager> taken_out_;
  std::deque<ReplyByte> output_;
  std::vector<FrameRecord> log_;
  std::vector<std::string> texts_;
  long frames_ = 0;
  long reply_chars_ = 0;     // reply characters put on the wire so far
  long bytes_in_break_ = 0;
  std::uint32_t noise_seed_ = 0x2545F491u;

  // Receiver.
  bool break_on_ = false;
  bool break_seen_ = true;   // a break pulse since the last frame (the line starts rested)
  bool any_activity_ = false;
  std::int64_t last_activity_us_ = 0;  // end of the last character, or the last break change
  Parse parse_ = Parse::kHunt;
  FrameRecord frame_;
  int noise_index_ = -1;     // log index of the open noise record, -1 none

  // Transmitter and EEPROM.
  std::int64_t tx_free_us_ = 0;
  std::int64_t busy_until_us_ = 0;
};

}  // namespace sim
