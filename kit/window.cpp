/*
 * Keeps a stack of overlapping text windows and draws them onto the shared screen. Each window
 * holds its own picture and a copy of the cells it covers, so windows must come off from the top
 * down and go back from the bottom up, or stale cells would return. Drawing goes to the top
 * window, into its picture and the screen at once. The border is rebuilt from recorded state, and
 * SyncCursor maps the text cursor to the hardware one.
 */
#include "kit/window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/help.h"
#include "kit/kit_error.h"
#include "kit/kit_state.h"
#include "kit/line_junctions.h"
#include "kit/screen.h"

namespace kit {
namespace {

// Border characters of each box type, code page 437.
struct BoxChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight;
  std::uint8_t top, bottom, side;
  bool doubleSide;  // which junction a joined line takes
  bool joins;       // whether lines are joined into the side borders at all
};

// Indexed by box type, so the rows must follow the order of the box constants. kBoxNone has no
// row, and the assertion below ties the row count to it.
constexpr BoxChars kBoxes[] = {
    /* 0 single        */ {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, false, true},
    /* 1 double        */ {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, true, true},
    /* 2 double vert.  */ {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xC4, 0xBA, true, true},
    /* 3 double horiz. */ {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xCD, 0xB3, false, true},
    /* 4 half blocks   */ {0xDC, 0xDC, 0xDF, 0xDF, 0xDC, 0xDF, 0xDB, false, false},
};
static_assert(sizeof(kBoxes) / sizeof(kBoxes[0]) == kBoxNone);


// A text on the border, kept so that DrawBorder can write it again after repainting the frame. col
// counts from the window's outer left edge, so 0 is the corner.
struct BorderItem {
  BorderSide side;
  int col;
  std::string text;
  std::uint8_t attr;
};

struct JoinedLine {
  int row;  // interior row
  std::uint8_t attr;
  bool doubleLine;
};

// One window with all it takes to remove it and show it again. The corners are inclusive screen
// coordinates: top 2 and bottom 6 give Height() 5 and, with a border, Rows() 3. image and under
// both hold Width() * Height() cells.
struct Window {
  WindowHandle handle = 0;
  int top = 0, left = 0, bottom = 0, right = 0;
  int box = kBoxSingle;
  std::uint8_t borderAttr = 0x07;
  std::uint8_t textAttr = 0x07;
  std::vector<Cell> image;  // the window's own picture, border included, row-major
  std::vector<Cell> under;  // what the rectangle covers while the window is shown
  bool hasTitle = false;
  BorderItem title{BorderSide::kTop, 0, {}, 0};
  std::vector<BorderItem> borderTexts;
  std::vector<JoinedLine> lines;
  int shadowAttr = -1;  // -1: no shadow
  std::vector<std::pair<int, Cell>> shadowUnder;  // screen index and the cell the shadow covers
  // Interior coordinates. curCol may equal Cols() after a full line, as the wrap waits for the
  // next character.
  int curRow = 0, curCol = 0;
  bool wordWrap = false;
  std::uint16_t helpCategory = 0;
  // Empty until DrawLine first needs it, and emptied again by scrolling and clearing.
  std::vector<std::uint8_t> joins;  // per interior cell, the line ends drawn into it (lines::Links)

