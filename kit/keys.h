// PC keyboard codes as the kit delivers them: scan code in the high byte, character in the low
// byte. Every key reader of the program speaks these codes; the terminal backends map onto them.
#pragma once
#include <cstdint>

namespace kit {

using Key = int;  // a PC key code, or -1 for "no key"

inline constexpr Key kNoKey = -1;

// Named keys.
inline constexpr Key kEsc = 0x011B;
inline constexpr Key kEnter = 0x1C0D;
inline constexpr Key kCtrlEnter = 0x1C0A;
inline constexpr Key kTab = 0x0F09;
inline constexpr Key kShiftTab = 0x0F00;
inline constexpr Key kBackspace = 0x0E08;
inline constexpr Key kSpace = 0x3920;
inline constexpr Key kUp = 0x4800;
inline constexpr Key kDown = 0x5000;
inline constexpr Key kLeft = 0x4B00;
inline constexpr Key kRight = 0x4D00;
inline constexpr Key kPgUp = 0x4900;
inline constexpr Key kPgDn = 0x5100;
inline constexpr Key kHome = 0x4700;
inline constexpr Key kEnd = 0x4F00;
inline constexpr Key kIns = 0x5200;
inline constexpr Key kDel = 0x5300;
inline constexpr Key kCtrlHome = 0x7700;
inline constexpr Key kCtrlEnd = 0x7500;
inline constexpr Key kCtrlLeft = 0x7300;
inline constexpr Key kCtrlRight = 0x7400;
inline constexpr Key kCtrlU = 0x1615;
inline constexpr Key kCtrlY = 0x1519;

inline constexpr Key kF1 = 0x3B00;
inline constexpr Key kF2 = 0x3C00;
inline constexpr Key kF3 = 0x3D00;
inline constexpr Key kF4 = 0x3E00;
inline constexpr Key kF5 = 0x3F00;
inline constexpr Key kF6 = 0x4000;
inline constexpr Key kF7 = 0x4100;
inline constexpr Key kF8 = 0x4200;
inline constexpr Key kF9 = 0x4300;
inline constexpr Key kF10 = 0x4400;
inline constexpr Key kShiftF1 = 0x5400;
inline constexpr Key kShiftF2 = 0x5500;
inline constexpr Key kAltF10 = 0x7100;

// The character part of a key code (0 for keys that type nothing).
constexpr std::uint8_t KeyChar(Key k) { return static_cast<std::uint8_t>(k & 0xFF); }
constexpr int KeyScan(Key k) { return (k >> 8) & 0xFF; }

// The key code of the key that types character ch on a PC keyboard (US layout); characters
// 0x80-0xFF, typed through Alt and the keypad, come with scan code 0.
Key KeyForChar(std::uint8_t ch);

}  // namespace kit
