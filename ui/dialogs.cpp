/*
 * Puts up the program's pop-up windows over the kit's window stack: messages that wait for a key,
 * notices that stay, an error box, yes/no prompts and the toggle that steps a form field through a
 * list. Messages and notices share MessageWindow, which first closes the notice held in g_notice,
 * so at most one notice is kept at a time. The prompts hide the cursor while they draw and put its
 * old state back at the end. ToggleChoice hands its result to the form as queued keys. A window
 * that cannot be opened leads to FatalWindowError, except in ErrorBox, which returns -1.
 */
#include "ui/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/form.h"
#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/screen.h"
#include "kit/terminal.h"
#include "kit/text.h"
#include "ui/colour_table.h"
#include "ui/program_end.h"

namespace ui {

// Index in the list of the entry ToggleChoice last ended on.
int ToggleIndex = 0;
// The key that ended the last ToggleChoice, after Left and Right were turned into Shift-Tab and
// Tab; EarlierToggleKey holds the one before it.
kit::Key LastToggleKey = 0;
kit::Key EarlierToggleKey = 0;

namespace {

// Windows are kept clear of the bottom rows and the right margin.
constexpr int kLowestRow = 22;
constexpr int kRightmostCol = 77;

// About five seconds: how long a message waits for its key.
constexpr int kMessageWaitTicks = 90;

kit::WindowHandle g_notice = 0;
// Set once FatalWindowError has begun, so that a failure of its own message window does not start
// it over again.
bool g_inFatalError = false;

struct Box {
  int top, left, bottom, right;
};

// Centred from the text's extent; h and w are the sizes before the bounds.
Box CentredBox(int h, int w) {
  Box b{};
  // h and w are distances between opposite edges, not counts of cells. For h 4 and w 15 the box
  // runs from row 10 to 14 and column 32 to 47. For h 30 the top would be -3, so it becomes 0, and
  // the bottom stops at 22.
  b.top = std::max(0, (24 - h) / 2);
  b.left = std::max(0, (79 - w) / 2);
  b.bottom = std::min(b.top + h, kLowestRow);
  b.right = std::min(b.left + w, kRightmostCol);
  return b;
}

void CloseNoticeWindow() {
  kit::CloseWindowIfOpen(g_notice);
  g_notice = 0;
}

std::string Format(const char* format, va_list args) {
  // A longer text is cut to fit; vsnprintf keeps the last byte for the terminator.
  char buffer[kMessageBufferSize];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

// The common part of ShowMessage and ShowNotice; message selects the "OK" kind.
void MessageWindow(const char* text, bool message) {
  const bool cursorWas = kit::CursorVisible();
  kit::SetCursorVisible(false);
  // Done before the test for empty text, which is why an empty or null text serves to close the
  // notice and show nothing.
  CloseNoticeWindow();
  if (text == nullptr || *text == '\0') {
    kit::SetCursorVisible(cursorWas);
    return;
  }
  const kit::TextSize extent = kit::TextExtent(text);
  const int lines = extent.lineFeeds;
  int h = lines + 2, w = extent.width + 2;
  if (message) {
    // Two rows more than a notice: a blank one and the one for "OK". The text "a\nb" has one line
    // feed, so h is 3 as a notice and 5 as a message.
    h = lines + 4;
    w = std::max(extent.width + 2, 15);
  }
  const Box b = CentredBox(h, w);
  kit::WindowHandle handle =
      kit::OpenWindow(b.top, b.left, b.bottom, b.right, kit::kBoxSingle, Attr(kMessageBorder), Attr(kMessageText));
  if (handle == 0) FatalWindowError();
  AddShadow();
  kit::WindowWrite(text);
  if (message) {
    kit::WindowGeometry g;
    kit::GetWindowGeometry(handle, g);
    // The text fills rows 0 to lines, so "OK" belongs on lines + 2, after a blank row. When
    // CentredBox has cut a tall window short, it goes on the last row instead.
    const int okRow = std::min(lines + 2, g.rows - 1);
    kit::WindowPrintAt(okRow, std::max(0, (g.cols - 2) / 2), Attr(kMessageOk), "OK");
    kit::WaitKey(kit::TicksToMs(kMessageWaitTicks), true);
    // Takes no handle: it closes the window opened above. A message therefore never gets into
    // g_notice; a notice does, and stays up until the next call.
    kit::CloseWindow();
  } else {
    g_notice = handle;
  }
  kit::SetCursorVisible(cursorWas);
}

// The window of a yes/no prompt, the text written and the cursor after it.
void OpenPrompt(const char* text) {
  const kit::TextSize extent = kit::TextExtent(text);
  // For 20 columns of text, right is left + 22, which leaves 21 columns between the borders: one
  // to spare for the answer AskYesNo writes.
  const Box b = CentredBox(extent.lineFeeds + 2, extent.width + 2);
  if (kit::OpenWindow(b.top, b.left, b.bottom, b.right, kit::kBoxSingle, Attr(kPromptBorder),
                      Attr(kPromptText)) == 0)
    FatalWindowError();
  kit::WindowWrite(text);
}

char Upper(kit::Key key) { return static_cast<char>(std::toupper(kit::KeyChar(key))); }

bool IsToggleEndingKey(kit::Key key) {
  static constexpr kit::Key kEnding[] = {
      kit::kEsc,  kit::kShiftTab, kit::kTab,  kit::kCtrlEnter, kit::kEnter, kit::kF2,   kit::kF3,
      kit::kF4,   kit::kF5,       kit::kF6,   kit::kF7,        kit::kF8,    kit::kF9,   kit::kF10,
      kit::kUp,   kit::kPgUp,     kit::kLeft, kit::kRight,     kit::kDown,  kit::kPgDn, kit::kCtrlEnd,
      kit::kCtrlHome,
  };
  return std::find(std::begin(kEnding), std::end(kEnding), key) != std::end(kEnding);
}

}  // namespace

// The first argument is read as a printf format, so a text that may hold percent signs belongs
// behind "%s", as FatalWindowError does with its reason.
void ShowMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = format != nullptr ? Format(format, args) : std::string();  // none: closes
  va_end(args);
  MessageWindow(text.c_str(), true);
}

void ShowNotice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = format != nullptr ? Format(format, args) : std::string();  // none: closes
  va_end(args);
  MessageWindow(text.c_str(), false);
}

