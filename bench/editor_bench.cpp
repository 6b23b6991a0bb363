// Editor benchmark on the real terminal backend: both editor forms run in this process on the
// ncurses terminal, whose standard input and output are a pseudo-terminal; the bench types each
// key into it when the editor waits for one and takes what the editor sent back. A key's cost is
// the CPU from the moment it is typed until the editor waits again (read, decoded, handled, the
// screen updated and written to the terminal); its bytes are what reached the terminal for it.
// A help-open round opens F1 in the RIC function editor and closes it again; the first open of a
// session reads the help file, the others find it kept.
// Every session runs twice: with each key typed as soon as the editor waits (many keys, figures
// that hold steady), and at a person's pace, each key typed a pause (--pace, 50 ms) after the
// editor has drawn the last one and waits, so that a key meets the caches and the core as a
// person's key does; that pass types fewer rounds.
//
// Run (after a build):   BUILD/bench/editor_bench [--rounds N] [--runs N] [--pace MS]   (or `make bench`)
// It prints, for each key kind of each editor and for the help open, the CPU a key (the median of
// the runs' means) and the bytes a key, beside the goals: every editor key <= 0.2 ms, a help open
// <= 0.3 ms, either way (the first open of a session, which reads the file, and Esc closing the
// help are shown without a goal). Exit status 0 when every figure meets its goal, 1 when one
// misses, 2 on a set-up failure. The help file is a copy of the built ZEL830.HLP, dated an hour
// back so that it counts as settled (a file changed within the last seconds is read at every open).
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "editors/options_editor.h"
#include "editors/ric_function_editor.h"
#include "image/image_session.h"
#include "image/pager_image.h"
#include "intl/intl_state.h"
#include "kit/help.h"
#include "kit/help_file_cache.h"
#include "kit/key_reader.h"
#include "kit/ncurses_terminal.h"
#include "kit/terminal.h"
#include "tests/common/pty_stdio.h"

