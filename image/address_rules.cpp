#include "image/address_rules.h"

#include "image/pager_image.h"

namespace image {
namespace {

struct AddressRange {
  long first, last;
};

// Addresses whose 18 codeword address bits equal those of the idle codeword 0x7A89C197 and of the
// synchronisation codeword 0x7CD215D8: in every frame they would be mistaken for them.
constexpr AddressRange RefusedRanges[] = {
    {2007664, 2007671},
    {2045056, 2045063},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool AddressAllowed(long address) {
  if (address == 0) return true;
  if (address < LowestAddress || address > HighestAddress) return false;
  for (const AddressRange& r : RefusedRanges)
    if (address >= r.first && address <= r.last) return false;
  return true;
}

long AddressValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long value = 0;
  int digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    if (digits >= 9) return -1;  // far beyond any address; keeps the sum in range
    value = value * 10 + (text[i] - '0');
  }
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size() ? value : -1;
}

AddressFault AddressTextFault(std::string_view text) {
  const long address = AddressValue(text);
  if (address < 0) return AddressFault::kNotAnAddress;
  return AddressAllowed(address) ? AddressFault::kNone : AddressFault::kRefused;
}

bool FramesDiffer(long second, long fourth) { return second > 0 && fourth > 0 && second % 8 != fourth % 8; }

std::string RefusedAddressText(std::string_view digits) {
  return std::string(digits) + " is refused: " + InvalidAddressMessage;
}

}  // namespace image