  bool Bordered() const { return box != kBoxNone; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  int Inset() const { return Bordered() ? 1 : 0; }
  int Rows() const { return Height() - 2 * Inset(); }
  int Cols() const { return Width() - 2 * Inset(); }
};

std::vector<std::unique_ptr<Window>> g_windows;  // bottom first; the last one is active
WindowHandle g_nextHandle = 1;

Window* Top() { return g_windows.empty() ? nullptr : g_windows.back().get(); }

Window* Find(WindowHandle handle) {
  for (auto& w : g_windows) {
    if (w->handle == handle) return w.get();
  }
  return nullptr;
}

Window* ActiveOrFail() {
  Window* w = Top();
  if (!w) SetError(ErrorCode::kNoActiveWindow);
  return w;
}

std::size_t ScreenIndex(int row, int col) { return static_cast<std::size_t>(row * kScreenCols + col); }

// A cell of the window at (r, c) of its outer rectangle: into its picture and, the window being
// on top, onto the screen.
void SetCell(Window& w, int r, int c, std::uint8_t ch, std::uint8_t attr) {
  if (r < 0 || r >= w.Height() || c < 0 || c >= w.Width()) return;
  Cell cell{ch, attr};
  w.image[static_cast<std::size_t>(r * w.Width() + c)] = cell;
  detail::MutableScreen()[ScreenIndex(w.top + r, w.left + c)] = cell;
}

Cell GetCell(const Window& w, int r, int c) { return w.image[static_cast<std::size_t>(r * w.Width() + c)]; }

void Blit(const Window& w) {
  ScreenCells& s = detail::MutableScreen();
  for (int r = 0; r < w.Height(); ++r) {
    for (int c = 0; c < w.Width(); ++c) s[ScreenIndex(w.top + r, w.left + c)] = GetCell(w, r, c);
  }
}

// Must run before the window is drawn, or under would hold the window's own cells and hiding it
// would leave it standing.
void SaveUnder(Window& w) {
  const ScreenCells& s = Screen();
  w.under.resize(w.image.size());
  for (int r = 0; r < w.Height(); ++r) {
    for (int c = 0; c < w.Width(); ++c) {
      w.under[static_cast<std::size_t>(r * w.Width() + c)] = s[ScreenIndex(w.top + r, w.left + c)];
    }
  }
}

void RestoreUnder(const Window& w) {
  ScreenCells& s = detail::MutableScreen();
  for (int r = 0; r < w.Height(); ++r) {
    for (int c = 0; c < w.Width(); ++c) {
      s[ScreenIndex(w.top + r, w.left + c)] = w.under[static_cast<std::size_t>(r * w.Width() + c)];
    }
  }
}

// Recolours a strip two columns wide at the right and one row high below, keeping the characters
// and recording each cell first. With top 2, left 10, bottom 6, right 30, the side covers rows 3
// to 7 in columns 31 and 32, and the foot covers row 7 from column 12 to 30. Parts off the screen
// are skipped.
void DrawShadow(Window& w) {
  w.shadowUnder.clear();
  if (w.shadowAttr < 0) return;
  ScreenCells& s = detail::MutableScreen();
  auto shade = [&](int row, int col) {
    if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
    std::size_t i = ScreenIndex(row, col);
    w.shadowUnder.emplace_back(static_cast<int>(i), s[i]);
    s[i].attr = static_cast<std::uint8_t>(w.shadowAttr);
  };
  for (int row = w.top + 1; row <= w.bottom + 1; ++row) {
    shade(row, w.right + 1);
    shade(row, w.right + 2);
  }
  for (int col = w.left + 2; col <= w.right; ++col) shade(w.bottom + 1, col);
}

void RemoveShadow(Window& w) {
  ScreenCells& s = detail::MutableScreen();
  for (auto it = w.shadowUnder.rbegin(); it != w.shadowUnder.rend(); ++it) {
    s[static_cast<std::size_t>(it->first)] = it->second;
  }
  w.shadowUnder.clear();
}

void Show(Window& w) {
  SaveUnder(w);
  Blit(w);
  DrawShadow(w);
}

// The window must be the topmost one still shown, since its saved cells are older than whatever
// was drawn above it.
void Hide(Window& w) {
  RemoveShadow(w);
  RestoreUnder(w);
}

// Characters at negative columns are skipped but still counted, so a text placed at column -2
// shows from its third character on. Column 0, the left corner, can be overwritten.
void PutBorderText(Window& w, const BorderItem& item) {
  int r = item.side == BorderSide::kTop ? 0 : w.Height() - 1;
  int c = item.col;
  for (char ch : item.text) {
    if (c >= w.Width() - 1) break;  // never over the right corner
    if (c >= 0) SetCell(w, r, c, static_cast<std::uint8_t>(ch), item.attr);
    ++c;
  }
}

// Redraws the border from the window's state: box, joined line ends, border texts, title.
void DrawBorder(Window& w) {
  if (!w.Bordered()) return;
  const BoxChars& b = kBoxes[w.box];
  int h = w.Height(), wd = w.Width();
  for (int c = 1; c < wd - 1; ++c) {
    SetCell(w, 0, c, b.top, w.borderAttr);
    SetCell(w, h - 1, c, b.bottom, w.borderAttr);
  }
  for (int r = 1; r < h - 1; ++r) {
    SetCell(w, r, 0, b.side, w.borderAttr);
    SetCell(w, r, wd - 1, b.side, w.borderAttr);
  }
  SetCell(w, 0, 0, b.topLeft, w.borderAttr);
  SetCell(w, 0, wd - 1, b.topRight, w.borderAttr);
  SetCell(w, h - 1, 0, b.bottomLeft, w.borderAttr);
  SetCell(w, h - 1, wd - 1, b.bottomRight, w.borderAttr);
  if (b.joins) {
    for (const JoinedLine& line : w.lines) {
      SetCell(w, line.row + 1, 0, lines::SideJunction(b.doubleSide, line.doubleLine, false), line.attr);
      SetCell(w, line.row + 1, wd - 1, lines::SideJunction(b.doubleSide, line.doubleLine, true), line.attr);
    }
  }
  // Texts go on in the order they were added and the title last, so the title wins where they
  // overlap.
  for (const BorderItem& item : w.borderTexts) PutBorderText(w, item);
  if (w.hasTitle) PutBorderText(w, w.title);
}

// After a full line the shown cursor stays on the last column, while curCol keeps its value for
// the pending wrap.
void SyncCursor(const Window& w) {
  int col = std::min(w.curCol, w.Cols() - 1);
  SetCursorPos(w.top + w.Inset() + w.curRow, w.left + w.Inset() + col);
}

// Interior cell (row, col).
void SetInterior(Window& w, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  SetCell(w, row + w.Inset(), col + w.Inset(), ch, attr);
}

// Works from the top down so that each row is read before it is overwritten. A one-row interior
// skips the copying and is just blanked.
void ScrollUp(Window& w) {
  int in = w.Inset();
  for (int r = 0; r + 1 < w.Rows(); ++r) {
    for (int c = 0; c < w.Cols(); ++c) {
      Cell below = GetCell(w, r + 1 + in, c + in);
      SetInterior(w, r, c, below.ch, below.attr);
    }
  }
  for (int c = 0; c < w.Cols(); ++c) SetInterior(w, w.Rows() - 1, c, ' ', w.textAttr);
  w.joins.clear();  // the lines moved: what joins is read from the characters again
}

void NewLine(Window& w) {
  w.curCol = 0;
  if (++w.curRow >= w.Rows()) {
    ScrollUp(w);
    w.curRow = w.Rows() - 1;
  }
}

bool IsBlank(char c) { return c == ' '; }
bool EndsWord(char c) { return c == ' ' || c == '\n' || c == '\r'; }

// Category 0 means none recorded: the global category then stays as it is.
void ApplyRecordedHelp(const Window* w) {
  if (w && w->helpCategory != 0) HelpCategory = w->helpCategory;
}

bool FitsScreen(int top, int left, int bottom, int right) {
  return top >= 0 && left >= 0 && bottom < kScreenRows && right < kScreenCols && top <= bottom &&
         left <= right;
}

// Draws one line of cells into the interior, joining the lines already there.
int DrawLine(Window& w, int row, int col, int length, int attr, bool doubleLine, bool horizontal) {
  if (row < 0 || row >= w.Rows() || col < 0 || col >= w.Cols()) {
    SetError(ErrorCode::kInvalidCoordinates);
    return 0;
  }
  const int room = horizontal ? w.Cols() - col : w.Rows() - row;
  // Cut to the interior: with 20 columns, a length of 10 from column 15 draws 5 cells.
  const int n = std::min(length, room);
  if (w.joins.empty()) w.joins.assign(static_cast<std::size_t>(w.Rows() * w.Cols()), 0);
  const int style = doubleLine ? 2 : 1;
  for (int i = 0; i < n; ++i) {
    const int r = horizontal ? row : row + i, c = horizontal ? col + i : col;
    // A cell links only towards neighbours in the same line, so the ends do not reach out further.
    // With n = 3 the first cell links forward, the middle one both ways and the last one back. A
    // single cell links towards its end, or it would have no link at all.
    const bool towardsStart = i > 0, towardsEnd = i < n - 1 || n == 1;
    const std::uint8_t add = horizontal ? lines::Links(0, 0, towardsStart ? style : 0, towardsEnd ? style : 0)
                                        : lines::Links(towardsStart ? style : 0, towardsEnd ? style : 0, 0, 0);
    std::uint8_t& known = w.joins[static_cast<std::size_t>(r * w.Cols() + c)];
    const std::uint8_t shown = GetCell(w, r + w.Inset(), c + w.Inset()).ch;
    // What the cell joins: as recorded while it still shows that, else what its character shows.
    const std::uint8_t old =
        (known != 0 && lines::GlyphOfLinks(known) == shown) ? known : lines::LinksOfGlyph(shown);
    known = lines::MergeLinks(old, add, horizontal);
    SetInterior(w, r, c, lines::GlyphOfLinks(known), static_cast<std::uint8_t>(attr));
  }
  return 1;
}

}  // namespace

namespace detail {
void ResetWindowState() {
  g_windows.clear();
  g_nextHandle = 1;
}
}  // namespace detail

// Checks everything before changing anything, so a refused call leaves the stack, the screen and
// the handle counter alone. A bordered window needs at least 3 by 3 cells, which leaves one
// interior cell; without a border 1 by 1 is enough.
WindowHandle OpenWindow(int top, int left, int bottom, int right, int boxType, int borderAttr,
                        int textAttr) {
  if (boxType < kBoxSingle || boxType > kBoxNone) {
    SetError(ErrorCode::kInvalidBoxType);
    return 0;
  }
  int inset = boxType == kBoxNone ? 0 : 1;
  if (!FitsScreen(top, left, bottom, right) || bottom - top < 2 * inset || right - left < 2 * inset) {
    SetError(ErrorCode::kInvalidCoordinates);
    return 0;
  }
  if (static_cast<int>(g_windows.size()) >= kMaxWindows) {
    SetError(ErrorCode::kMemory);
    return 0;
  }
  auto w = std::make_unique<Window>();
  // A closed window's handle is not given out again until the kit is reset, so a stale handle
  // finds nothing.
  w->handle = g_nextHandle++;
  w->top = top;
  w->left = left;
  w->bottom = bottom;
  w->right = right;
  w->box = boxType;
  w->borderAttr = static_cast<std::uint8_t>(borderAttr);
  w->textAttr = static_cast<std::uint8_t>(textAttr);
  w->image.assign(static_cast<std::size_t>(w->Width() * w->Height()), Cell{' ', w->textAttr});
  SaveUnder(*w);
  Blit(*w);
  DrawBorder(*w);
  g_windows.push_back(std::move(w));
  SyncCursor(*Top());
  return Top()->handle;
}

// The window is hidden before it is dropped because its saved cells go with it. The next one down
// becomes active and its help category, if recorded, takes effect.
int CloseWindow() {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  Hide(*w);
  g_windows.pop_back();
  ApplyRecordedHelp(Top());
  return 1;
}

void CloseAllWindows() {
  while (!g_windows.empty()) CloseWindow();
}

// CloseWindow takes only the top window, so a buried one is activated first; the others keep their
// order. Handle 0 or a closed one gives false without setting an error.
bool CloseWindowIfOpen(WindowHandle handle) {
  if (handle == 0 || !WindowIsOpen(handle)) return false;
  if (ActiveWindow() != handle) ActivateWindow(handle);
  CloseWindow();
  return true;
}

int ActivateWindow(WindowHandle handle) {
  Window* w = handle != 0 ? Find(handle) : nullptr;
  if (!w) {
    SetError(ErrorCode::kNoActiveWindow);
    return 0;
  }
  auto pos = std::find_if(g_windows.begin(), g_windows.end(),
                          [&](const std::unique_ptr<Window>& p) { return p.get() == w; });
  // Take down every window from the top to this one, lift this one out, put the others back in
  // their order, and this one on top: each window's picture is its own, so nothing is lost.
  for (auto it = g_windows.end(); it != pos;) {
    --it;
    Hide(**it);
  }
  // Taken before the erase, which invalidates pos. Afterwards the index names the first window
  // that stood above the lifted one. Activating B in the stack A, B, C gives index 1: C is shown
  // again from there, then B, leaving A, C, B.
  std::size_t index = static_cast<std::size_t>(pos - g_windows.begin());
  std::unique_ptr<Window> lifted = std::move(*pos);
  g_windows.erase(pos);
  for (std::size_t i = index; i < g_windows.size(); ++i) Show(*g_windows[i]);
  Show(*lifted);
  g_windows.push_back(std::move(lifted));
  ApplyRecordedHelp(Top());
  return 1;
}

WindowHandle ActiveWindow() { return Top() ? Top()->handle : 0; }

bool WindowIsOpen(WindowHandle handle) { return handle != 0 && Find(handle) != nullptr; }

int GetWindowGeometry(WindowHandle handle, WindowGeometry& out) {
  Window* w = handle == 0 ? Top() : Find(handle);
  if (!w) {
    SetError(ErrorCode::kNoActiveWindow);
    return 0;
  }
  out.top = w->top;
  out.left = w->left;
  out.bottom = w->bottom;
  out.right = w->right;
  out.border = w->Bordered();
  out.rows = w->Rows();
  out.cols = w->Cols();
  out.interiorTop = w->top + w->Inset();
  out.interiorLeft = w->left + w->Inset();
  return 1;
}

int MoveWindow(int top, int left) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  int bottom = top + w->Height() - 1;
  int right = left + w->Width() - 1;
  if (!FitsScreen(top, left, bottom, right)) {
    SetError(ErrorCode::kInvalidCoordinates);
    return 0;
  }
  // Hidden at the old place before the corners change, then shown at the new one, so the covered
  // cells and the shadow are recorded afresh.
  Hide(*w);
  w->top = top;
  w->left = left;
  w->bottom = bottom;
  w->right = right;
  Show(*w);
  return 1;
}

