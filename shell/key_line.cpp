#include "kit/window.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "ui/colour_table.h"

namespace shell {

namespace {
}

void ShowKeyLine(int row, const char* text) {
  // Written in place: the window's text cursor and attribute stay as they are.
  kit::WindowPrintAt(row, 0, ui::Attr(ui::kBackdropText), text ? text : "");
}

}  // namespace shell
