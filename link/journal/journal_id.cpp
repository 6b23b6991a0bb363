#include "link/journal/journal_id.h"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace zlink {
namespace {

using Bytes = std::array<std::uint8_t, 16>;

std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash) {
  for (char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

void PutBits(Bytes& b, int first, std::uint64_t value, int count) {
  for (int i = 0; i < count; ++i) b[static_cast<std::size_t>(first + i)] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
}

// The version in the high nibble of byte 6, the RFC 4122 variant in the top bits of byte 8.
std::string Shaped(Bytes b, int version) {
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | (version << 4));
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  std::string out;
  char two[3];
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    std::snprintf(two, sizeof two, "%02x", b[i]);
    out += two;
  }
  return out;
}

}  // namespace

std::string NewJournalId() {
  Bytes b{};
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  PutBits(b, 0, static_cast<std::uint64_t>(ms), 6);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  PutBits(b, 6, Fnv1a(host, 0xCBF29CE484222325ULL), 2);
  // Random bytes from the kernel; should it have none to give, the process and the clock still
  // tell two writers apart.
  std::uint8_t random[8] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    const auto fallback = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          (static_cast<std::uint64_t>(getpid()) << 40);
    PutBits(b, 8, fallback, 8);
  } else {
    for (std::size_t i = 0; i < sizeof random; ++i) b[8 + i] = random[i];
  }
  return Shaped(b, 7);
}

std::string DerivedJournalId(std::string_view line) {
  Bytes b{};
  PutBits(b, 0, Fnv1a(line, 0xCBF29CE484222325ULL), 8);
  PutBits(b, 8, Fnv1a(line, 0x84222325CBF29CE4ULL), 8);
  return Shaped(b, 8);
}

}  // namespace zlink
