// A serial line that ends in the adaptor model, in virtual time, for protocol tests.
//
// Time is the VirtualClock's microseconds; the 2/3 us remainder of each character is carried here,
// so that character times of 9166.67 us add up exactly. Writing a character advances time by its
// wire time and hands it to the model when its stop bits end; break changes reach the model as
// events. The model's reply characters become readable at their due time; a read with a time-out
// advances the clock to the next arrival, or by the whole time-out when nothing comes. Real time
// does not pass.
//
// With SetEarlyDrain the line behaves as a USB serial adaptor: a write returns at once, the
// character is sent behind those before it, and Drain reports the output gone at once while the
// adaptor is still sending. A break then cuts what is still on the wire: those characters never
// reach the model (CharactersCut counts them).
// Install the same clock with host::SetClock, so that the pauses of the code under test (which
// sleep on host::TheClock()) advance it too.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "host/clock.h"
#include "host/serial_port.h"
#include "sim/adaptor.h"

namespace sim {

class MemoryLine final : public host::SerialLine {
 public:
  MemoryLine(Adaptor& adaptor, host::VirtualClock& clock) : adaptor_(adaptor), clock_(clock) {}

  // Open succeeds for any path unless a failure was set with FailOpen.
  host::OpenStatus Open(const std::string& path) override;
  bool IsOpen() const override { return open_; }
  void Close() override;
  int SetDtr(bool on) override;
  int SetBreak(bool on) override;
  int Drain() override { return open_ && !gone_ ? 1 : -1; }  // writes complete (or claim to)
  int WriteByte(std::uint8_t byte) override;
  int ReadByte(int timeout_ms) override;
  void FlushInput() override;

  // Makes every later Open fail with the status (kOpened: succeed again).
  void FailOpen(host::OpenStatus status) { open_result_ = status; }
  // The device goes away (a USB adaptor pulled out) when that many more characters have been
  // written: from then on every call fails at once, until the next Open. -1: never.
  void GoAwayAfter(long characters) { gone_after_ = characters; }
  bool Gone() const override { return gone_; }
  // Each break change takes that long (a slow driver), the change seen at its end.
  void SetBreakCostUs(std::int64_t us) { break_cost_us_ = us; }
  // A serial port whose driver refuses to send a break.
  void RefuseBreak(bool on) { refuse_break_ = on; }
  // Writes return at once and Drain does not wait for the wire (see above).
  void SetEarlyDrain(bool on) { early_drain_ = on; }
  long CharactersCut() const { return chars_cut_; }

  // Line time in microseconds (never behind the clock).
  std::int64_t NowUs() const;
  bool Dtr() const { return dtr_; }
  bool InBreak() const { return break_on_; }
  const std::string& Path() const { return path_; }
  long Opens() const { return opens_; }
  long BytesWritten() const { return bytes_written_; }

 private:
  void AdvanceTo(std::int64_t t_us);
  void Collect();  // moves the model's reply characters onto the receive queue
  // Hands the model the characters on the wire whose stop bits end by t_us.
  void DeliverSentBy(std::int64_t t_us);
  std::int64_t NextCharacterEnd(std::int64_t start_us);

  Adaptor& adaptor_;
  host::VirtualClock& clock_;
  host::OpenStatus open_result_ = host::OpenStatus::kOpened;
  bool open_ = false;
  bool dtr_ = false;
  bool break_on_ = false;
  std::string path_;
  long opens_ = 0;
  long bytes_written_ = 0;
  int char_thirds_ = 0;         // the 2/3 us remainder of each 9166.67 us character
  std::deque<ReplyByte> rx_;
  bool early_drain_ = false;
  bool gone_ = false;
  long gone_after_ = -1;
  bool refuse_break_ = false;
  std::int64_t break_cost_us_ = 0;
  long chars_cut_ = 0;
  std::int64_t wire_free_us_ = 0;  // early drain: when the last character written has gone
  std::deque<ReplyByte> tx_;       // early drain: characters on the wire, with their ends
};

}  // namespace sim
