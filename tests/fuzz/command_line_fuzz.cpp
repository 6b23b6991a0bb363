// The command line and its -k key script, whatever the words: the result is what the words say
// read once in order (the last file name, the last -k text, -n, an unknown switch stopping the
// reading), every option stays within its values, and the keys of the script come out of the
// TypeAheadQueue as its characters, in order, as many as the queue holds.
//
// Input: the words, separated by NUL bytes (at most 40 words).
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kit/key_reader.h"
#include "kit/keys.h"
#include "shell/command_line.h"
#include "shell/settings.h"
#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"zel830"};
  std::string word;
  for (std::size_t i = 0; i < size && words.size() <= 40; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (words.size() <= 40) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // What the words say, read the plain way.
  bool valid = true, notice = true;
  std::string fileName, keys;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool isSwitch = !w.empty() && (w[0] == '-' || (w[0] == '/' && w.find('/', 1) == std::string::npos));
    if (!isSwitch) {
      fileName = w;
      continue;
    }
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(w.size() > 1 ? w[1] : '\0')));
    if (letter == 'k') keys = w.substr(2);
    if (letter == 'n') notice = false;
    if (std::strchr("mcsbrkin", letter) == nullptr || letter == '\0') {
      valid = false;
      break;
    }
  }

  shell::SettingsRecord settings{};
  settings.IntlCharsMode = shell::kIntlCharsTest;
  const shell::CommandLineResult result =
      shell::ApplyCommandLine(static_cast<int>(words.size()), argv.data(), settings);
  FUZZ_CHECK(result.valid == valid);
  if (valid) {
    FUZZ_CHECK(result.fileName == fileName);
    FUZZ_CHECK(result.startupKeys == keys);
    FUZZ_CHECK(result.notice == notice);
  }
  FUZZ_CHECK(settings.MonoDisplay <= 1 && settings.SnowCheck <= 1 && settings.BiosVideo <= 1);
  FUZZ_CHECK(settings.ComPortIndex == 0);
  FUZZ_CHECK(settings.IntlCharsMode == 0 || settings.IntlCharsMode == 1 ||
             settings.IntlCharsMode == shell::kIntlCharsTest);
  FUZZ_CHECK(settings.SettingsChanged <= 1);

  // The key script.
  kit::TypeAheadQueue.Clear();
  shell::QueueStartupKeys(result.startupKeys);
  const std::size_t queued = std::min<std::size_t>(result.startupKeys.size(), kit::KeyQueue::kCapacity);
  FUZZ_CHECK(static_cast<std::size_t>(kit::TypeAheadQueue.Count()) == queued);
  for (std::size_t i = 0; i < queued; ++i) {
    const kit::Key key = kit::TypeAheadQueue.Pop();
    FUZZ_CHECK(kit::KeyChar(key) == static_cast<std::uint8_t>(result.startupKeys[i]));
  }
  FUZZ_CHECK(kit::TypeAheadQueue.Empty());
  return 0;
}
