/*
 * Simulates the programming adaptor and the pager in it, on a clock supplied by the caller in
 * microseconds. Received bytes pass through a small parser; a complete frame is executed against
 * the EEPROM image, and any reply is queued with the time each character arrives. Pager changes
 * that have fallen due are applied before a byte or break is handled, so times must be passed in
 * ascending order. Frames, noise and replies all go into one log, which also serves to tell which
 * offsets were written.
 */
#include "sim/adaptor.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "host/serial_port.h"
#include "sim/default_pagers.h"

namespace sim {
namespace {

// Stands for the silence before the first activity, longer than any gap that is tested for; a
// quarter of the maximum leaves room for adding times to it.
constexpr std::int64_t kLongAgoUs = std::numeric_limits<std::int64_t>::max() / 4;

// Image offset from a Read or Write address field; -1 when the field is malformed.
int DecodeAddress(std::uint8_t high, std::uint8_t low) {
  // Bit 7 must be set and bits 6 and 0 clear; bits 5 to 1 become offset bits 12 to 8. For example,
  // 0xA6 0x10 gives 0x26 << 7 = 0x1300, then 0x1310.
  if ((high & 0x80) == 0 || (high & 0x41) != 0) return -1;
  return ((high & 0x3E) << 7) | low;
}

// Offset of the i-th byte of a write at the offset: an EEPROM page write wraps inside its
// 16-byte page.
int PageWrapped(int offset, int i) { return (offset & ~0x0F) | ((offset + i) & 0x0F); }

const char* StatusText(FrameStatus status) {
  switch (status) {
    case FrameStatus::kDone: return "";
    case FrameStatus::kNoPager: return " (no pager)";
    case FrameStatus::kBusy: return " (busy writing)";
    case FrameStatus::kRejected: return " (rejected)";
    case FrameStatus::kIncomplete: return " (incomplete)";
    case FrameStatus::kNoise: return " (noise)";
  }
  return "";
}

}  // namespace

// The time is printed in milliseconds with the microseconds as decimals: 1234567 becomes 1234.567.
std::string FormatFrameRecord(const FrameRecord& record) {
  char head[48];
  std::snprintf(head, sizeof head, "%9lld.%03lld %s", static_cast<long long>(record.time_us / 1000),
                static_cast<long long>(record.time_us % 1000),
                record.direction == Direction::kToAdaptor ? "PC " : "ZEL");
  std::string line = head;
  for (std::uint8_t b : record.bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", b);
    line += hex;
  }
  line += StatusText(record.status);
  if (record.lost > 0) line += " (" + std::to_string(record.lost) + " lost)";
  return line;
}

std::string FormatPagerChange(const PagerChange& change) {
  char line[96];
  std::snprintf(line, sizeof line, "%9lld.%03lld --- pager %d (%s) %s",
                static_cast<long long>(change.at_us / 1000), static_cast<long long>(change.at_us % 1000),
                change.number, change.serial.c_str(), change.in ? "put in" : "taken out");
  return line;
}

// Returns -1 as soon as a character is not a digit, which callers take as having no number to
// count from.
std::int64_t SerialNumberOf(const Eeprom& eeprom) {
  std::int64_t serial = 0;
  for (int i = 0; i < kSerialNumberLength; ++i) {
    const std::uint8_t c = eeprom[kSerialNumberOffset + i];
    if (c < '0' || c > '9') return -1;
    serial = serial * 10 + (c - '0');
  }
  return serial;
}

Eeprom WithSerialNumber(Eeprom eeprom, std::int64_t serial) {
  // Fills the field from its last digit backwards, so 42 gets leading zeros and a number too long
  // for the field loses its high digits.
  for (int i = kSerialNumberLength - 1; i >= 0; --i) {
    eeprom[kSerialNumberOffset + i] = static_cast<std::uint8_t>('0' + serial % 10);
    serial /= 10;
  }
  return eeprom;
}

bool SeriesFits(const Eeprom& eeprom, int pagers) {
  const std::int64_t first = SerialNumberOf(eeprom);
  // The last pager has number first + pagers - 1: three pagers from 10 need 10, 11 and 12.
  return first >= 0 && pagers >= 1 && first + (pagers - 1) <= kLastSerialNumber;
}

Eeprom PlausiblePager() { return kDefaultPager; }

Eeprom PlausibleSmallPager() { return kDefaultSmallPager; }

Adaptor::Adaptor(const Config& config)
    : Adaptor(config, config.small ? PlausibleSmallPager() : PlausiblePager()) {}

Adaptor::Adaptor(const Config& config, const Eeprom& eeprom) : config_(config), eeprom_(eeprom) {
  if (config_.small) std::fill(eeprom_.begin() + kSmallEepromSize, eeprom_.end(), std::uint8_t{0});
  // Kept unchanged as the pattern from which PutIn makes each pager.
  first_ = eeprom_;
  PutIn(1, 0);
}

void Adaptor::PutIn(int number, std::int64_t t_us) {
  const std::int64_t first = SerialNumberOf(first_);
  // Starts from first_, so nothing written to the previous pager carries over. In a series pager 3
  // gets the first serial number plus 2; without a series, or with a serial number that is not all
  // digits, the pattern is used as it is.
  eeprom_ = config_.series.pagers > 0 && first >= 0 ? WithSerialNumber(first_, first + number - 1) : first_;
  pager_ = last_put_in_ = number;
  serial_.assign(eeprom_.begin() + kSerialNumberOffset, eeprom_.begin() + kSerialNumberOffset + kSerialNumberLength);
  written_ = false;
  last_work_us_ = t_us;
  failed_once_.clear();
  if (config_.series.pagers > 0) changes_.push_back({t_us, number, true, serial_});
}

void Adaptor::Advance(std::int64_t t_us) {
  const Series& series = config_.series;
  if (series.pagers <= 0) return;
  for (;;) {
    // Changes are stamped with the time they fell due, not with t_us, so one long step can take a
    // pager out and put the next in. The new pager has not been written, which makes NextChangeUs
    // return -1 and ends the loop.
    const std::int64_t due = NextChangeUs();
    if (due < 0 || due > t_us) return;
    if (pager_ != 0) {
      const PagerChange out{due, pager_, false, serial_};
      changes_.push_back(out);
      taken_out_.push_back({out, eeprom_});
      pager_ = 0;
      taken_out_us_ = due;
    } else {
      PutIn(last_put_in_ + 1, due);
    }
  }
}

std::int64_t Adaptor::NextChangeUs() const {
  const Series& series = config_.series;
  if (series.pagers <= 0) return -1;
  // A pager is taken out only after a write was carried out on it, counted from its last read,
  // write or wipe. With work at 5000000 and a delay of 2000000 it leaves at 7000000.
  if (pager_ != 0) return written_ ? last_work_us_ + series.take_out_after_us : -1;
  return last_put_in_ < series.pagers ? taken_out_us_ + series.put_in_after_us : -1;
}

std::vector<TakenOutPager> Adaptor::CollectTakenOut() {
  std::vector<TakenOutPager> out;
  // The swap empties the member, so each pager is handed over once.
  out.swap(taken_out_);
  return out;
}

// A write at a stuck offset never sticks; at a stuck-once offset, not the first time on each pager.
bool Adaptor::Sticks(int index) {
  const auto at = [&](const std::vector<int>& offsets) {
    // Configured offsets go through Index as well, so on a small pager a fault given at a mirrored
    // offset still matches.
    return std::find_if(offsets.begin(), offsets.end(), [&](int s) { return Index(s) == index; }) != offsets.end();
  };
  if (at(config_.faults.stuck)) return false;
  if (!at(config_.faults.stuck_once) ||
      std::find(failed_once_.begin(), failed_once_.end(), index) != failed_once_.end())
    return true;
  // Remembers the failure so that the next write here succeeds; PutIn clears the list for the next
  // pager.
  failed_once_.push_back(index);
  return false;
}

// A small EEPROM decodes only 11 address bits, so higher offsets mirror the first 2 KB.
int Adaptor::Index(int offset) const {
  // The mask relies on sizes that are powers of two; on a small pager 0x0810 becomes 0x0010.
  return offset & (config_.small ? kSmallEepromSize - 1 : kEepromSize - 1);
}

bool Adaptor::PagerPresent() const {
  // Execute counts a frame before asking, so pull_after 2 lets two frames through and the third
  // finds no pager; a negative value turns this off.
  return !pulled_ && pager_ != 0 && !config_.faults.no_pager &&
         (config_.faults.pull_after < 0 || frames_ <= config_.faults.pull_after);
}

void Adaptor::SetPagerPresent(bool present) {
  pulled_ = !present;
  // The configured faults must be cleared too, or the pager would still count as absent.
  if (present) {
    config_.faults.no_pager = false;
    config_.faults.pull_after = -1;
  }
}

// Goes by the logged writes, not by the memory, so a byte that a stuck fault kept unchanged still
// counts as covered.
bool Adaptor::WriteCovered(int offset) const {
  for (const FrameRecord& r : log_) {
    if (r.direction != Direction::kToAdaptor || r.letter != kWriteLetter ||
        r.status != FrameStatus::kDone)
      continue;
    for (int i = 0; i < r.count; ++i)
      if (PageWrapped(r.offset, i) == offset) return true;
  }
  return false;
}

void Adaptor::SetBreak(bool on, std::int64_t t_us) {
  Advance(t_us);
  if (on == break_on_) return;
  if (on && parse_ != Parse::kHunt) AbandonFrame();
  break_on_ = on;
  // Stays set after the break ends until StartFrame uses it up, so one break serves one frame.
  if (on) break_seen_ = true;
  noise_index_ = -1;
  any_activity_ = true;
  last_activity_us_ = t_us;
}

void Adaptor::Receive(std::uint8_t byte, std::int64_t t_us) {
  Advance(t_us);
  if (break_on_) {
    ++bytes_in_break_;
    return;
  }
  // t_us is when the byte ends; the silence before it is measured up to where it began.
  const std::int64_t begin = t_us - host::CharTimeUs(1);
  const std::int64_t quiet = any_activity_ ? begin - last_activity_us_ : kLongAgoUs;
  any_activity_ = true;
  last_activity_us_ = t_us;
  // After a long gap the partial frame is logged as incomplete, and this byte is then judged as a
  // possible start byte.
  if (parse_ != Parse::kHunt && quiet >= kFrameGapUs) AbandonFrame();

  switch (parse_) {
    case Parse::kHunt:
      if (byte == kStartByte && quiet >= kQuietUs && (!config_.require_break || break_seen_))
        StartFrame(byte, t_us, quiet);
      else
        NoteNoise(byte, t_us);
      return;
    case Parse::kLength:
      frame_.bytes.push_back(byte);
      // The length counts itself and all that follows, so 2 is a bare letter and a whole frame has
      // length + 1 bytes.
      if (byte < 2 || byte > kMaxTextLength + 3) {
        frame_.status = FrameStatus::kRejected;
        log_.push_back(frame_);
        parse_ = Parse::kHunt;
      } else {
        parse_ = Parse::kBody;
      }
      return;
    case Parse::kBody: {
      frame_.bytes.push_back(byte);
      const int length = frame_.bytes[1];
      if (frame_.bytes.size() == 3) {
        frame_.letter = byte;
        // Checked as soon as the letter is in, so a wrong length does not swallow the bytes that
        // follow.
        if (!LengthFits(byte, length)) {
          frame_.status = FrameStatus::kRejected;
          log_.push_back(frame_);
          parse_ = Parse::kHunt;
          return;
        }
      }
      if (static_cast<int>(frame_.bytes.size()) == length + 1) {
        parse_ = Parse::kHunt;
        Execute(t_us);
      }
      return;
    }
  }
}

bool Adaptor::LengthFits(std::uint8_t letter, int length) const {
  switch (letter) {
    case kIdentifyLetter:
    case kWipeLetter: return length == 2;
    case kReadLetter: return length == 5;
    case kWriteLetter: return length >= 5 && length <= kMaxTransfer + 4;
    case kTextLetter: return length >= 3 && length <= kMaxTextLength + 3;
    default: return false;
  }
}

void Adaptor::StartFrame(std::uint8_t byte, std::int64_t t_us, std::int64_t quiet_us) {
  frame_ = FrameRecord{};
  frame_.direction = Direction::kToAdaptor;
  frame_.time_us = t_us;
  frame_.bytes.push_back(byte);
  frame_.after_break = break_seen_;
  frame_.quiet_us = quiet_us;
  break_seen_ = false;
  noise_index_ = -1;
  parse_ = Parse::kLength;
}

void Adaptor::AbandonFrame() {
  frame_.status = FrameStatus::kIncomplete;
  log_.push_back(frame_);
  parse_ = Parse::kHunt;
  noise_index_ = -1;
}

void Adaptor::NoteNoise(std::uint8_t byte, std::int64_t t_us) {
  // Adds to the last record only while that is still the noise run; anything logged in between
  // starts a new one.
  if (noise_index_ < 0 || noise_index_ != static_cast<int>(log_.size()) - 1) {
    FrameRecord noise;
    noise.direction = Direction::kToAdaptor;
    noise.time_us = t_us;
    noise.status = FrameStatus::kNoise;
    log_.push_back(noise);
    noise_index_ = static_cast<int>(log_.size()) - 1;
  }
  log_.back().bytes.push_back(byte);
}

void Adaptor::Execute(std::int64_t t_us) {
  FrameRecord& f = frame_;
  const std::vector<std::uint8_t>& b = f.bytes;
  const int length = b[1];
  if (f.letter == kReadLetter || f.letter == kWriteLetter) {
    f.offset = DecodeAddress(b[3], b[4]);
    // A read sends its count less one, so 15 asks for 16 bytes; a write's count is its length less
    // the length byte, letter and two address bytes.
    f.count = f.letter == kReadLetter ? b[5] + 1 : length - 4;
    if (f.offset < 0 || f.count > kMaxTransfer) {
      f.status = FrameStatus::kRejected;
      log_.push_back(f);
      return;
    }
  }
  if (f.letter == kTextLetter && b[length] != 0x0D) {
    f.status = FrameStatus::kRejected;
    log_.push_back(f);
    return;
  }
  ++frames_;
  // The start byte's time decides: with the pager busy until 10000, a frame begun at 9500 is
  // refused even if it ends at 12000.
  if (f.time_us < busy_until_us_) {
    f.status = FrameStatus::kBusy;
    log_.push_back(f);
    return;
  }
  if (!PagerPresent()) {
    f.status = FrameStatus::kNoPager;
    log_.push_back(f);
    return;
  }
  f.status = FrameStatus::kDone;
  // Logged before the reply is made, so the request stands ahead of its answer.
  log_.push_back(f);
  if (f.letter == kReadLetter || f.letter == kWriteLetter || f.letter == kWipeLetter) last_work_us_ = t_us;
  if (f.letter == kWriteLetter) written_ = true;

  switch (f.letter) {
    case kIdentifyLetter:
      SendReply({kStartByte, 0x02, config_.id}, t_us);
      break;
    case kTextLetter:
      texts_.emplace_back(b.begin() + 3, b.begin() + length);
      break;
    case kReadLetter: {
      std::vector<std::uint8_t> reply{kStartByte, static_cast<std::uint8_t>(f.count + 1)};
      for (int i = 0; i < f.count; ++i) reply.push_back(At(f.offset + i));
      SendReply(reply, t_us);
      break;
    }
    case kWriteLetter: {
      for (int i = 0; i < f.count; ++i) {
        // Four bytes at 0x1E land at 0x1E, 0x1F, 0x10 and 0x11.
        const int at = Index(PageWrapped(f.offset, i));
        if (Sticks(at)) eeprom_[at] = b[5 + i];
      }
      // Bytes that did not stick take their time too: 16 bytes at 500 each keep it busy for 8000.
      busy_until_us_ = t_us + f.count * config_.write_us_per_byte;
      break;
    }
    case kWipeLetter:
      // A small pager has no second message store (its offsets would mirror the configuration).
      std::fill(eeprom_.begin() + kMessageStore1, eeprom_.begin() + kMessageStore1End, kWipedByte);
      if (!config_.small)
        std::fill(eeprom_.begin() + kMessageStore2, eeprom_.begin() + kMessageStore2End,
                  kWipedByte);
      break;
    default:
      break;
  }
}

void Adaptor::SendReply(const std::vector<std::uint8_t>& payload, std::int64_t t_us) {
  FrameRecord r;
  r.direction = Direction::kToPc;
  for (int i = 0; i < config_.faults.stray; ++i) {
    // Noise that never looks like a start byte.
    noise_seed_ = noise_seed_ * 1103515245u + 12345u;
    auto noise = static_cast<std::uint8_t>(noise_seed_ >> 16);
    if (noise == kStartByte) noise = 0x00;
    r.bytes.push_back(noise);
  }
  r.bytes.insert(r.bytes.end(), payload.begin(), payload.end());

  // A reply waits for the latency and for the previous reply to leave the line.
  const std::int64_t start = std::max(t_us + config_.latency_us, tx_free_us_);
  const std::vector<long>& lose = config_.faults.lose;
  for (std::size_t i = 0; i < r.bytes.size(); ++i) {
    // Counts on across replies, stray bytes included, so the positions in lose start at 1 with the
    // first character ever sent.
    ++reply_chars_;
    if (std::find(lose.begin(), lose.end(), reply_chars_) != lose.end()) {
      ++r.lost;
      continue;
    }
    // The time comes from the position in the reply, so a lost character leaves a gap instead of
    // moving later ones forward.
    output_.push_back({start + host::CharTimeUs(static_cast<std::int64_t>(i) + 1), r.bytes[i]});
  }
  tx_free_us_ = start + host::CharTimeUs(static_cast<std::int64_t>(r.bytes.size()));
  r.time_us = start + host::CharTimeUs(1);
  log_.push_back(std::move(r));
}

}  // namespace sim
