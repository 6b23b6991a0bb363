// The simulator's own pagers, as the program's start-up makes its default image (language texts and
// forced bytes included), with the simulator's RIC 1 1234567, serial number "0012345678",
// switch-on text and two receiver titles. Made at build time by zel830-default-pager.
#pragma once
#include "sim/adaptor.h"

namespace sim {

extern const Eeprom kDefaultPager;       // 8 KB
extern const Eeprom kDefaultSmallPager;  // 2 KB: byte 65 0x3F, nothing above offset 2047

}  // namespace sim
