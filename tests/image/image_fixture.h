// Every image test starts from the program's start-up state with a fixed calendar year.
#pragma once
#include <gtest/gtest.h>

#include "image/pager_image.h"
#include "tests/common/fixed_year.h"

namespace image::testing {

using test_common::FixedYear;

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetYearSource(FixedYear);
    ResetImageState();
  }
  void TearDown() override {
    SetYearSource(nullptr);
    SetCharacterSetHook(nullptr);
    ResetImageState();
  }
  // The start-up image: built-in defaults, finalised.
  void BuildDefaults() {
    InitialiseImage();
    FinaliseImage();
  }
};

}  // namespace image::testing
