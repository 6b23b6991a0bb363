/*
 * Shows a disk fault on two screen rows and holds the caller until a key decides between abort and
 * retry. The covered cells and the cursor are saved first, then the rows are blanked and written,
 * then keys are read in a loop. Restoring is left to a local object's destructor, so each return
 * after the save puts the screen back.
 */
#include "screens/disk_error_prompt.h"

#include <array>
#include <string>

#include "kit/key_reader.h"
#include "kit/screen.h"
#include "kit/terminal.h"

namespace screens {
namespace {

constexpr int kPromptRows = 2;
constexpr int kPromptCols = kFaultPromptRight - kFaultPromptLeft + 1;
static_assert(kPromptRows * kPromptCols * 2 == 312, "two rows of 78 cells with their attributes");

// Writes text on the prompt rows from the first cell, '\n' moving down a row and '\r' back to the
// first column, cut at the right edge.
void WritePrompt(const std::string& text, int& row, int& col) {
  for (const char c : text) {
    // Keeps the column, so starting a fresh line takes '\r' as well; on the last row it moves
    // nothing.
    if (c == '\n') {
      if (row < kFaultPromptTop + kPromptRows - 1) ++row;
      continue;
    }
    if (c == '\r') {
      col = kFaultPromptLeft;
      continue;
    }
    // The column counts on past the edge, so the rest of a long text is dropped, not wrapped,
    // until '\r'.
    if (col <= kFaultPromptRight) kit::PutCell(row, col, static_cast<std::uint8_t>(c), kFaultPromptAttr);
    ++col;
  }
}

}  // namespace

host::FaultAnswer DiskErrorPrompt(const host::DiskFault& fault) {
  if (kit::CurrentTerminal() == nullptr) return host::FaultAnswer::kAbort;

  // What the prompt covers, put back on every way out.
  struct Saved {
    // Row by row: screen row 23, column 1 is cell 78.
    std::array<kit::Cell, kPromptRows * kPromptCols> cells;
    kit::CursorPos cursor = kit::GetCursorPos();
    bool cursorShown = kit::CursorVisible();
    Saved() {
      for (int r = 0; r < kPromptRows; ++r)
        for (int c = 0; c < kPromptCols; ++c)
          cells[static_cast<std::size_t>(r * kPromptCols + c)] =
              kit::ScreenCell(kFaultPromptTop + r, kFaultPromptLeft + c);
    }
    ~Saved() {
      for (int r = 0; r < kPromptRows; ++r)
        for (int c = 0; c < kPromptCols; ++c) {
          const kit::Cell& cell = cells[static_cast<std::size_t>(r * kPromptCols + c)];
          kit::PutCell(kFaultPromptTop + r, kFaultPromptLeft + c, cell.ch, cell.attr);
        }
      kit::SetCursorPos(cursor.row, cursor.col);
      kit::SetCursorVisible(cursorShown);
      kit::Refresh();
    }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;
  } saved;

  // A text shorter than the row must not leave old screen contents beside it.
  for (int r = 0; r < kPromptRows; ++r)
    for (int c = 0; c < kPromptCols; ++c)
      kit::PutCell(kFaultPromptTop + r, kFaultPromptLeft + c, ' ', kFaultPromptAttr);
  int row = kFaultPromptTop;
  int col = kFaultPromptLeft;
  WritePrompt(std::string(host::DiskFaultName(fault.code)) + " error on " + fault.place, row, col);
  WritePrompt("\n\rAbort or Retry ? ", row, col);
  // The 17 characters of the question end at column 17, so the cursor waits at row 23, column 18.
  kit::SetCursorPos(row, col);
  kit::SetCursorVisible(true);

  for (;;) {
    // Rings again after each key that is no answer.
    kit::Bell();
    const kit::Key key = kit::ReadKeyDirect();
    if (key == kit::kNoKey) return host::FaultAnswer::kAbort;  // the program is told to end
    const char c = static_cast<char>(kit::KeyChar(key));
    if (c == 'A' || c == 'a') return host::FaultAnswer::kAbort;
    if (c == 'R' || c == 'r') return host::FaultAnswer::kRetry;
  }
}

}  // namespace screens
