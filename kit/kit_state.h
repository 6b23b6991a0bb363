// Inside the kit only: the pieces of state each kit file owns, for ResetKitState and Refresh.
#pragma once
#include "kit/screen.h"

namespace kit::detail {

// The screen's cells for writing; marks the screen changed.
ScreenCells& MutableScreen();
// Whether the screen, cursor or code page changed since the last refresh (and clearing that).
bool TakeScreenChanged();
void MarkScreenChanged();

void ResetScreenState();
void ResetWindowState();
void ResetKeyReaderState();
void ResetHelpState();

}  // namespace kit::detail
