// What the fuzz targets share: the invariant check that stops a run, and a scratch directory that
// is the current directory while a target runs.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

// A broken invariant: said on standard error, then abort() so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

// The heap one input costs (fuzz_memory.cpp counts operator new and delete): MarkHeap at the start
// of an input, then HeapPeakAboveMark(the HeapNow() of that moment) is the most it held above it.
void MarkHeap();
std::size_t HeapNow();
std::size_t HeapPeakAboveMark(std::size_t mark);

// What a parser may hold for an input of `size` bytes: a few dozen bytes a byte (a JSON value is
// 16, a container or a string's heap part some more) and a fixed allowance for the records and
// texts a target builds whatever its input. Nesting, which costs far more a byte, is refused
// before its containers are built.
inline constexpr std::size_t kHeapBytesPerInputByte = 48;
inline constexpr std::size_t kHeapAllowance = 256 * 1024;

// Checks the heap an input cost against its size.
#define FUZZ_CHECK_HEAP(mark, size) \
  FUZZ_CHECK(fuzz::HeapPeakAboveMark(mark) <= fuzz::kHeapBytesPerInputByte * (size) + fuzz::kHeapAllowance)

// A fresh directory under /tmp made the current directory for the whole run, removed at exit.
inline const char* ScratchDirectory() {
  // Plain storage: it must outlive the exit handler that removes the directory.
  static char path[] = "/tmp/zel-fuzz-XXXXXX";
  static const bool made = [] {
    if (mkdtemp(path) == nullptr || chdir(path) != 0) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    });
    return true;
  }();
  (void)made;
  return path;
}

}  // namespace fuzz
