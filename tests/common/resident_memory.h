// Whether a test can hold a program's peak resident memory against a bound: AddressSanitizer's
// shadow memory and its quarantine of freed blocks make resident memory follow what a run
// allocated in all, not what it holds, so under it the figure is not measured.
#pragma once

namespace test_common {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kResidentMemoryMeasured = false;
#else
inline constexpr bool kResidentMemoryMeasured = true;
#endif
#else
inline constexpr bool kResidentMemoryMeasured = true;
#endif

}  // namespace test_common
