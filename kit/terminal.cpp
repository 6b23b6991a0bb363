/*
 * Connects the virtual screen to one attached terminal, held by a pointer the kit does not own.
 * Refresh presents a frame only when the changed flag was up; Init and ResumeTerminal lower the
 * flag and present in any case, as the real display may show something else by then.
 */
#include "kit/terminal.h"

#include "kit/kit_error.h"
#include "kit/kit_state.h"
#include "kit/window.h"

namespace kit {
namespace {

Terminal* g_terminal = nullptr;

void Present() {
  Frame frame;
  frame.cells = &Screen();
  frame.codePage = CurrentCodePage();
  frame.cursor = GetCursorPos();
  frame.cursorVisible = CursorVisible();
  WindowGeometry active;
  // ActiveWindow is asked first because GetWindowGeometry sets an error code when no window is
  // open, and showing the screen should not do that.
  if (ActiveWindow() != 0 && GetWindowGeometry(0, active))
    frame.focus = ScreenArea{active.top, active.left, active.bottom, active.right};
  g_terminal->Present(frame);
}

}  // namespace

Terminal::~Terminal() {
  if (g_terminal == this) g_terminal = nullptr;
}

void Init(Terminal& terminal) {
  g_terminal = &terminal;
  detail::TakeScreenChanged();
  Present();
}

void Shutdown() {
  if (!g_terminal) return;
  Refresh();
  g_terminal = nullptr;
}

Terminal* CurrentTerminal() { return g_terminal; }

void ResetKitState() {
  detail::ResetWindowState();
  detail::ResetScreenState();
  detail::ResetKeyReaderState();
  detail::ResetHelpState();
  SetCodePage(CodePage::kLatin);
  SetError(ErrorCode::kNoError);
  detail::MarkScreenChanged();
}

void Refresh() {
  if (!detail::TakeScreenChanged() || !g_terminal) return;
  Present();
}

void SuspendTerminal() {
  if (!g_terminal) return;
  Refresh();
  g_terminal->Suspend();
}

void ResumeTerminal() {
  if (!g_terminal) return;
  g_terminal->Resume();
  detail::TakeScreenChanged();
  Present();
}

void Bell() {
  if (g_terminal) g_terminal->Bell();
}

bool DisplayCanShowNational() { return g_terminal && g_terminal->CanShowNational(); }

bool DisplayIsMonochrome() { return g_terminal && g_terminal->Monochrome(); }

}  // namespace kit
