/*
 * Defines the variables the editors' hooks share while a form runs, with a reset that gives them
 * their start-up values again.
 */
#include "editors/editor_state.h"

#include <cstring>

#include "editors/editor_window.h"

namespace editors {

int EditorMode = OptionsEditorMode;
int RedisplayRequested = 0;
int RestartRow = 0;
int SkipCount = 0;
char PreviousDecodeText[PreviousDecodeTextSize] = {};
int FrameWarningRow = 8;

void ResetEditorsState() {
  EditorMode = OptionsEditorMode;
  RedisplayRequested = 0;
  RestartRow = 0;
  SkipCount = 0;
  std::memset(PreviousDecodeText, 0, sizeof PreviousDecodeText);
  FrameWarningRow = 8;
  // Called only to empty the kept screen; the returned copy is dropped.
  TakeLastEditorScreen();
}

}  // namespace editors
