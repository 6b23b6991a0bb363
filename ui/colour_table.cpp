#include <algorithm>
#include <iterator>

#include "ui/colour_table.h"

namespace ui {

// The two built-in attribute sets; the colour one is in force unless the display is monochrome.
//                                                  index  used for
const std::uint8_t ColourSet[kColourCount] = {
    0x07,  //  0  screen clear before a shell or the e-mail program
    0x08,  //  1  window shadow (0: none)
    0x74,  //  2  backdrop border; separator lines
    0x4F,  //  3  backdrop title
    0x70,  //  4  backdrop text; key lines
    0x4F,  //  5  message and error window border, "Error"
    0x47,  //  6  message and error window text
    0x4E,  //  7  "OK"; error box text
    0x70,  //  8  welcome, editor, hex-display and print-comment border; hex lines
    0x7E,  //  9  hex-display headings
    0x71,  // 10  text and labels of those windows
    0x30,  // 11  form fields
    0x0E,  // 12  field being edited; pick-list rows
    0x74,  // 13  editor status texts and computed values
    0x1F,  // 14  file-name, file-picker and progress border
    0x1F,  // 15  file-name and progress titles
    0x1E,  // 16  file-name, picker and progress text; file-name field
    0x0E,  // 17  file-name field being edited; picker bar
    0x5F,  // 18  yes/no prompt border
    0x5E,  // 19  yes/no prompt text
    0x1F,  // 20  menu border
    0x17,  // 21  menu text and items
    0x1E,  // 22  hot letters
    0x13,  // 23  items that cannot be selected
    0x3F,  // 24  selection bar
    0x21,  // 25  help border, background, title, "ESC=Exit", page indicator
    0x20,  // 26  help text and viewer messages
    0x24,  // 27  cross-references
    0x1A,  // 28  selected cross-reference
};

const std::uint8_t MonochromeSet[kColourCount] = {
    0x07, 0x00, 0x70, 0x0F, 0x70, 0x0F, 0x07, 0x0F, 0x70, 0x70,  //  0-9
    0x70, 0x70, 0x0F, 0x70, 0x0F, 0x0F, 0x07, 0x70, 0x0F, 0x0F,  // 10-19
    0x07, 0x07, 0x0F, 0x07, 0x70, 0x07, 0x07, 0x0F, 0x70,        // 20-28
};

std::uint8_t ColourTable[kColourCount] = {};

namespace {
// The colour set is in force from the start.
struct ColourTableStart {
  ColourTableStart() { ResetColourTable(); }
} g_start;
}  // namespace

void UseMonochromeSet() { std::copy(std::begin(MonochromeSet), std::end(MonochromeSet), ColourTable); }

void ResetColourTable() { std::copy(std::begin(ColourSet), std::end(ColourSet), ColourTable); }

}  // namespace ui