int WindowTitle(std::string_view text, TitlePos pos, int attr) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  if (!w->Bordered()) {
    SetError(ErrorCode::kNoBorder);
    return 0;
  }
  int room = w->Width() - 2;
  std::string shown(text.substr(0, static_cast<std::size_t>(room)));
  int len = static_cast<int>(shown.size());
  int col = 1;
  // In a window 20 wide, a title of 6 characters starts at column 1 on the left, at 7 when centred
  // ((20 - 6) / 2), and at 13 on the right, ending just before the corner at 19.
  if (pos == TitlePos::kCentre) col = std::max(1, (w->Width() - len) / 2);
  if (pos == TitlePos::kRightSide) col = w->Width() - 1 - len;
  w->hasTitle = true;
  w->title = BorderItem{BorderSide::kTop, col, std::move(shown), static_cast<std::uint8_t>(attr)};
  // Repainting the whole border wipes the former title before the new one is written.
  DrawBorder(*w);
  return 1;
}

int WindowBorderText(BorderSide side, int col, std::string_view text, int attr) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  if (!w->Bordered()) {
    SetError(ErrorCode::kNoBorder);
    return 0;
  }
  w->borderTexts.push_back(BorderItem{side, col, std::string(text), static_cast<std::uint8_t>(attr)});
  PutBorderText(*w, w->borderTexts.back());
  return 1;
}

