// The calendar year every test builds its images in (program year byte 0xC6), given to a session
// as its Year source: no test reads the calendar, and the run with the clock in another year
// (tests/environment) holds them to it.
#pragma once

namespace test_common {

inline constexpr int kFixedYear = 2026;
inline int FixedYear() { return kFixedYear; }

}  // namespace test_common
