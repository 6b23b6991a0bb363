// Program benchmark: "program Full ZEL" of an 8 KB pager against zel830-sim --pace on a real
// pseudo-terminal, every block differing so that the whole run is there: the pre-read of the
// whole pager, a Write frame for every block, and the verify of every block. Each run is held
// against the protocol's floor of its frames (see link_bench_support.h: the simulator's configured
// latency, never one measured from the run), with the CPU the program uses meanwhile.
//
// Run (after a build):   BUILD/bench/link_program_bench [--runs N] [--latency MS] [--usb-latency MS]
//                        [--keep-trace FILE] [--sim BUILD/tools/zel830-sim]
// or `make bench`. A run takes about nine minutes (the real 1200 baud, 20 ms of EEPROM time a
// byte); it prints every run and the medians (3 runs by default) of the ratio to the floor (target:
// at most 1.002) and of the CPU share (target: under 1 %).
// Exit status 0 when every target is met, 1 when one is missed, 2 on a set-up failure. The runs'
// journal records and the simulator's trace go to a scratch directory of the bench's own, removed
// at the end (the trace kept with --keep-trace); the user's journal is never written.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/link_bench_support.h"
#include "files/disk_error_handler.h"
#include "image/pager_image.h"
#include "kit/headless_terminal.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/program_operations.h"
#include "link/serial_driver.h"
#include "link/session.h"
#include "screens/screen_person.h"
#include "sim/adaptor.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: link_program_bench [--runs N] [--latency MS] [--usb-latency MS] [--keep-trace FILE] "
               "[--sim PATH]\n");
  return 2;
}

// Bytes a full program leaves as the pager has them or that would only raise questions: the
// memory layout, the identity bytes the pre-read takes, the language.
bool Kept(int offset) {
  return (offset >= 60 && offset < 80) || (offset >= 200 && offset < 240);
}

// One "program Full ZEL" over the port, on a screen nobody sees; every question is answered Yes
// and every message taken. True when every block verified.
bool TimedFullProgram(const std::string& port, const std::string& journal, bench::Run& r) {
  kit::HeadlessTerminal terminal;
  terminal.SetOnScriptEmpty([](kit::HeadlessTerminal& t) { t.PushKey(kit::KeyForChar('Y')); });
  kit::Init(terminal);
  ui::ResetColourTable();
  ui::ResetDialogState();
  // The program's own termios line, as it runs, with the block map and the dialogs as the program
  // shows them.
  zlink::Session s;
  screens::ScreenPerson person;
  s.SetPerson(&person);
  const files::SessionFaults faults(s);
  s.Journal = bench::BenchJournal(journal);
  const zlink::Port com1{0, port};

  // The simulator's pager with every byte but the kept ones changed: each block is written whole.
  const sim::Eeprom pager = sim::PlausiblePager();
  for (int i = 0; i < zlink::kImageBytes; ++i)
    s.PagerImage[i] = Kept(i) ? pager[static_cast<std::size_t>(i)]
                              : static_cast<std::uint8_t>(pager[static_cast<std::size_t>(i)] ^ 0x5A);

  const double cpu0 = bench::CpuSeconds();
  const std::int64_t t0 = bench::NowUs();
  zlink::ProgramFullPager(s, com1);
  const std::int64_t t1 = bench::NowUs();
  r.cpu_seconds = bench::CpuSeconds() - cpu0;
  r.duration_ms = static_cast<double>(t1 - t0) / 1000.0;
  r.ok = s.DataEditedFlag == 0 && s.LinkLive != 0;
  zlink::SerialClose(s);
  s.SetPerson(nullptr);
  kit::Shutdown();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bench::SimOptions sim_options;
  sim_options.path = ZEL830_SIM_PATH;
  std::string keep_trace;
  int runs = 3;
  for (int i = 1; i < argc; i += 2) {  // every option takes one value
    const std::string opt = argv[i];
    const char* arg = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == nullptr) return Usage();
    if (opt == "--sim")
      sim_options.path = arg;
    else if (opt == "--latency")
      sim_options.latency_ms = std::atoi(arg);
    else if (opt == "--usb-latency")
      sim_options.usb_latency_ms = std::atoi(arg);
    else if (opt == "--runs")
      runs = std::max(1, std::atoi(arg));
    else if (opt == "--keep-trace")
      keep_trace = arg;
    else
      return Usage();
  }
  char dir_template[] = "/tmp/zel830-bench-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 2;
  const std::string dir = dir_template;
  sim_options.trace = keep_trace.empty() ? dir + "/trace.txt" : keep_trace;
  const std::string journal = bench::KeepRecordsIn(dir);

  std::vector<bench::Run> results;
  for (int k = 0; k < runs; ++k) {
    bench::Run run;
    {
      bench::Simulator sim;
      if (!sim.Start(sim_options) || !TimedFullProgram(sim.Port(), journal, run)) {
        std::remove(journal.c_str());
        rmdir(dir.c_str());
        return 2;
      }
      usleep(300000);  // the simulator's last trace lines
    }
    run.floor = bench::FloorOf(bench::ReadTrace(sim_options.trace), sim_options);
    results.push_back(run);
  }
  const bool met = bench::Report("program Full ZEL of an 8 KB pager (pre-read, every block written, verify)",
                                 sim_options, results);
  if (keep_trace.empty()) std::remove(sim_options.trace.c_str());
  std::remove(journal.c_str());
  rmdir(dir.c_str());
  return met ? 0 : 1;
}