int WindowLine(int row, int attr, bool doubleLine) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  if (row < 0 || row >= w->Rows()) {
    SetError(ErrorCode::kInvalidCoordinates);
    return 0;
  }
  std::uint8_t a = static_cast<std::uint8_t>(attr);
  for (int c = 0; c < w->Cols(); ++c) SetInterior(*w, row, c, doubleLine ? lines::kDouble : lines::kSingle, a);
  if (w->Bordered()) {
    // Recorded because a border redraw paints plain sides first and must then put the line's ends
    // back.
    w->lines.push_back(JoinedLine{row, a, doubleLine});
    DrawBorder(*w);
  }
  return 1;
}

int WindowHorizontalLine(int row, int col, int length, int attr, bool doubleLine) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  return DrawLine(*w, row, col, length, attr, doubleLine, true);
}

int WindowVerticalLine(int row, int col, int length, int attr, bool doubleLine) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  return DrawLine(*w, row, col, length, attr, doubleLine, false);
}

int WindowShadow(int attr) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  // The old shadow comes off first, or DrawShadow would drop its record and save the shaded cells
  // as the originals.
  RemoveShadow(*w);
  // The mask keeps a negative argument from becoming the no-shadow mark: -1 turns into 255.
  w->shadowAttr = attr & 0xFF;
  DrawShadow(*w);
  return 1;
}