namespace {

constexpr double kKeyGoalMs = 0.2;
constexpr double kHelpGoalMs = 0.3;
constexpr int kPaceMs = 50;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A key as xterm-256color sends it in keypad mode, with the name its figures go under.
struct TypedKey {
  const char* kind;
  std::string bytes;
};

const TypedKey kTab{"Tab", "\t"}, kShiftTab{"Shift+Tab", "\033[Z"}, kSpace{"Space", " "},
    kHome{"Home", "\033OH"}, kCtrlU{"Ctrl+U", "\x15"}, kDown{"Down", "\033OB"}, kUp{"Up", "\033OA"},
    kF1{"F1 help open", "\033OP"}, kFirstF1{"F1 first open", "\033OP"}, kEsc{"Esc", "\033"},
    kHelpClose{"help close", "\033"};

void Letters(std::vector<TypedKey>& keys, const char* text) {
  for (const char* p = text; *p; ++p) keys.push_back(*p == ' ' ? kSpace : TypedKey{"letter", std::string(1, *p)});
}

// What an engineer does in each screen, over and over: toggles stepped, fields passed, titles and
// messages typed and blanked again. The options round stays clear of the language field, whose
// question reads the keyboard directly.
std::vector<TypedKey> RicRound() {
  std::vector<TypedKey> keys = {kSpace, kSpace, kTab, kSpace, kTab};
  Letters(keys, "Fire Crew");
  for (const TypedKey& k : {kHome, kCtrlU, kDown, kDown, kShiftTab, kUp}) keys.push_back(k);
  return keys;
}

std::vector<TypedKey> OptionsRound() {
  std::vector<TypedKey> keys;
  Letters(keys, "Hello World");
  for (const TypedKey& k : {kHome, kCtrlU, kTab}) keys.push_back(k);
  Letters(keys, "Program");
  for (const TypedKey& k : {kTab, kSpace, kSpace, kShiftTab, kShiftTab}) keys.push_back(k);
  return keys;
}

std::vector<TypedKey> HelpRound() { return {kF1, kHelpClose}; }

bool IsHelpOpen(const std::string& kind) { return kind == kF1.kind || kind == kFirstF1.kind; }

struct Figure {
  int keys = 0;
  double cpuMs = 0;
  double bytes = 0;
};
using Figures = std::map<std::string, Figure>;

// One editor session: the keys typed one at each wait, each paceMs after the wait began (0: at
// once), then Esc until the editor has closed. False when the editor closed before the script
// was through.
bool Session(test_common::PtyStdio& pty, const std::vector<TypedKey>& round, int rounds, bool ric, int paceMs,
             Figures& figures) {
  std::vector<TypedKey> script;
  for (int r = 0; r < rounds; ++r) script.insert(script.end(), round.begin(), round.end());
  // The first help open of a session reads the file (dropped before it); the others find it kept.
  if (!script.empty() && script.front().kind == kF1.kind) {
    script.front() = kFirstF1;
    kit::DropHelpFileCache();
  }
  std::size_t next = 0;
  const TypedKey* pending = nullptr;
  double typedAt = 0;
  kit::SetIdleRoutine([&] {
    const double now = CpuMs();
    const std::size_t bytes = pty.Drain();
    if (pending && std::strcmp(pending->kind, kEsc.kind) != 0) {
      Figure& f = figures[pending->kind];
      ++f.keys;
      f.cpuMs += now - typedAt;
      f.bytes += static_cast<double>(bytes);
    }
    pending = next < script.size() ? &script[next++] : &kEsc;
    if (paceMs > 0) {
      const timespec pause{paceMs / 1000, (paceMs % 1000) * 1000000L};
      nanosleep(&pause, nullptr);
    }
    pty.Type(pending->bytes);
    typedAt = CpuMs();
  });
  if (ric)
    editors::RicFunctionEditor();
  else
    editors::OptionsEditor("BENCH.830");
  kit::SetIdleRoutine(nullptr);
  pty.Drain();
  return next == script.size();
}

std::string SettledHelpCopy() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path dir = fs::temp_directory_path(error) / ("zel830-editor-bench." + std::to_string(::getpid()));
  fs::create_directories(dir, error);
  const fs::path copy = dir / "ZEL830.HLP";
  if (!fs::copy_file(ZEL830_HLP_PATH, copy, fs::copy_options::overwrite_existing, error)) return {};
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, copy.c_str(), times, 0);
  return copy.string();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 300, runs = 3, pace = kPaceMs;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--pace") == 0) pace = std::max(0, std::atoi(argv[i + 1]));
  }
  const std::string help = SettledHelpCopy();
  if (help.empty()) {
    std::fprintf(stderr, "editor_bench: cannot copy the help file %s\n", ZEL830_HLP_PATH);
    return 2;
  }
  // The session the editors show, as the program's start-up makes it.
  image::ImageSession image;
  if (image.TransferMask == nullptr || image.ReadBuffer == nullptr || image.PresetValues == nullptr) {
    std::fprintf(stderr, "editor_bench: no memory for the image buffers\n");
    return 2;
  }
  intl::SetScreenImage(&image);
  image::InitialiseImage(image);
  image::FinaliseImage(image);

  struct Screen {
    const char* name;
    bool ric;
    std::vector<TypedKey> round;
    int rounds;
    int paceMs;
  };
  std::vector<Screen> screens = {{"RIC function editor", true, RicRound(), rounds, 0},
                                 {"options editor", false, OptionsRound(), rounds, 0},
                                 {"RIC function editor", true, HelpRound(), std::max(2, rounds / 5), 0}};
  if (pace > 0) {
    screens.push_back({"RIC function editor", true, RicRound(), std::max(2, rounds / 30), pace});
    screens.push_back({"options editor", false, OptionsRound(), std::max(2, rounds / 30), pace});
    screens.push_back({"RIC function editor", true, HelpRound(), std::max(2, rounds / 10), pace});
  }
  // Per pace, screen and key kind, each run's figures.
  std::map<std::tuple<int, std::string, std::string>, std::vector<Figure>> results;
  long bytesAll = 0;
  std::string failure;
  {
    test_common::PtyStdio pty(25, 80, "xterm-256color");
    std::unique_ptr<kit::Terminal> terminal = pty.Ok() ? kit::OpenNcursesTerminal() : nullptr;
    if (!terminal) {
      failure = "cannot start the ncurses terminal on a pseudo-terminal";
    } else {
      kit::Init(*terminal);
      kit::SetHelpFiles({help});
      for (int run = 0; run < runs && failure.empty(); ++run) {
        for (const Screen& s : screens) {
          Figures figures;
          if (!Session(pty, s.round, s.rounds, s.ric, s.paceMs, figures)) {
            failure = std::string("the ") + s.name + " closed before the keys were through";
            break;
          }
          for (const auto& [kind, f] : figures) results[{s.paceMs, s.name, kind}].push_back(f);
        }
      }
      kit::ResetKitState();
      kit::Shutdown();
      terminal.reset();
      pty.Drain();
      bytesAll = static_cast<long>(pty.BytesSent());
    }
  }
  std::filesystem::remove_all(std::filesystem::path(help).parent_path());
  intl::SetScreenImage(nullptr);
  if (!failure.empty()) {
    std::fprintf(stderr, "editor_bench: %s\n", failure.c_str());
    return 2;
  }

  std::printf("Editor keys on the ncurses terminal (xterm-256color, 80x25 pseudo-terminal), %d runs; "
              "CPU a key is the median of the runs' means\n\n",
              runs);
  bool met = true;
  int shownPace = -1;
  for (const auto& [which, perRun] : results) {
    const auto& [paceMs, screen, kind] = which;
    if (paceMs != shownPace) {
      shownPace = paceMs;
      if (paceMs == 0)
        std::printf("Each key typed as soon as the editor waits:\n");
      else
        std::printf("\nAt a person's pace, each key typed %d ms after the editor began to wait:\n", paceMs);
      std::printf("%-20s %-13s %7s %12s %12s %8s\n", "screen", "key", "keys", "CPU a key", "bytes a key", "goal");
    }
    std::vector<double> cpu, bytes;
    int keys = 0;
    for (const Figure& f : perRun) {
      cpu.push_back(f.cpuMs / f.keys);
      bytes.push_back(f.bytes / f.keys);
      keys += f.keys;
    }
    const double ms = Median(cpu);
    if (kind == kFirstF1.kind || kind == kHelpClose.kind) {  // figures without a goal
      std::printf("%-20s %-13s %7d %9.4f ms %12.1f %8s\n", screen.c_str(), kind.c_str(), keys, ms, Median(bytes),
                  "-");
      continue;
    }
    const double goal = IsHelpOpen(kind) ? kHelpGoalMs : kKeyGoalMs;
    const bool ok = ms <= goal;
    met = met && ok;
    std::printf("%-20s %-13s %7d %9.4f ms %12.1f %5.1f ms%s\n", screen.c_str(), kind.c_str(), keys, ms, Median(bytes),
                goal, ok ? "" : "  MISSED");
  }
  std::printf("\n%ld bytes to the terminal in all\n", bytesAll);
  return met ? 0 : 1;
}