void CloseNotice() { MessageWindow(nullptr, false); }

// Asks the kit as well, because the window may have been closed by other means while g_notice
// still holds its handle.
kit::WindowHandle NoticeWindow() { return kit::WindowIsOpen(g_notice) ? g_notice : 0; }

// Returns 0 once a key has been pressed, or -1 without waiting when the text is too long or the
// window does not open.
int ErrorBox(const char* text) {
  if (text == nullptr) text = "";
  int n = 0;
  for (const char* p = text; *p; ++p) {
    // Control characters are left out of the width. The cast matters where char is signed: a byte
    // such as 0xE9 would be negative and go uncounted.
    if (static_cast<unsigned char>(*p) >= 0x20) ++n;
  }
  const kit::CursorPos cursor = kit::GetCursorPos();
  // Two rows below the cursor, or above it near the bottom: row 20 gives rows 22 to 24, row 21
  // gives 17 to 19.
  const int top = cursor.row <= 20 ? cursor.row + 2 : cursor.row - 4;
  // n + 3 is the distance between the side borders, which leaves room for the text and a blank on
  // either side. On 80 columns the longest text is 75 characters, in columns 1 to 79.
  if (n + 3 > kit::kScreenCols - 2) {
    kit::SetError(kit::ErrorCode::kStringTooLong);
    return -1;
  }
  const int left = (kit::kScreenCols - (n + 3)) / 2;
  if (kit::OpenWindow(top, left, top + 2, left + n + 3, kit::kBoxSingle, Attr(kMessageBorder),
                      Attr(kMessageText)) == 0)
    return -1;
  kit::WindowTitle("Error", kit::TitlePos::kCentre, Attr(kMessageBorder));
  kit::SetWindowAttr(Attr(kMessageOk));
  kit::WindowWrite(" ");
  kit::WindowWrite(text);
  kit::Bell();
  kit::WaitKey(-1, true);
  kit::CloseWindow();
  kit::SetCursorPos(cursor.row, cursor.col);
  return 0;
}

int AskYesNo(const char* text, int defaultNo, int helpCategory) {
  const bool cursorWas = kit::CursorVisible();
  kit::SetCursorVisible(false);
  OpenPrompt(text);
  // Keys struck before the question was on the screen must not answer it.
  kit::DiscardTypedKeys();
  kit::SetCursorVisible(true);
  AddShadow();
  kit::PushHelpCategory(static_cast<std::uint16_t>(helpCategory));
  char answer = 0;
  while (answer == 0) {
    const kit::Key key = kit::GetKey();
    const char c = Upper(key);
    if (key == kit::kEnter) {
      answer = defaultNo ? 'N' : 'Y';
    } else if (key == kit::kEsc) {
      // Leaves answer at 0, which returns No whatever the default is and writes no letter. With
      // EscSwitch off, Esc is ignored and the loop goes on.
      if (kit::EscSwitch) break;
    } else if (c == 'Y' || c == 'N') {
      answer = c;
    }
  }
  if (answer != 0) kit::WindowWrite(std::string_view(&answer, 1));
  kit::PopHelpCategory();
  kit::CloseWindow();
  kit::SetCursorVisible(cursorWas);
  return answer == 'Y' ? 1 : 0;
}

