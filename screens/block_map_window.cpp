#include "screens/block_map_window.h"

#include <cstdio>

#include "kit/screen.h"
#include "kit/terminal.h"
#include "kit/window.h"
#include "link/adaptor_protocol.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace screens {
namespace {

kit::WindowHandle g_map = 0;
bool g_cursor_was_visible = true;

// Runs output on the map window, which a notice may cover for a moment; the window that was on
// top goes back on top. The terminal is brought up to date when the link next shows progress (in
// a frame's mark pause, at the transfer's end) or waits for a key, never between two frames.
template <typename Draw>
void OnMap(Draw draw) {
  if (!kit::WindowIsOpen(g_map)) return;
  const kit::WindowHandle top = kit::ActiveWindow();
  if (top != g_map) kit::ActivateWindow(g_map);
  draw();
  if (top != g_map && kit::WindowIsOpen(top)) kit::ActivateWindow(top);
}

}  // namespace

void OpenBlockMap(const char* title) {
  CloseBlockMap();  // one map at a time
  g_cursor_was_visible = kit::CursorVisible();
  kit::SetCursorVisible(false);
  g_map = kit::OpenWindow(kMapTop, kMapLeft, kMapBottom, kMapRight, kit::kBoxDouble,
                          ui::Attr(ui::kFileBorder), ui::Attr(ui::kFileText));
  if (g_map == 0) ui::FatalWindowError();
  kit::WindowTitle(title, kit::TitlePos::kCentre, ui::Attr(ui::kFileTitle));
  ui::AddShadow();
  kit::WindowPrintAt(0, 2, kMapHeaderAttr, kMapColumnHeader);
  for (int row = 1; row <= 16; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%02X", 2 * (row - 1));
    kit::WindowPrintAt(row, 0, kMapHeaderAttr, label);
  }
  kit::Refresh();
}

void ShowBlockState(int block, int state) {
  if (block < 0 || block >= zlink::kBlockCount || state < zlink::kBlockNotTransferred || state > zlink::kBlockFailed)
    return;
  OnMap([&] {
    kit::WindowFillAt(BlockCellRow(block), BlockCellCol(block), ui::Attr(ui::kFileText),
                      kBlockStateChars[state], 1);
  });
}

void BlockMapTitle(const char* title) {
  OnMap([&] { kit::WindowTitle(title, kit::TitlePos::kCentre, ui::Attr(ui::kFileTitle)); });
}

bool BlockMapOpen() { return kit::WindowIsOpen(g_map); }

void CloseBlockMap() {
  if (kit::CloseWindowIfOpen(g_map)) {
    kit::SetCursorVisible(g_cursor_was_visible);
  }
  g_map = 0;
}

void ResetBlockMapWindow() {
  g_map = 0;
  g_cursor_was_visible = true;
}

}  // namespace screens