// Writes on from where the last call left the text cursor. A full line is broken only when another
// character comes, so a text that exactly fills the last row does not scroll the window. The
// hardware cursor follows once, at the end.
int WindowWrite(std::string_view text) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  const int cols = w->Cols();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\n') {
      NewLine(*w);
      continue;
    }
    if (ch == '\r') {
      w->curCol = 0;
      continue;
    }
    if (w->wordWrap) {
      if (IsBlank(ch) && w->curCol >= cols) {
        NewLine(*w);  // the line break takes the blank's place
        continue;
      }
      // For the first character, the cell left of the cursor tells whether a word begins, so the
      // rest of a word split over two calls does not count as a new word.
      bool wordStart = i == 0 ? (w->curCol == 0 ||
                                 GetCell(*w, w->curRow + w->Inset(), w->curCol - 1 + w->Inset()).ch == ' ')
                              : EndsWord(text[i - 1]);
      if (!IsBlank(ch) && wordStart && w->curCol > 0) {
        std::size_t end = i;
        while (end < text.size() && !EndsWord(text[end])) ++end;
        int len = static_cast<int>(end - i);
        // A word that would overrun moves down whole: in 10 columns with curCol 7, a word of 5
        // breaks the line (12 > 10) and one of 3 stays. A word wider than the window is not moved;
        // it fills the line and is split.
        if (w->curCol + len > cols && len <= cols) NewLine(*w);
      }
    }
    if (w->curCol >= cols) NewLine(*w);
    SetInterior(*w, w->curRow, w->curCol, static_cast<std::uint8_t>(ch), w->textAttr);
    ++w->curCol;
  }
  SyncCursor(*w);
  return 1;
}

