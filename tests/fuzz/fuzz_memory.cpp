// The heap a fuzz target holds, counted at operator new and delete, so that a target can check
// that what one input costs stays in proportion to the input.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "fuzz_support.h"

namespace {

// Bytes held now, summed from malloc_usable_size, which may exceed the size asked for. Take and
// Give both use that measure, so a block subtracts exactly what it added.
std::atomic<std::size_t> live{0};
// Highest value of live since the last MarkHeap; Take only ever raises it.
std::atomic<std::size_t> peak{0};

void* Take(std::size_t size, std::size_t align, bool nothrow) {
  void* p = nullptr;
  if (align <= alignof(std::max_align_t)) {
    // malloc(0) may return null, which would be taken below for exhausted memory, so an empty
    // request asks for one byte.
    p = std::malloc(size != 0 ? size : 1);
  } else if (posix_memalign(&p, align, size != 0 ? size : 1) != 0) {
    p = nullptr;
  }
  if (p == nullptr) {
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  // fetch_add returns the value before the addition, so the block is added once more: with 100
  // live and a 24-byte block, now is 124.
  const std::size_t now = live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t high = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads high, so the loop ends once this thread stores its total or another
  // has stored one at least as large.
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
  return p;
}

void Give(void* p) {
  if (p == nullptr) return;
  // The size has to be read before free, while the block is still valid.
  live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

namespace fuzz {

// Lowers the peak to the present total, so earlier, larger inputs do not count.
void MarkHeap() { peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed); }
std::size_t HeapPeakAboveMark(std::size_t mark) {
  const std::size_t high = peak.load(std::memory_order_relaxed);
  // The sizes are unsigned, so a peak below the mark must give 0 instead of wrapping round.
  return high > mark ? high - mark : 0;
}
std::size_t HeapNow() { return live.load(std::memory_order_relaxed); }

}  // namespace fuzz

// Alignment 0 selects the malloc branch in Take.
void* operator new(std::size_t size) { return Take(size, 0, false); }
void* operator new[](std::size_t size) { return Take(size, 0, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Take(size, 0, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Take(size, 0, true); }
void* operator new(std::size_t size, std::align_val_t align) { return Take(size, static_cast<std::size_t>(align), false); }
void* operator new[](std::size_t size, std::align_val_t align) { return Take(size, static_cast<std::size_t>(align), false); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Take(size, static_cast<std::size_t>(align), true);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Take(size, static_cast<std::size_t>(align), true);
}
// Every form of delete can share Give, because free accepts blocks from both malloc and
// posix_memalign.
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }
