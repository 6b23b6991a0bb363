// The command line: an optional configuration file name and the switches -m -c -s -b -r -k -i -iy
// -in -n ("-" or "/" before the letter, the letter in either case). Words are examined once, in
// order; a later file name replaces an earlier one.
#pragma once
#include <string>

#include "shell/settings.h"

namespace shell {

inline constexpr const char* kUsageText =
    " Valid switches: (Note that option switches are saved)\n"
    "  -m = Set Monochrome display\n"
    "  -c = Set Colour display mode\n"
    "  -s = CGA snow elimination\n"
    "  -b = Use BIOS writes to video\n"
    "  -r = Reset default configuration\n"
    "  -k = Specify startup keys\n"
    "  -i = Test hardware and use international characters if OK\n"
    "  -iy = Always use international characters\n"
    "  -in = Never use international characters";

// What the words ask for beyond the settings they change.
struct CommandLineResult {
  bool valid = true;        // false: a switch letter that is not one of ours
  std::string badSwitch;    // that switch's word, as typed
  std::string fileName;     // the last word that is not a switch; empty when none
  std::string startupKeys;  // the text of the last -k
  bool notice = true;       // false after -n
  bool colourAsked = false; // -c on this command line (it outweighs NO_COLOR)
};

// Whether a word is a switch. A word starting with "/" that holds another "/" is an absolute path,
// not a switch: Linux names files that way.
bool IsSwitchWord(const char* word);

// Applies the words (argv[1] ... argv[argc - 1]) to settings; every option switch marks
// SettingsChanged. Stops at the first unknown switch with valid false (settings may be changed
// by the words before it).
CommandLineResult ApplyCommandLine(int argc, char** argv, SettingsRecord& settings);

}  // namespace shell
