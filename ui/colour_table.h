// The table of screen attributes every window takes its colours from (background high nibble,
// foreground low nibble), indexed by what each entry colours, and the two built-in sets.
#pragma once
#include <cstdint>

namespace ui {

enum ColourRole : int {
  kScreenClear,           // the screen cleared before a shell or the e-mail program
  kShadow,                // window shadow (0: none)
  kBackdropBorder,        // backdrop border; separator lines
  kBackdropTitle,         // backdrop title
  kBackdropText,          // backdrop text; key lines
  kMessageBorder,         // message and error window border, "Error"
  kMessageText,           // message and error window text
  kMessageOk,             // "OK"; error box text
  kPanelBorder,           // welcome, editor, hex-display and print-comment border; hex lines
  kHexHeading,            // hex-display headings
  kPanelText,             // text and labels of those windows
  kFormField,             // form fields
  kFieldEdited,           // field being edited; pick-list rows
  kEditorStatus,          // editor status texts and computed values
  kFileBorder,            // file-name, file-picker and progress border
  kFileTitle,             // file-name and progress titles
  kFileText,              // file-name, picker and progress text; file-name field
  kFileFieldEdited,       // file-name field being edited; picker bar
  kPromptBorder,          // yes/no prompt border
  kPromptText,            // yes/no prompt text
  kMenuBorder,            // menu border
  kMenuText,              // menu text and items
  kMenuHotLetter,         // hot letters
  kMenuUnselectable,      // items that cannot be selected
  kMenuBar,               // selection bar
  kHelpBorder,            // help border, background, title, "ESC=Exit", page indicator
  kHelpText,              // help text and viewer messages
  kHelpReference,         // cross-references
  kHelpSelectedReference, // selected cross-reference
  kColourCount
};
static_assert(kColourCount == 29, "the attribute table has 29 entries");

// The attributes in force. Before UseMonochromeSet: the colour set.
extern std::uint8_t ColourTable[kColourCount];
extern const std::uint8_t ColourSet[kColourCount];
extern const std::uint8_t MonochromeSet[kColourCount];

inline std::uint8_t Attr(ColourRole role) { return ColourTable[role]; }

// Puts the monochrome set in force (a monochrome display, or a terminal without colours).
void UseMonochromeSet();
// Start-up value: the colour set in force.
void ResetColourTable();

}  // namespace ui
