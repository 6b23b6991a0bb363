// What the two editors keep between their hooks while a screen runs.
#pragma once

namespace editors {

// Which tables the toggle hook's tags index: the RIC function editor's or the options editor's.
inline constexpr int RicEditorMode = 2;
inline constexpr int OptionsEditorMode = 0;
extern int EditorMode;

// RIC function editor: set when a decode type changes to or from "S", so the form is built again.
extern int RedisplayRequested;
// The row (4 (RIC - 1) + FC) of the decode field last entered, and how many decode fields a rebuilt
// form still passes over to come back to it.
extern int RestartRow;
extern int SkipCount;
// The decode field's text when the cursor entered it.
inline constexpr int PreviousDecodeTextSize = 10;
extern char PreviousDecodeText[PreviousDecodeTextSize];

// Options editor: the window row the frame warning of the 2nd and 4th address is written on.
extern int FrameWarningRow;

// Start-up values (tests).
void ResetEditorsState();

}  // namespace editors
