// Link benchmark: full reads of an 8 KB pager against zel830-sim --pace on a real pseudo-terminal,
// each held against the protocol's floor (see link_bench_support.h: the simulator's configured
// latency, never one measured from the run), the CPU the program uses meanwhile, and the CPU of
// the real zel830 waiting idle at its main menu.
//
// Run (after a build):   BUILD/bench/link_bench [--runs N] [--latency MS] [--usb-latency MS]
//                        [--idle-seconds S] [--keep-trace FILE] [--link-trace FILE]
//                        [--sim BUILD/tools/zel830-sim] [--program BUILD/zel830]
// or `make bench`. Each read takes about two minutes (the real 1200 baud); it prints every run and
// the medians (3 runs by default):
//   - the ratio of the read's duration to the floor (target: at most 1.002);
//   - the CPU time of the reading process as a share of the wall time (target: under 1 %);
//   - the CPU share of the real zel830 at its main menu (target: under 1 %).
// --usb-latency MS puts a USB adaptor's latency timer between the simulator and the program, and
// the floor counts it. --link-trace FILE reads with the program's own link trace (ZEL830_TRACE)
// written to FILE, so its cost shows in the ratio.
// Exit status 0 when every target is met, 1 when one is missed, 2 on a set-up failure. Its
// records (the simulator's trace, any journal of the program's) go to a scratch directory of its
// own, removed at the end; the user's journal and trace are never written.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/link_bench_support.h"
#include "files/disk_error_handler.h"
#include "host/serial_port.h"
#include "image/pager_image.h"
#include "kit/headless_terminal.h"
#include "kit/terminal.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/link_trace.h"
#include "link/serial_driver.h"
#include "link/session.h"
#include "screens/screen_person.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace {

std::int64_t NowUs() { return bench::NowUs(); }

