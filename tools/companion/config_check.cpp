/*
 * Builds a list of findings about the record in an image session, in one pass from the addresses
 * through the messages and titles to the memory size. CheckConfig drives it and pushes the address
 * and memory findings itself; for texts it calls CheckText, which turns the byte UnshownByte stops
 * at into a finding. The weight check answers through a bit of the image itself, so that byte is
 * saved first and put back once the addresses are done.
 */
#include "tools/companion/config_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "image/address_rules.h"
#include "image/character_code.h"
#include "image/config_texts.h"
#include "image/field_tables.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "image/ric_address.h"

namespace companion {
namespace {

// Offsets into PagerImage, matched by index with the names below, so both arrays must keep the
// same order.
constexpr int kMessageTexts[2] = {image::SwitchOnMessage, image::SerialPortMessage};
constexpr const char* kMessageNames[2] = {image::kSwitchOnName, image::kSerialPortName};

std::string Code(std::uint8_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

std::string LanguageText(image::ImageSession& s) {
  const char* name = image::LanguageName(s.PagerImage[image::LanguageCode]);
  return name[0] != '\0' ? name : "language " + std::to_string(s.PagerImage[image::LanguageCode]);
}

// The first byte of a text that the language shows nothing for, or -1. Texts end at end, 0x03,
// 0x0D (and a 0 byte where stop0 says so); messages use only the low seven bits of a byte and also
// end after a byte with bit 7 set.
int UnshownByte(image::ImageSession& s, int offset, int length, bool message, int* at) {
  for (int i = 0; i < length; ++i) {
    const std::uint8_t raw = s.PagerImage[offset + i];
    // In a message bit 7 marks the last character and is no part of the code: 0xC1 is looked up as
    // 0x41.
    const std::uint8_t code = message ? static_cast<std::uint8_t>(raw & 0x7F) : raw;
    if (code == image::EndOfText || code == image::EndOfLine || (!message && code == 0)) return -1;
    if (image::PagerToPc(s, code) == image::NoEquivalent) {
      *at = i;
      return code;
    }
    // Tested after the lookup, so the marked last character is itself still checked.
    if (message && (raw & image::LastCharacterBit)) return -1;
  }
  return -1;
}

void CheckText(image::ImageSession& s, std::vector<Finding>& out, const std::string& field, int offset, int length, bool message) {
  int at = 0;
  const int code = UnshownByte(s, offset, length, message, &at);
  if (code < 0) return;
  // The position is told from 1: at 0 reads "character 1".
  out.push_back({field, "character " + std::to_string(at + 1) + " (code " + Code(static_cast<std::uint8_t>(code)) +
                            ") cannot be shown in " + LanguageText(s)});
}

}  // namespace

std::vector<Finding> CheckConfig(image::ImageSession& s) {
  std::vector<Finding> out;
  const std::uint8_t savedWeak = s.PagerImage[image::WeakCodewordByte];

  long values[4];
  image::AddressFault faults[4];
  char digits[4][image::RicDigits + 1];
  for (int r = 0; r < 4; ++r) {
    image::DecodeRic(s, r + 1, digits[r]);
    values[r] = image::AddressValue(digits[r]);
    faults[r] = image::AddressTextFault(digits[r]);
    if (faults[r] == image::AddressFault::kNotAnAddress) {
      out.push_back({image::kAddressNames[r], std::string(digits[r]) + " is not seven decimal digits"});
    } else if (faults[r] == image::AddressFault::kRefused) {
      out.push_back({image::kAddressNames[r], image::RefusedAddressText(digits[r])});
    }
  }
  // Indexes 1 and 3 are addresses 2 and 4; the finding is filed under address 2 alone.
  if (image::FramesDiffer(values[1], values[3])) out.push_back({image::kAddressNames[1], image::FrameWarning});
  for (int r = 0; r < 4; ++r) {
    // A refused address is told once, as refused.
    if (values[r] <= 0 || faults[r] != image::AddressFault::kNone) continue;
    // The bit is cleared before each check, or a weak address would make the ones after it look
    // weak too.
    s.PagerImage[image::WeakCodewordByte] &= static_cast<std::uint8_t>(~image::WeakCodewordBit);
    image::CheckCodewordWeight(s, digits[r], r + 1);
    if (s.PagerImage[image::WeakCodewordByte] & image::WeakCodewordBit)
      out.push_back({image::kAddressNames[r], "weak codeword: the pager may not receive this address reliably"});
  }
  s.PagerImage[image::WeakCodewordByte] = savedWeak;

  for (int m = 0; m < 2; ++m) CheckText(s, out, kMessageNames[m], kMessageTexts[m], image::MessageLength, true);

  const bool large = image::LargeMemory(s);
  bool anyServiceFlag = false;
  for (const image::FieldDescriptor& flag : image::ServiceFlagTable) anyServiceFlag = anyServiceFlag || image::GetField(s, flag) != 0;
  for (int k = 0; k < 16; ++k) {
    // k counts four function codes to each address: k 6 is address 2, function code 2.
    const int r = k / 4 + 1, f = k % 4;
    // r >= 2 stands before the table lookup because k - 4 is negative for the first address, which
    // has no service flags.
    const bool service = large && image::ServicesPresent(s) && r >= 2 && image::GetField(s, image::ServiceFlagTable[k - 4]) != 0;
    if (service) {
      CheckText(s, out, image::FunctionName(k) + " title", image::ServiceTitleSlot(r, f), image::ServiceTitleSlotSize, false);
    } else if (s.PagerImage[image::ReceiverTitleSlot(r, f)] == image::TitleStoredMark) {
      // The slot's first byte is the stored mark, so the text starts one byte later and is one
      // byte shorter.
      CheckText(s, out, image::FunctionName(k) + " title", image::ReceiverTitleSlot(r, f) + 1, image::ReceiverTitleSlotSize - 1, false);
    }
  }
  if (!large && (image::ServicesPresent(s) || anyServiceFlag))
    out.push_back({"MEMORY", "information services are set on a 2 KB pager (1k), which cannot hold them"});
  return out;
}

}  // namespace companion
