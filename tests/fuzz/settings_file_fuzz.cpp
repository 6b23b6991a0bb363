// ZEL830.CFG as the program reads it at start-up, whatever the file holds: a file of the record's
// length or longer gives its first 21 bytes (the changed mark cleared, as nothing changed yet), a
// short file reads as zeros, and the port it names is opened only when it is one of COM1 to COM4.
#include <cstdint>
#include <cstring>
#include <fstream>

#include "files/data_file.h"
#include "fuzz_support.h"
#include "link/serial_driver.h"
#include "shell/program_state.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScratchDirectory();
  {
    std::ofstream out(shell::kSettingsFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  shell::ResetSettingsState();
  shell::ProgramSession().CriticalErrorFlag = 0;
  shell::ReadSettings();

  const auto* read = reinterpret_cast<const std::uint8_t*>(&shell::Settings);
  constexpr std::size_t kSize = sizeof(shell::SettingsRecord);
  if (size >= kSize) {
    FUZZ_CHECK(std::memcmp(read, data, offsetof(shell::SettingsRecord, SettingsChanged)) == 0);
    FUZZ_CHECK(shell::Settings.SettingsChanged == 0);
    FUZZ_CHECK(std::memcmp(read + 18, data + 18, kSize - 18) == 0);
  } else {
    for (std::size_t i = 0; i < kSize; ++i) FUZZ_CHECK(read[i] == 0);
  }
  // Whatever port number the file holds, only COM1 to COM4 name a device.
  const std::string path = zlink::ComPortPath(shell::Settings.ComPortIndex);
  FUZZ_CHECK(path.empty() == (shell::Settings.ComPortIndex > 3));
  return 0;
}