int SetWordWrap(bool on) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  w->wordWrap = on;
  return 1;
}

// Leaves the text cursor alone and never scrolls: characters past the right edge are dropped, and
// output ends below the last row. A line feed goes on at column 0, not at col.
int WindowPrintAt(int row, int col, int attr, std::string_view text) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  if (row < 0 || row >= w->Rows() || col < 0 || col >= w->Cols()) {
    SetError(ErrorCode::kInvalidCoordinates);
    return 0;
  }
  std::uint8_t a = static_cast<std::uint8_t>(attr);
  int r = row, c = col;
  for (char ch : text) {
    if (ch == '\n') {
      ++r;
      c = 0;
      if (r >= w->Rows()) break;
      continue;
    }
    if (c < w->Cols()) SetInterior(*w, r, c, static_cast<std::uint8_t>(ch), a);
    ++c;
  }
  return 1;
}

int WindowFillAt(int row, int col, int attr, std::uint8_t ch, int count) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  if (row < 0 || row >= w->Rows() || col < 0 || col >= w->Cols()) {
    SetError(ErrorCode::kInvalidCoordinates);
    return 0;
  }
  // The fill stops at the right edge; a count of 0 or less draws nothing and still returns 1.
  for (int c = col; c < w->Cols() && c < col + count; ++c) {
    SetInterior(*w, row, c, ch, static_cast<std::uint8_t>(attr));
  }
  return 1;
}

int WindowGoto(int row, int col) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  if (row < 0 || row >= w->Rows() || col < 0 || col >= w->Cols()) {
    SetError(ErrorCode::kInvalidCoordinates);
    return 0;
  }
  w->curRow = row;
  w->curCol = col;
  SyncCursor(*w);
  return 1;
}

// col can equal Cols() after a full line, a position WindowGoto refuses.
int WindowWhere(int& row, int& col) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  row = w->curRow;
  col = w->curCol;
  return 1;
}

int SetWindowAttr(int attr) {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  w->textAttr = static_cast<std::uint8_t>(attr);
  return 1;
}

// Attributes are bytes from 0 to 255, so -1 can only mean that no window is open.
int WindowAttr() { return Top() ? Top()->textAttr : -1; }

int WindowClear() {
  Window* w = ActiveOrFail();
  if (!w) return 0;
  for (int r = 0; r < w->Rows(); ++r) {
    for (int c = 0; c < w->Cols(); ++c) SetInterior(*w, r, c, ' ', w->textAttr);
  }
  w->joins.clear();
  w->curRow = w->curCol = 0;
  SyncCursor(*w);
  return 1;
}

// Only records the category. It reaches the global HelpCategory when the window is activated or
// when closing another one uncovers it.
int SetWindowHelpCategory(WindowHandle handle, std::uint16_t category) {
  Window* w = handle == 0 ? Top() : Find(handle);
  if (!w) {
    SetError(ErrorCode::kNoActiveWindow);
    return 0;
  }
  w->helpCategory = category;
  return 1;
}

// Sets no error for an unknown handle; 0 stands for that as well as for no category.
std::uint16_t WindowHelpCategory(WindowHandle handle) {
  Window* w = handle == 0 ? Top() : Find(handle);
  return w ? w->helpCategory : 0;
}

}  // namespace kit