// Has no default: Enter and Esc are passed over like other keys, and only Y or N in either case
// ends the wait, apart from the no-key case below.
int AskYesNoStrict(const char* text, int helpCategory) {
  const bool cursorWas = kit::CursorVisible();
  kit::SetCursorVisible(false);
  OpenPrompt(text);
  kit::SetCursorVisible(true);
  AddShadow();
  kit::PushHelpCategory(static_cast<std::uint16_t>(helpCategory));
  char answer = 0;
  while (answer != 'Y' && answer != 'N') {
    const kit::Key key = kit::ReadKeyDirect();
    if (key == kit::kNoKey) {  // told to end: No; the program ends at its next key wait
      answer = 'N';
      break;
    }
    answer = Upper(key);
  }
  kit::PopHelpCategory();
  kit::CloseWindow();
  kit::SetCursorVisible(cursorWas);
  return answer == 'Y' ? 1 : 0;
}

void ToggleChoice(const char* const* list) {
  const bool cursorWas = kit::CursorVisible();
  kit::SetCursorVisible(false);
  const kit::FormField* field = kit::CurrentField();
  const int index = kit::CurrentFieldIndex();
  const std::string current = field ? kit::FieldText(index) : std::string();
  const int length = field ? static_cast<int>(field->picture.size()) : 0;
  int count = 0;
  while (list != nullptr && list[count] != nullptr) ++count;
  int chosen = kit::FindChoice(current, list);
  kit::Key ending = kit::kNoKey;
  for (;;) {
    if (field && count > 0) {
      char shown[128];
      // Pads the entry with blanks to the field's length, so a shorter choice wipes out the longer
      // one before it. A longer entry is cut to the field when printed.
      std::snprintf(shown, sizeof shown, "%-*s", length, list[chosen]);
      kit::WindowPrintAt(field->row, field->col, Attr(kFieldEdited),
                         std::string_view(shown, std::min<std::size_t>(static_cast<std::size_t>(length),
                                                                       std::string_view(shown).size())));
    }
    const kit::Key key = kit::GetKey();
    if (IsToggleEndingKey(key)) {
      ending = key;
      break;
    }
    const std::uint8_t c = kit::KeyChar(key);
    if (c >= 0x20 && c <= 0x7E && count > 0) {
      // Moves to the next entry that is not empty, wrapping at the end: in "Yes", "", "No" it goes
      // from 0 to 2 and then back to 0. The bound of count steps ends the search when all entries
      // are empty.
      for (int step = 0; step < count; ++step) {
        chosen = (chosen + 1) % count;
        if (list[chosen][0] != '\0') break;
      }
    }
  }
  ToggleIndex = chosen;
  if (ending == kit::kLeft) ending = kit::kShiftTab;
  if (ending == kit::kRight) ending = kit::kTab;
  // The choice is delivered as if typed: "No" ended with Right queues Home, N, o, Ctrl-U, Tab. The
  // ending key goes last so that the text is in before the field is left.
  kit::TypeAheadQueue.Push(kit::kHome);
  if (count > 0) {
    for (const char* p = list[chosen]; *p; ++p) kit::TypeAheadQueue.Push(kit::KeyForChar(static_cast<std::uint8_t>(*p)));
  }
  kit::TypeAheadQueue.Push(kit::kCtrlU);
  kit::TypeAheadQueue.Push(ending);
  // Must come before the next line, which overwrites the value it keeps.
  EarlierToggleKey = LastToggleKey;
  LastToggleKey = ending;
  kit::SetCursorVisible(cursorWas);
}

void FatalWindowError() {
  // Fetched before ShowMessage, whose own kit calls may record a different error.
  const char* reason = kit::ErrorText(kit::LastError());
  if (g_inFatalError) {
    // Its own message window could not be shown either: say it once the terminal is back.
    SetExitMessage(std::string("Window Error: ") + reason + "\n", ExitStream::kError);
    EndProgram(kExitFatal);
  }
  // Has to be set before ShowMessage: if that window fails too, MessageWindow calls this function
  // again, and the branch above then ends the program instead of recursing.
  g_inFatalError = true;
  SetExitMessage(std::string("Window Error: ") + reason + "\n", ExitStream::kError);
  ShowMessage("Window Error:\n%s", reason);
  EndProgram(kExitFatal);
}

void OutOfMemory() {
  // Standard output is the screen while the kit runs: the text follows once it is given back.
  SetExitMessage("\nOut of Memory\n", ExitStream::kOutput);
  EndProgram(kExitOutOfMemory);
}

void AddShadow() {
  // The monochrome set has 0 here, so its windows get no shadow. The call names no window, so it
  // belongs right after the opening.
  if (Attr(kShadow) != 0) kit::WindowShadow(Attr(kShadow));
}

// Polls without waiting, for use inside long work. It takes one waiting key per call, and a key
// other than Esc or F10 is used up and lost. A request to terminate counts as an abort.
int AbortKeyPending() {
  if (TerminationRequested()) return 1;
  if (!kit::KeyboardKeyWaiting()) return 0;
  const kit::Key key = kit::TakeKeyboardKey();
  return key == kit::kEsc || key == kit::kF10 ? 1 : 0;
}

void ResetDialogState() {
  // Only forgets the handle; a notice still on the screen is not closed by this.
  g_notice = 0;
  g_inFatalError = false;
  ToggleIndex = 0;
  LastToggleKey = 0;
  EarlierToggleKey = 0;
}

}  // namespace ui
