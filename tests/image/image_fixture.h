// Every image test works on a session of its own, as the program starts it, with a fixed calendar
// year. SessionTest takes the kind of session the code under test works on (the file steps' for
// the printouts).
#pragma once
#include <gtest/gtest.h>

#include "image/image_session.h"
#include "image/pager_image.h"
#include "tests/common/fixed_year.h"

namespace image::testing {

using test_common::FixedYear;

template <class SessionType>
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { s.Year = FixedYear; }
  // The start-up image: built-in defaults, finalised.
  void BuildDefaults() {
    InitialiseImage(s);
    FinaliseImage(s);
  }

  SessionType s;
};

using ImageTest = SessionTest<ImageSession>;

}  // namespace image::testing
