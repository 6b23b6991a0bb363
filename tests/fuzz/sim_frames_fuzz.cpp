// The simulator's frame parser, fed any characters and breaks in any timing: only Write frames it
// carried out change the pager's memory, and only at the bytes they cover (a Wipe: the message
// stores); every reply is one well-formed frame, due in order; every frame it logged can be traced.
//
// Input: byte 0 sets the model (bit 0: a 2 KB pager, bit 1: a break pulse needed before a frame);
// then pairs of bytes: the top two bits of the first say what happens after (low six bits) x 500 us
// of silence (0: a character, the second byte; 1: break on; 2: break off; 3: the second byte x 1 ms
// more silence).
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "sim/adaptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  sim::Config config;
  config.small = (data[0] & 1) != 0;
  config.require_break = (data[0] & 2) != 0;
  const sim::Eeprom start = config.small ? sim::PlausibleSmallPager() : sim::PlausiblePager();
  sim::Adaptor adaptor(config, start);

  std::int64_t t = 0;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    t += (data[i] & 0x3F) * 500;
    switch (data[i] >> 6) {
      case 0:
        adaptor.Receive(data[i + 1], t);
        break;
      case 1:
        adaptor.SetBreak(true, t);
        break;
      case 2:
        adaptor.SetBreak(false, t);
        break;
      default:
        t += data[i + 1] * 1000;
        break;
    }
  }

  // Memory: only what carried-out Writes cover, or the message stores after a Wipe.
  long replies = 0;
  bool wiped = false;
  for (const sim::FrameRecord& r : adaptor.Log()) {
    FUZZ_CHECK(!sim::FormatFrameRecord(r).empty());
    if (r.direction != sim::Direction::kToAdaptor || r.status != sim::FrameStatus::kDone) continue;
    if (r.letter == sim::kIdentifyLetter || r.letter == sim::kReadLetter) ++replies;
    if (r.letter == sim::kWipeLetter) wiped = true;
    if (r.letter == sim::kReadLetter || r.letter == sim::kWriteLetter) {
      FUZZ_CHECK(r.count >= 1 && r.count <= sim::kMaxTransfer);
      FUZZ_CHECK(r.offset >= 0 && r.offset < sim::kEepromSize);
    }
  }
  const int size_bytes = config.small ? sim::kSmallEepromSize : sim::kEepromSize;
  for (int offset = 0; offset < size_bytes; ++offset) {
    if (adaptor.At(offset) == start[static_cast<std::size_t>(offset)]) continue;
    const bool inStore = (offset >= sim::kMessageStore1 && offset < sim::kMessageStore1End) ||
                         (!config.small && offset >= sim::kMessageStore2 && offset < sim::kMessageStore2End);
    bool covered = adaptor.WriteCovered(offset);
    // On a small pager an offset is also reached through its mirrors above 2 KB.
    for (int mirror = offset + sim::kSmallEepromSize; config.small && !covered && mirror < sim::kEepromSize;
         mirror += sim::kSmallEepromSize)
      covered = adaptor.WriteCovered(mirror);
    FUZZ_CHECK(covered || (wiped && inStore));
  }

  // Replies: 53, L, then L - 1 bytes each, one for every Identify and Read carried out.
  std::vector<std::uint8_t> out;
  std::int64_t due = 0;
  while (adaptor.HasOutput()) {
    FUZZ_CHECK(adaptor.PeekOutput().due_us >= due);
    due = adaptor.PeekOutput().due_us;
    out.push_back(adaptor.PeekOutput().value);
    adaptor.PopOutput();
  }
  long frames = 0;
  for (std::size_t i = 0; i < out.size();) {
    FUZZ_CHECK(out[i] == sim::kStartByte);
    FUZZ_CHECK(i + 1 < out.size() && out[i + 1] >= 2);
    i += 1 + out[i + 1];
    FUZZ_CHECK(i <= out.size());
    ++frames;
  }
  FUZZ_CHECK(frames == replies);
  return 0;
}
