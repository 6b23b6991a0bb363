// The block map window: the 8 KB image as 16 rows of 32 cells, one per 16-byte block, each showing
// how far its transfer came.
#pragma once
#include <cstdint>

namespace zlink {

// Block states, in the order a block can rise through them.
inline constexpr int kBlockNotTransferred = 0;
inline constexpr int kBlockRead = 1;
inline constexpr int kBlockWritten = 2;
inline constexpr int kBlockVerified = 3;
inline constexpr int kBlockFailed = 4;

// The cell character of each state (code page 437).
inline constexpr std::uint8_t kBlockStateChars[] = {0xB0, 0xB1, 0xB2, 0xFB, 'X'};
static_assert(sizeof kBlockStateChars == kBlockFailed + 1);

// The window, border included, in screen coordinates.
inline constexpr int kMapTop = 2, kMapLeft = 22, kMapBottom = 20, kMapRight = 57;
inline constexpr int kMapHeaderAttr = 0x1E;
inline constexpr const char* kMapColumnHeader = "0123456789ABCDEF0123456789ABCDEF";

// One entry per 16-byte block; -1 whenever a map window has been opened.
extern std::int16_t BlockState[512];

// Opens the block map window with the title (cursor hidden); a window the kit refuses is fatal.
void ProgressOpen(const char* title);
// Shows state for the block holding offset, unless the block already shows that state or a
// higher one.
void ProgressMark(int state, int offset);
// Replaces the title of the open map window.
void ProgressTitle(const char* title);
// Whether a map window is open.
bool ProgressIsOpen();
// Closes the map window (if open) and puts the cursor's visibility back.
void ProgressClose();

// Interior position of a block's cell.
constexpr int BlockCellRow(int block) { return block / 32 + 1; }
constexpr int BlockCellCol(int block) { return block % 32 + 2; }

// Start-up values: no map window (forgotten, not closed), every block -1.
void ResetBlockMapState();

}  // namespace zlink
