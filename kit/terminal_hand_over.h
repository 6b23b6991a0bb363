// Gives the terminal to another program (a shell, the e-mail program) and takes it back: the one
// routine every hand-over goes through.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace kit {

// Shows the cursor, keeps a copy of the screen, clears it in clearAttr (the real terminal too, so
// nothing from before the program took the screen stands above the other program's output), hands
// the terminal back, writes line to standard output, runs run, then takes the terminal again with
// the kept screen and the cursor hidden. The copy is put back on every way out.
void HandTerminalOver(std::uint8_t clearAttr, std::string_view line, const std::function<void()>& run);

}  // namespace kit
