// The block map window: the 8 KB image as 16 rows of 32 cells, one per 16-byte block, each showing
// how far its transfer came. The screen's progress view of a link run.
#pragma once
#include <cstdint>

#include "link/block_map.h"

namespace screens {

// The cell character of each block state (code page 437).
inline constexpr std::uint8_t kBlockStateChars[] = {0xB0, 0xB1, 0xB2, 0xFB, 'X'};
static_assert(sizeof kBlockStateChars == zlink::kBlockFailed + 1);

// The window, border included, in screen coordinates.
inline constexpr int kMapTop = 2, kMapLeft = 22, kMapBottom = 20, kMapRight = 57;
inline constexpr int kMapHeaderAttr = 0x1E;
inline constexpr const char* kMapColumnHeader = "0123456789ABCDEF0123456789ABCDEF";

// Opens the map window with the title (cursor hidden), closing one already open; a window the kit
// refuses is fatal.
void OpenBlockMap(const char* title);
// Shows state in the cell of the block.
void ShowBlockState(int block, int state);
// Replaces the title of the open map window.
void BlockMapTitle(const char* title);
// Whether a map window is open.
bool BlockMapOpen();
// Closes the map window (if open) and puts the cursor's visibility back.
void CloseBlockMap();

// Interior position of a block's cell.
constexpr int BlockCellRow(int block) { return block / 32 + 1; }
constexpr int BlockCellCol(int block) { return block % 32 + 2; }

// Start-up values: no map window (forgotten, not closed).
void ResetBlockMapWindow();

}  // namespace screens
