/*
 * Pages through s.PagerImage in a borderless window. HexDisplay draws the frame once, then
 * repeats: draw the page at start, wait for a key, move start or print. start stays a multiple of
 * 256 below the size, which keeps DrawPage inside the part being shown. Keys other than Esc, F5,
 * PgUp and PgDn just draw the same page again.
 */
#include "screens/hex_display.h"

#include <cstdio>
#include <cstring>

#include "files/hex_dump.h"
#include "image/character_code.h"
#include "image/pager_image.h"
#include "kit/key_reader.h"
#include "kit/open_window_guard.h"
#include "kit/screen_state_guard.h"
#include "kit/window.h"
#include "screens/printout.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"
#include "ui/key_line.h"

namespace screens {
namespace {

constexpr int kKeyLineRow = 21;
constexpr int kGridLength = 75;
constexpr int kGridHeight = 20;
constexpr int kGridRows[] = {0, 2, 19};
constexpr int kGridCols[] = {0, 6, 56, 75};
constexpr int kSeparatorRow = 20;
constexpr int kSeparatorLength = 77;

// F10 (the DOS shell) is off while the screen is up; every other global key stays as it was.
class ShellKeyAside {
 public:
  // The whole list is kept and a copy without F10 put in force, so the destructor brings back the
  // original entries in their order, not just F10.
  ShellKeyAside() : saved_(kit::TakeGlobalKeys()) {
    kit::GlobalKeyList without;
    for (const kit::GlobalKeyEntry& entry : saved_)
      if (entry.key != kit::kF10) without.push_back(entry);
    kit::PutGlobalKeys(std::move(without));
  }
  ~ShellKeyAside() { kit::PutGlobalKeys(std::move(saved_)); }
  ShellKeyAside(const ShellKeyAside&) = delete;
  ShellKeyAside& operator=(const ShellKeyAside&) = delete;

 private:
  kit::GlobalKeyList saved_;
};

void DrawFrame() {
  const int line = ui::Attr(ui::kPanelBorder);
  for (const int row : kGridRows) kit::WindowHorizontalLine(row, 0, kGridLength, line);
  for (const int col : kGridCols) kit::WindowVerticalLine(0, col, kGridHeight, line);
  kit::WindowHorizontalLine(kSeparatorRow, 0, kSeparatorLength, ui::Attr(ui::kBackdropBorder));

  kit::WindowGeometry g;
  kit::GetWindowGeometry(0, g);
  const int width = static_cast<int>(std::strlen(kHexTitle));
  kit::WindowPrintAt(0, (g.cols - width) / 2, line, kHexTitle);
  ui::ShowKeyLine(kKeyLineRow, kPrintKeyLine);

  const int heading = ui::Attr(ui::kHexHeading);
  kit::WindowPrintAt(1, 2, heading, "Addr");
  for (int digit = 0; digit < 16; ++digit) {
    char text[2];
    std::snprintf(text, sizeof text, "%1X", digit);
    kit::WindowPrintAt(1, kHexByteCol + 3 * digit, heading, text);
  }
  kit::WindowPrintAt(1, 63, heading, "ASCII");
}

void DrawPage(files::FileSession& s, int start) {
  const int heading = ui::Attr(ui::kHexHeading);
  const int text = ui::Attr(ui::kPanelText);
  // 16 rows of 16 bytes: the last, at start + 240, lands on row 3 + 15 = 18, just above the grid
  // line on row 19.
  for (int rowStart = start; rowStart < start + kHexPageBytes; rowStart += 16) {
    const int row = kHexFirstRow + (rowStart - start) / 16;
    char address[9];
    std::snprintf(address, sizeof address, "%04X", rowStart);
    kit::WindowPrintAt(row, 2, heading, address);
    char hex[files::kHexRowTextSize + 1];
    files::HexRowText(&s.PagerImage[rowStart], hex);
    hex[files::kHexRowTextSize] = '\0';
    kit::WindowPrintAt(row, kHexByteCol, text, hex);
    // The language's own letters, as the pager shows them.
    for (int c = 0; c < 16; ++c) {
      // The top bit is dropped before the lookup, so 0xC1 and 0x41 show the same character here
      // while the hex columns still tell them apart.
      std::uint8_t pc = image::PagerToPc(s, static_cast<std::uint8_t>(s.PagerImage[rowStart + c] & 0x7F));
      if (pc == image::NoEquivalent) pc = '.';
      kit::WindowFillAt(row, kHexCharCol + c, text, pc, 1);
    }
  }
}

}  // namespace

// Both results must be multiples of kHexPageBytes, or the wrap in HexDisplay would land off a page
// boundary.
int HexDisplaySize(files::FileSession& s) { return image::LargeMemory(s) ? image::kImageSize : 2048; }

void HexDisplay(files::FileSession& s) {
  kit::ScreenStateGuard state;
  // Declared before the window's guard, so on leaving that guard ends first and F10 comes back
  // after it.
  ShellKeyAside shellKey;
  kit::SetCursorVisible(false);
  const int size = HexDisplaySize(s);

  const kit::WindowHandle window = kit::OpenWindow(kHexTop, kHexLeft, kHexBottom, kHexRight, kit::kBoxNone,
                                                   ui::Attr(ui::kPanelBorder), ui::Attr(ui::kPanelText));
  if (window == 0) ui::FatalWindowError();
  kit::OpenWindowGuard open(window);
  DrawFrame();

  int start = 0;
  for (;;) {
    DrawPage(s, start);
    const kit::Key key = kit::GetKey();
    if (key == kit::kEsc) break;
    if (key == kit::kF5) {
      PrintHexDump(s);
    } else if (key == kit::kPgUp) {
      // With 2048 bytes, PgUp on the first page gives -256 and so 1792, the last page; PgDn there
      // gives 2048 and so 0.
      start -= kHexPageBytes;
      if (start < 0) start = size - kHexPageBytes;
    } else if (key == kit::kPgDn) {
      start += kHexPageBytes;
      if (start >= size) start = 0;
    }
  }
}

}  // namespace screens
