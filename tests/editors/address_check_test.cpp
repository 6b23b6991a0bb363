// The address check apart from the screen: what an address text reads as, which addresses may be
// stored, and when the 2nd and 4th address lie in different frames.
#include <gtest/gtest.h>

#include <string>

#include "editors/address_check.h"
#include "image/ric_address.h"

namespace {

struct ValueCase {
  const char* text;
  long value;
};

TEST(AddressValue, ReadsDigitsBetweenBlanksAndNothingElse) {
  const ValueCase cases[] = {
      {"0011501", 11501}, {"2097151", 2097151}, {"0000000", 0},  {"       ", 0},
      {"1234   ", 1234},  {"   1234", 1234},    {"", 0},         {"12 3456", -1},
      {"+000012", -1},    {"-000001", -1},      {"12.3456", -1},  {"00:0000", -1},
      {"?999999", -1},    {"9999999999", -1},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(editors::AddressValue(c.text), c.value) << '"' << c.text << '"';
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
      {1, false},       {11501, true},
  };
  for (const AllowedCase& c : cases) EXPECT_EQ(image::AddressAllowed(c.address), c.allowed) << c.address;
}

TEST(FramesDiffer, OnlyForTwoUsedAddressesInDifferentFrames) {
  EXPECT_TRUE(editors::FramesDiffer(1230, 1231));
  EXPECT_FALSE(editors::FramesDiffer(1230, 0));
  EXPECT_FALSE(editors::FramesDiffer(0, 1231));
  EXPECT_FALSE(editors::FramesDiffer(1230, 1238));  // 1230 and 1238 are both in frame 6
  EXPECT_FALSE(editors::FramesDiffer(-1, 1231));    // an unreadable text warns of nothing
}

TEST(FrameWarning, FillsTheFortyColumnsItClearsWith) {
  EXPECT_EQ(std::string(editors::FrameWarning).size(), 40u);
}

}  // namespace
