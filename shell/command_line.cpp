/*
 * Sorts the words into file names and switches in one pass. Display switches write straight into
 * the settings, while the rest is returned in the result.
 */
#include "shell/command_line.h"

#include <cctype>
#include <cstring>

namespace shell {

bool IsSwitchWord(const char* word) {
  if (word == nullptr) return false;
  if (word[0] == '-') return true;
  // "/m" is a switch, but "/home/a.830" has a second slash and is a file name.
  return word[0] == '/' && std::strchr(word + 1, '/') == nullptr;
}

CommandLineResult ApplyCommandLine(int argc, char** argv, SettingsRecord& settings) {
  CommandLineResult result;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (!IsSwitchWord(word)) {
      result.fileName = word;
      continue;
    }
    // The cast keeps the argument in tolower's valid range when char is signed. A lone "-" yields
    // the terminator here and ends as a bad switch.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
    switch (letter) {
      case 'm':
        settings.MonoDisplay = 1;
        break;
      case 'c':
        settings.MonoDisplay = 0;
        result.colourAsked = true;
        break;
      case 's':
        settings.SnowCheck = 1;
        break;
      case 'b':
        settings.BiosVideo = 1;
        break;
      case 'r':
        settings.ComPortIndex = 0;
        settings.MonoDisplay = 0;
        settings.BiosVideo = 0;
        settings.SnowCheck = 0;
        break;
      case 'k':
        result.startupKeys = word + 2;
        // Skips the SettingsChanged mark below, as no setting was touched.
        continue;
      case 'i': {
        const char mode = static_cast<char>(std::tolower(static_cast<unsigned char>(word[2])));
        settings.IntlCharsMode = mode == 'n' ? 0 : mode == 'y' ? 1 : kIntlCharsTest;
        break;
      }
      case 'n':
        result.notice = false;
        continue;
      default:
        result.valid = false;
        result.badSwitch = word;
        return result;
    }
    settings.SettingsChanged = 1;
  }
  return result;
}

}  // namespace shell
