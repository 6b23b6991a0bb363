// The address rules apart from any screen or command: what an address text reads as, which
// addresses may be stored, when the 2nd and 4th address lie in different frames, and the messages
// the options editor and the companion show for them.
#include <gtest/gtest.h>

#include <string>

#include "image/address_rules.h"

namespace {

struct ValueCase {
  const char* text;
  long value;
  image::AddressFault fault;
};

TEST(AddressValue, ReadsDigitsBetweenBlanksAndNothingElse) {
  using enum image::AddressFault;
  const ValueCase cases[] = {
      {"0011501", 11501, kNone},         {"2097151", 2097151, kNone},      {"0000000", 0, kNone},
      {"       ", 0, kNone},             {"1234   ", 1234, kNone},         {"   1234", 1234, kNone},
      {"", 0, kNone},                    {"12 3456", -1, kNotAnAddress},   {"+000012", -1, kNotAnAddress},
      {"-000001", -1, kNotAnAddress},    {"12.3456", -1, kNotAnAddress},   {"00:0000", -1, kNotAnAddress},
      {"?999999", -1, kNotAnAddress},    {"9999999999", -1, kNotAnAddress}, {"0000007", 7, kRefused},
      {"2007664", 2007664, kRefused},    {"2045063", 2045063, kRefused},   {"2097152", 2097152, kRefused},
      {"0000008", 8, kNone},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(image::AddressValue(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(image::AddressTextFault(c.text), c.fault) << '"' << c.text << '"';
  }
}

struct AllowedCase {
  long address;
  bool allowed;
};

TEST(AddressAllowed, LimitsAndTheTwoRangesOfTheIdleAndSyncCodewords) {
  const AllowedCase cases[] = {
      {0, true},        {7, false},       {8, true},        {2097151, true},  {2097152, false},
      {2007663, true},  {2007664, false}, {2007667, false}, {2007671, false}, {2007672, true},
      {2045055, true},  {2045056, false}, {2045060, false}, {2045063, false}, {2045064, true},
      {1, false},       {11501, true},    {-1, false},
  };
  for (const AllowedCase& c : cases) EXPECT_EQ(image::AddressAllowed(c.address), c.allowed) << c.address;
}

struct FrameCase {
  long second, fourth;
  bool differ;
};

TEST(FramesDiffer, OnlyForTwoUsedAddressesInDifferentFrames) {
  const FrameCase cases[] = {
      {1230, 1231, true},   {1230, 0, false},  {0, 1231, false},
      {1230, 1238, false},  // 1230 and 1238 are both in frame 6
      {-1, 1231, false},    // an unreadable text warns of nothing
      {1231, -1, false},    {8, 2097151, true}, {2097151, 2097143, false},
  };
  for (const FrameCase& c : cases)
    EXPECT_EQ(image::FramesDiffer(c.second, c.fourth), c.differ) << c.second << " " << c.fourth;
}

TEST(AddressMessages, AreTheProgramsOwnTexts) {
  EXPECT_EQ(std::string(image::InvalidAddressMessage), "Invalid address used");
  // The options editor clears the warning with as many blanks: forty columns.
  EXPECT_EQ(std::string(image::FrameWarning), "Addresses 2 & 4 should be in same frame!");
  EXPECT_EQ(std::string(image::FrameWarning).size(), 40u);
  EXPECT_EQ(image::RefusedAddressText("2007664"), "2007664 is refused: Invalid address used");
}

}  // namespace
