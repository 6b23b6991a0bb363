// Editor benchmark: the CPU one key costs in either editor form, handled and redrawn, over a
// scripted session on the headless terminal in virtual time.
//
// Run (after a build):   BUILD/bench/editor_bench [--keys N]
// It prints, for the RIC function editor and the options editor, the keys typed, the CPU time
// and the CPU per key (target: under 1 ms), the opening and closing of the screen included.
// Exit status 0 when both meet the target, 1 when one misses it, 2 on a set-up failure.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editors/options_editor.h"
#include "editors/ric_function_editor.h"
#include "host/clock.h"
#include "image/pager_image.h"
#include "kit/headless_terminal.h"
#include "kit/keys.h"
#include "kit/terminal.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::vector<kit::Key> Text(const char* text) {
  std::vector<kit::Key> keys;
  for (const char* p = text; *p; ++p) keys.push_back(kit::KeyForChar(static_cast<std::uint8_t>(*p)));
  return keys;
}

// What an engineer does in each screen, over and over: toggles stepped, fields passed, titles and
// messages typed and blanked again. The options round stays clear of the language field, whose
// question reads the keyboard directly.
std::vector<kit::Key> RicRound() {
  std::vector<kit::Key> keys = {kit::kSpace, kit::kSpace, kit::kTab, kit::kSpace, kit::kTab};
  for (kit::Key k : Text("Fire Crew")) keys.push_back(k);
  for (kit::Key k : {kit::kHome, kit::kCtrlU, kit::kDown, kit::kDown, kit::kShiftTab, kit::kUp}) keys.push_back(k);
  return keys;
}

std::vector<kit::Key> OptionsRound() {
  std::vector<kit::Key> keys = Text("Hello World");
  for (kit::Key k : {kit::kHome, kit::kCtrlU, kit::kTab}) keys.push_back(k);
  for (kit::Key k : Text("Program")) keys.push_back(k);
  for (kit::Key k : {kit::kTab, kit::kSpace, kit::kSpace, kit::kShiftTab, kit::kShiftTab}) keys.push_back(k);
  return keys;
}

struct Result {
  int keys;
  double cpu;
  int presents;  // screens shown
  int left;      // keys the screen did not read (it closed early)
};

Result Measure(kit::HeadlessTerminal& term, const std::vector<kit::Key>& round, int count, bool ric) {
  int pushed = 0;
  while (pushed < count) {
    // Each key arrives on its own, as typed: the screen is shown at every wait.
    for (kit::Key k : round) {
      term.PushPause(1);
      term.PushKey(k);
    }
    pushed += static_cast<int>(round.size());
  }
  term.PushPause(1);
  term.PushKey(kit::kEsc);
  const int presents = term.PresentCount();
  const double start = CpuSeconds();
  if (ric)
    editors::RicFunctionEditor();
  else
    editors::OptionsEditor("BENCH.830");
  const double cpu = CpuSeconds() - start;
  return {pushed + 1, cpu, term.PresentCount() - presents, term.ScriptLength()};
}

}  // namespace

int main(int argc, char** argv) {
  int count = 20000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--keys") == 0) count = std::atoi(argv[i + 1]);
  if (count <= 0) count = 20000;

  host::VirtualClock clock;
  host::SetClock(&clock);
  kit::HeadlessTerminal term;
  kit::Init(term);
  if (image::AllocateImageBuffers() != image::BufferAllocation::Ok) {
    std::fprintf(stderr, "editor_bench: no memory for the image buffers\n");
    return 2;
  }
  image::InitialiseImage();
  image::FinaliseImage();

  const double targetMs = 1.0;
  bool met = true;
  const struct {
    const char* name;
    bool ric;
    std::vector<kit::Key> round;
  } screens[] = {{"RIC function editor", true, RicRound()}, {"options editor", false, OptionsRound()}};
  for (const auto& s : screens) {
    const Result r = Measure(term, s.round, count, s.ric);
    const double perKeyMs = r.cpu * 1000.0 / r.keys;
    std::printf("%-20s %7d keys  %7d screens shown  %8.3f s CPU  %7.4f ms a key  (target under %.1f ms)\n", s.name,
                r.keys, r.presents, r.cpu, perKeyMs, targetMs);
    if (r.left != 0) {
      std::fprintf(stderr, "editor_bench: the %s closed with %d keys unread\n", s.name, r.left);
      return 2;
    }
    if (perKeyMs >= targetMs) met = false;
  }
  kit::Shutdown();
  host::SetClock(nullptr);
  image::FreeImageBuffers();
  return met ? 0 : 1;
}
