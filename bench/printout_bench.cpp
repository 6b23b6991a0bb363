// Printout benchmark: composing the configuration sheet and the 8 KB hex dump of the default
// configuration with information services, as text (what the printer and the companion are given).
//
// Run (after a build):   BUILD/bench/printout_bench [--runs N]
// Prints the mean and the slowest composition of each (target: under 5 ms each).
// Exit status 0 when both targets are met, 1 when one is missed, 2 on a bad option.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/file_session.h"
#include "files/hex_dump.h"
#include "files/printout_sheet.h"
#include "image/pager_image.h"

namespace {

constexpr double kTargetMs = 5.0;

struct Figure {
  double meanMs = 0;
  double worstMs = 0;
};

template <typename Compose>
Figure Measure(int runs, Compose compose) {
  Figure f;
  std::size_t size = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    size += compose().size();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    f.meanMs += ms / runs;
    if (ms > f.worstMs) f.worstMs = ms;
  }
  if (size == 0) std::fputs("nothing composed\n", stderr);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
      return 2;
    }
  }
  if (runs <= 0) return 2;
  files::FileSession s;
  image::InitialiseImage(s);
  image::FinaliseImage(s);
  s.PagerImage[image::MemoryByte] = 0xFF;

  const Figure sheet = Measure(runs, [&s] { return files::SheetText(s); });
  const Figure dump = Measure(runs, [&s] { return files::HexDumpText(s); });
  std::printf("sheet: mean %.3f ms, slowest %.3f ms (target < %.0f ms)\n", sheet.meanMs, sheet.worstMs, kTargetMs);
  std::printf("dump:  mean %.3f ms, slowest %.3f ms (target < %.0f ms)\n", dump.meanMs, dump.worstMs, kTargetMs);
  return sheet.worstMs < kTargetMs && dump.worstMs < kTargetMs ? 0 : 1;
}
