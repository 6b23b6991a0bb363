// The dialog routines every part of the program talks to the user through: a message window with
// "OK", a notice that stays up while work goes on, a one-line error box, two yes/no prompts, the
// value toggle of form fields, and the fatal ends. Windows are sized and centred from their text,
// take their colours from ColourTable (colour_table.h) and leave the cursor visibility as they found it.
// Texts are code page 437 bytes; a line feed starts a new line.
#pragma once
#include <cstdint>

#include "kit/keys.h"
#include "kit/window.h"

namespace ui {

// Formatting buffer of ShowMessage and ShowNotice (longer results are cut).
inline constexpr int kMessageBufferSize = 1000;

// A window with the text, a blank row and "OK"; closes on a key or after 90 ticks (~5 s), keys
// already typed being discarded first. A window the kit refuses is fatal (FatalWindowError).
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same window without "OK", left open until CloseNotice or the next message or notice replaces
// it (at most one notice exists). A null format only closes the open notice.
void ShowNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CloseNotice();
// The window of the open notice, 0 when none is open.
kit::WindowHandle NoticeWindow();

// A box titled "Error" (one row, and one more for each line feed) just below the hardware cursor (above it from row 21 on), centred;
// rings the bell and waits for any key. 0 when shown, -1 when the text is too long for the screen
// (kit error "String is too long") or the kit refused the window.
int ErrorBox(const char* text);

// A prompt (texts end with "? ") answered with Y or N, either case; Enter gives the default (N when
// defaultNo is non-zero, else Y); Esc answers No, but only while kit::EscSwitch is on. F1 shows
// helpCategory. The answer is echoed. 1 for Yes, 0 otherwise.
int AskYesNo(const char* text, int defaultNo, int helpCategory);
// Only Y or N end it, read straight from the keyboard (no F1 acting, no global keys, no
// TypeAheadQueue, no echo). 1 for Yes, 0 for No.
int AskYesNoStrict(const char* text, int helpCategory);

// For a form field whose value is one of a fixed list (called from the field's entry routine): any
// printable key steps to the next value (wrapping, skipping empty texts), starting from the value in
// the field (kit::FindChoice) or the first entry; an ending key (Esc, Tab, Shift+Tab, Enter, Ctrl+Enter, F2-F10,
// arrows, PgUp, PgDn, Ctrl+Home, Ctrl+End) stops it. The result goes through kit::TypeAheadQueue:
// Home, the value's characters, Ctrl+U, and the ending key with Left as Shift+Tab and Right as Tab.
// list ends with a null pointer.
void ToggleChoice(const char* const* list);
// The index of the value the last toggle showed when it ended.
extern int ToggleIndex;
// The key that ended the last toggle (after the Left/Right replacement), and the one before it.
extern kit::Key LastToggleKey;
extern kit::Key EarlierToggleKey;

// "Window Error:\n%s" with the kit's current error text, then the program ends with exit code 1.
// Does not recurse: a second fatal error while the first is being shown ends the program at once.
[[noreturn]] void FatalWindowError();
// "\nOut of Memory" on standard output, then the program ends with exit code 3.
[[noreturn]] void OutOfMemory();

// Gives the active window a shadow in the kShadow attribute unless that is 0.
void AddShadow();
// Takes a key waiting at the keyboard, if any: 1 when it was Esc or F10 (or the program was told
// to end), else 0. Never waits.
// Long operations call it to let the user give up.
int AbortKeyPending();

// Start-up values: no notice open (its window forgotten, not closed), toggle words cleared, the
// fatal-error guard down.
void ResetDialogState();

}  // namespace ui
