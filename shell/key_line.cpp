#include "kit/window.h"
#include "shell/menus.h"
#include "shell/settings.h"

namespace shell {

namespace {
constexpr int kKeyLineAttr = 4;
}

void ShowKeyLine(int row, const char* text) {
  // Written in place: the window's text cursor and attribute stay as they are.
  kit::WindowPrintAt(row, 0, ColourTable[kKeyLineAttr], text ? text : "");
}

}  // namespace shell
