// The simulator's own pagers are pagers the program would ship: what a programming run does to the
// image before it compares (the RIC function fields in their canonical form, the fix-up with its
// language texts and forced bytes) changes none of their bytes, and their options are the ones the
// simulator has always had.
#include <gtest/gtest.h>

#include <cstring>

#include "image/editor_texts.h"
#include "image/image_session.h"
#include "image/pager_image.h"
#include "sim/adaptor.h"

namespace {

struct Pinned {
  int offset;
  std::uint8_t large, small;
};

// RIC 1 1234567 (enabled), the function codes and beeps, the option bytes, the memory partition
// with two receiver titles, a standard pager in English.
constexpr Pinned kOptions[] = {
    {0, 0x67, 0x67},  {1, 0x45, 0x45},  {2, 0x23, 0x23},  {3, 0x05, 0x05},   {14, 0xC1, 0xC1},
    {15, 0xC6, 0xC6}, {16, 0xD6, 0xD6}, {20, 0x21, 0x21}, {21, 0x43, 0x43},  {28, 0x8F, 0x8F},
    {29, 0xA7, 0xA7}, {30, 0x47, 0x47}, {31, 0x00, 0x00}, {62, 0x00, 0x00},  {63, 0x3F, 0x0F},
    {64, 0x30, 0x24}, {65, 0xFF, 0x3F}, {79, 0x30, 0x0C}, {200, 0xFF, 0xFF}, {219, 0x8E, 0x8E},
    {220, 154, 19},   {221, 0, 0},
};

class DefaultPagerTest : public ::testing::Test {
 protected:
  void SetUp() override { s_.Year = [] { return 2026; }; }
  image::ImageSession s_;
};

TEST_F(DefaultPagerTest, AProgrammingRunsFixUpChangesNoByteOfTheSimulatorsPagers) {
  const struct {
    const char* name;
    sim::Eeprom pager;
  } cases[] = {{"8 KB", sim::PlausiblePager()}, {"2 KB", sim::PlausibleSmallPager()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::memcpy(s_.PagerImage, c.pager.data(), c.pager.size());
    image::LoadRicFunctionFields(s_);
    image::StoreRicFunctionFields(s_);
    image::FinaliseImage(s_);
    int differing = 0;
    for (std::size_t i = 0; i < c.pager.size(); ++i) differing += s_.PagerImage[i] != c.pager[i];
    EXPECT_EQ(differing, 0);
    for (std::size_t i = 0; i < c.pager.size(); ++i)
      ASSERT_EQ(s_.PagerImage[i], c.pager[i]) << "first difference at offset " << i;
  }
}

TEST_F(DefaultPagerTest, TheOptionsAreTheSimulatorsOwn) {
  const sim::Eeprom large = sim::PlausiblePager(), small = sim::PlausibleSmallPager();
  for (const Pinned& p : kOptions) {
    EXPECT_EQ(large[p.offset], p.large) << "8 KB offset " << p.offset;
    EXPECT_EQ(small[p.offset], p.small) << "2 KB offset " << p.offset;
  }
  EXPECT_EQ(std::string(large.begin() + 768, large.begin() + 792), "ZEL830 SIMULATED PAGER  ");
  EXPECT_EQ(std::string(large.begin() + 840, large.begin() + 864), "Program Mode            ");
  EXPECT_EQ(std::string(large.begin() + 0x601, large.begin() + 0x60C), "FIRE ALARM\r");
  EXPECT_EQ(std::string(large.begin() + 0x621, large.begin() + 0x62A), "SECURITY\r");
}

}  // namespace
