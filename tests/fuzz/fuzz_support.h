// What the fuzz targets share: the invariant check that stops a run, and a scratch directory that
// is the current directory while a target runs.
#pragma once
#include <unistd.h>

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
