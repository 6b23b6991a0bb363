#include "ui/key_line.h"

#include "kit/window.h"
#include "ui/colour_table.h"

namespace ui {

void ShowKeyLine(int row, const char* text) {
  // Written in place: the window's text cursor and attribute stay as they are.
  kit::WindowPrintAt(row, 0, Attr(kBackdropText), text ? text : "");
}

}  // namespace ui