// The real program at its main menu on a pseudo-terminal of its own, with COM1 on the
// simulator: its CPU share over the seconds given, or -1.
double IdleProgramCpuShare(const std::string& program, const std::string& port, const std::string& journal,
                           int seconds) {
  char dir_template[] = "/tmp/zel830-bench-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return -1;
  const std::string dir = dir_template;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const bench::ChildEnvironment environment(journal, {"TERM=xterm-256color", "LANG=C.UTF-8", "ZEL830_COM1=" + port});
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execve(program.c_str(), argv, environment.Pointers());
    _exit(127);
  }
  // Reads what the program draws so it never blocks on its terminal, until the deadline.
  auto pump = [&](std::int64_t until_us) {
    char buf[4096];
    for (std::int64_t now = NowUs(); now < until_us; now = NowUs()) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>((until_us - now) / 1000) + 1) > 0 && read(master, buf, sizeof buf) <= 0) return;
    }
  };
  auto cpu_of_child = [&]() -> double {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream s(text.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int k = 3; k <= 15 && s >> field; ++k) {
      if (k == 14) utime = std::stoul(field);
      if (k == 15) stime = std::stoul(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  };
  pump(NowUs() + 5000000);  // title and welcome screen
  if (write(master, "\x1b[21~", 5) != 5) {}  // F10: on to the main menu
  pump(NowUs() + 2000000);
  const double cpu0 = cpu_of_child();
  const std::int64_t t0 = NowUs();
  pump(t0 + seconds * std::int64_t{1000000});
  const double cpu1 = cpu_of_child();
  const double wall = static_cast<double>(NowUs() - t0) / 1e6;
  kill(pid, SIGTERM);
  pump(NowUs() + 500000);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  std::system(("rm -rf '" + dir + "'").c_str());
  if (cpu0 < 0 || cpu1 < 0) return -1;
  return (cpu1 - cpu0) / wall;
}

int Usage() {
  std::fprintf(stderr,
               "usage: link_bench [--runs N] [--latency MS] [--usb-latency MS] [--idle-seconds S] "
               "[--keep-trace FILE] [--link-trace FILE] [--sim PATH] [--program PATH]\n");
  return 2;
}

// One full read over the port, on a screen nobody sees; a dialog that waits (a failure) is
// answered at once. With link_trace the link trace goes there; false when it cannot.
bool TimedFullRead(const std::string& port, const std::string& journal, const std::string& link_trace,
                   bench::Run& r) {
  kit::HeadlessTerminal terminal;
  terminal.SetOnScriptEmpty([](kit::HeadlessTerminal& t) { t.PushKey(kit::kEsc); });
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
  if (!link_trace.empty()) {
    const std::string problem = zlink::StartLinkTrace(s, link_trace.c_str());
    if (!problem.empty()) {
      std::fprintf(stderr, "link_bench: %s\n", problem.c_str());
      kit::Shutdown();
      return false;
    }
  }
  const zlink::Port com1{0, port};

  image::MarkTransfer(s, 0, zlink::kImageBytes);
  const double cpu0 = bench::CpuSeconds();
  const std::int64_t t0 = NowUs();
  const int ok = zlink::ReadPager(s, com1, 0);  // as read for the read operations
  const std::int64_t t1 = NowUs();
  r.cpu_seconds = bench::CpuSeconds() - cpu0;
  r.duration_ms = static_cast<double>(t1 - t0) / 1000.0;
  zlink::ProgressClose(s);
  int blocks = 0;
  for (std::int16_t state : s.BlockState) blocks += state == zlink::kBlockRead ? 1 : 0;
  r.ok = ok == 1 && blocks == zlink::kBlockCount;
  zlink::StopLinkTrace(s);
  zlink::SerialClose(s);
  s.SetPerson(nullptr);
  kit::Shutdown();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bench::SimOptions sim_options;
  sim_options.path = ZEL830_SIM_PATH;
  std::string program_path = ZEL830_PATH, keep_trace, link_trace;
  int idle_seconds = 10, runs = 3;
  for (int i = 1; i < argc; i += 2) {  // every option takes one value
    const std::string opt = argv[i];
    const char* arg = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == nullptr) return Usage();
    if (opt == "--sim") sim_options.path = arg;
    else if (opt == "--program") program_path = arg;
    else if (opt == "--latency") sim_options.latency_ms = std::atoi(arg);
    else if (opt == "--usb-latency") sim_options.usb_latency_ms = std::atoi(arg);
    else if (opt == "--runs") runs = std::max(1, std::atoi(arg));
    else if (opt == "--idle-seconds") idle_seconds = std::atoi(arg);
    else if (opt == "--keep-trace") keep_trace = arg;
    else if (opt == "--link-trace") link_trace = arg;
    else return Usage();
  }

  char dir_template[] = "/tmp/zel830-bench-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 2;
  const std::string dir = dir_template;
  sim_options.trace = keep_trace.empty() ? dir + "/trace.txt" : keep_trace;
  const std::string journal = bench::KeepRecordsIn(dir);

  std::vector<bench::Run> results;
  double idle_share = 0;
  for (int k = 0; k < runs; ++k) {
    bench::Run run;
    {
      bench::Simulator sim;
      if (!sim.Start(sim_options) || !TimedFullRead(sim.Port(), journal, link_trace, run)) {
        std::remove(journal.c_str());
        rmdir(dir.c_str());
        return 2;
      }
      // Let the simulator write its last trace lines, then measure the idle program against it.
      usleep(300000);
      if (k == runs - 1 && idle_seconds > 0)
        idle_share = IdleProgramCpuShare(program_path, sim.Port(), journal, idle_seconds);
    }  // the simulator stops: its trace is complete
    run.floor = bench::FloorOf(bench::ReadTrace(sim_options.trace), sim_options);
    results.push_back(run);
  }

  bool met = bench::Report("full read of an 8 KB pager", sim_options, results);
  if (idle_seconds > 0) {
    std::printf("  CPU idle at the menu   %.3f %% of a core over %d s   (target < 1 %%)\n", 100 * idle_share,
                idle_seconds);
    met = met && idle_share >= 0 && idle_share < bench::kCpuTarget;
  }
  if (keep_trace.empty()) std::remove(sim_options.trace.c_str());
  std::remove(journal.c_str());
  rmdir(dir.c_str());
  return met ? 0 : 1;
}
