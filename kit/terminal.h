// The terminal that shows the virtual screen and delivers keys, and the kit's start and end.
// Backends: ncurses (ncurses_terminal.h, the program) and headless (headless_terminal.h, tests).
#pragma once
#include <cstdint>

#include "kit/code_page.h"
#include "kit/keys.h"
#include "kit/screen.h"

namespace kit {

// A rectangle of the screen, rows and columns inclusive; top < 0 means none.
struct ScreenArea {
  int top = -1, left = -1, bottom = -1, right = -1;
};

// What one refresh shows.
struct Frame {
  const ScreenCells* cells = nullptr;
  CodePage codePage = CodePage::kLatin;
  CursorPos cursor;
  bool cursorVisible = true;
  // Where the user is working: the active window (border included). A terminal that shows only
  // part of the screen keeps it in view, and the cursor as well while it is shown.
  ScreenArea focus;
};

class Terminal {
 public:
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  // Detaches itself from the kit when it is the terminal in use.
  virtual ~Terminal();

  // Shows the frame (the backend sends only what changed).
  virtual void Present(const Frame& frame) = 0;
  // A key within timeoutMs (< 0: no limit, 0: only a key already there); kNoKey on time-out or
  // when a signal cut the wait short. endless: the kit's own wait has no time-out and it will call
  // again after an empty return (the idle routine runs in between).
  virtual Key ReadKey(int timeoutMs, bool endless) = 0;
  // Throws away keys already typed.
  virtual void DiscardTyped() = 0;
  // Hands the real terminal back (for a shell) and takes it again; Resume shows the last frame.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // While suspended: clears the real terminal in a PC attribute, the cursor at its top left, so
  // what stood there before the program took the screen does not reappear above another program.
  virtual void ClearSuspended(std::uint8_t attr) = 0;
  virtual void Bell() = 0;
  // Whether the terminal shows UTF-8, so national glyphs can appear as themselves.
  virtual bool CanShowUnicode() const = 0;
  // Whether the terminal can tell the national letters of a character set apart ("EGA/VGA
  // present"): as Unicode, or as the plain stand-ins of that set outside a UTF-8 locale.
  virtual bool CanShowNational() const { return CanShowUnicode(); }
  // Whether the terminal shows no colours, only intensity and reverse (the monochrome text mode).
  virtual bool Monochrome() const { return false; }
};

// Starts the kit on a terminal (the caller keeps ownership) and shows the screen.
void Init(Terminal& terminal);
// Shows the last screen and lets go of the terminal; the kit's state stays.
void Shutdown();
// The terminal in use, nullptr before Init / after Shutdown.
Terminal* CurrentTerminal();
// Puts every kit state back to its start-up value: windows dropped (not drawn), screen blank in
// 0x07, cursor (0, 0) shown, Latin code page, queue, global keys, idle routine, help stack, help
// key and handler, HelpCategory 0, EscSwitch on, error code 0. The terminal stays attached.
void ResetKitState();

// Shows the screen and cursor on the terminal now (the key waits do it by themselves).
void Refresh();
// Hands the terminal back for a shell or another program, and takes it back with the screen shown
// again.
void SuspendTerminal();
void ResumeTerminal();
void Bell();
// EGA/VGA present: the terminal can show national glyphs (false without a terminal).
bool DisplayCanShowNational();
// The screen is in the monochrome text mode: the terminal has no colours (false without a
// terminal), so the program's monochrome attribute set suits it.
bool DisplayIsMonochrome();

}  // namespace kit
