// A small program on the real ncurses terminal for the tmux test: draws a framed screen with a
// national letter and shows the PC code of every key typed, until q. Options in the first word:
// c the Cyrillic code page. The key b makes it busy as a transfer is, for six seconds: a new
// picture every 50 ms ("BUSY n") and no key read, then "IDLE".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/clock.h"
#include "kit/code_page.h"
#include "kit/key_reader.h"
#include "kit/ncurses_terminal.h"
#include "kit/screen.h"
#include "kit/window.h"

int main(int argc, char** argv) {
  // Its streams as they are: one test runs it with the input gone from the start.
  auto terminal = kit::OpenNcursesTerminal(kit::StandardStreams::kAsTheyAre);
  if (!terminal) return 1;
  kit::Init(*terminal);
  const char* options = argc > 1 ? argv[1] : "";
  if (std::strchr(options, 'c')) kit::SetCodePage(kit::CodePage::kCyrillic);
  kit::OpenWindow(0, 0, 24, 79, kit::kBoxSingle, 0x74, 0x70);
  kit::WindowTitle(" Probe ", kit::TitlePos::kCentre, 0x4F);
  kit::WindowLine(20, 0x74);
  kit::WindowPrintAt(1, 1, 0x70, "Letter: \x80\x9F  Box: \xC9\xCD\xBB");
  kit::WindowPrintAt(2, 1, 0x70, kit::DisplayIsMonochrome() ? "READY mono" : "READY colour");
  kit::SetCursorVisible(false);
  int row = 3;
  int count = 0;
  for (;;) {
    kit::Key key = kit::GetKey();
    char line[40];
    std::snprintf(line, sizeof line, "KEY %04X ", static_cast<unsigned>(key));
    kit::WindowPrintAt(row, 1, 0x70, line);
    row = row >= 18 ? 3 : row + 1;
    std::snprintf(line, sizeof line, "LAST %04X #%d ", static_cast<unsigned>(key), ++count);
    kit::WindowPrintAt(21, 1, 0x70, line);
    if (key == kit::KeyForChar('q')) break;
    if (key == kit::KeyForChar('b')) {
      for (int frame = 1; frame <= 120; ++frame) {
        std::snprintf(line, sizeof line, "BUSY %d ", frame);
        kit::WindowPrintAt(19, 1, 0x70, line);
        kit::Refresh();
        host::TheClock().SleepMs(50);
      }
      kit::WindowPrintAt(19, 1, 0x70, "IDLE         ");
    }
    if (key == kit::KeyForChar('s')) {  // a shell in between, as F10 does
      kit::SuspendTerminal();
      int rc = std::system("echo SHELL-RAN; sleep 1");
      kit::ResumeTerminal();
      kit::WindowPrintAt(19, 1, 0x70, rc == 0 ? "BACK" : "BACK (shell failed)");
    }
  }
  kit::CloseAllWindows();
  kit::Shutdown();
  return 0;
}
