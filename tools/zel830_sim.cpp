// zel830-sim: a programming adaptor with a ZEL830 pager in it, on a pseudo-terminal.
//
// Prints the slave path as its first line of output; the programmer is pointed at that path (or
// at the --link name). Serves until SIGINT, SIGTERM or SIGHUP; saves the EEPROM on exit and on
// SIGUSR1 when --save is given.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/adaptor.h"
#include "sim/pager_file.h"
#include "sim/pty_server.h"

namespace {

volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_save = 0;

void OnStop(int) { g_stop = 1; }
void OnSave(int) { g_save = 1; }

const char kUsage[] =
    "Usage: zel830-sim [options]\n"
    "A programming adaptor with a ZEL830 pager in it, on a pseudo-terminal.\n"
    "Prints the pseudo-terminal's path on the first line of its output.\n"
    "\n"
    "  --link PATH         make PATH a symbolic link to the pseudo-terminal (removed on exit)\n"
    "  --load FILE         EEPROM from a .830 file (8684 bytes) or a raw 8192-byte image\n"
    "                      (default: a configured pager of its own)\n"
    "  --save PATH         save the EEPROM to PATH on exit and on SIGUSR1\n"
    "                      (.830 record when loaded from one or PATH ends in .830, else raw)\n"
    "  --id HEX            software ID reported to Identify (default 7B)\n"
    "  --small             2 KB pager (offsets above 2047 mirror the first 2 KB)\n"
    "  --pace              send replies at the real 1200 baud rate (9.17 ms a character)\n"
    "  --latency MS        delay before the first character of a reply (default 2)\n"
    "  --write-time MS     EEPROM write time per byte (default 10)\n"
    "  --trace FILE        log every frame, both directions, with a millisecond time stamp\n"
    "faults:\n"
    "  --no-pager          the adaptor answers nothing\n"
    "  --lose N[,N...]     lose the N-th reply character (counted from the start)\n"
    "  --stray N           N noise characters before every reply\n"
    "  --stuck OFF[,OFF]   writes at these EEPROM offsets do not stick (decimal or 0x hex)\n"
    "  --pull-after N      the pager is pulled out after N frames\n"
    "  --help              this text\n"
    "  --version           the version\n"
    "More in zel830-sim(1).\n";

bool ParseNumber(const char* text, int base, long min, long max, long* value) {
  if (text == nullptr || *text == '\0') return false;
  std::string s = text;
  if (base == 16 && !s.empty() && (s.back() == 'h' || s.back() == 'H')) s.pop_back();
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, base == 0 ? 0 : base);
  if (errno != 0 || end == s.c_str() || *end != '\0' || v < min || v > max) return false;
  *value = v;
  return true;
}

bool ParseList(const char* text, long min, long max, std::vector<long>* out) {
  if (text == nullptr) return false;
  std::string s = text;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = s.find(',', start);
    long v = 0;
    if (!ParseNumber(s.substr(start, comma - start).c_str(), 0, min, max, &v)) return false;
    out->push_back(v);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

int Usage(const char* problem) {
  std::fprintf(stderr, "zel830-sim: %s\n%s", problem, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sim::Config config;
  std::string link_path, load_path, save_path, trace_path;
  bool pace = false;

  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    const char* arg = i + 1 < argc ? argv[i + 1] : nullptr;
    long v = 0;
    std::vector<long> list;
    if (opt == "--help" || opt == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (opt == "--version") {
      std::fputs("zel830-sim (ZEL830 Programmer for Linux) " ZEL830_VERSION "\n", stdout);
      return 0;
    } else if (opt == "--link" && arg) {
      link_path = arg;
      ++i;
    } else if (opt == "--load" && arg) {
      load_path = arg;
      ++i;
    } else if (opt == "--save" && arg) {
      save_path = arg;
      ++i;
    } else if (opt == "--trace" && arg) {
      trace_path = arg;
      ++i;
    } else if (opt == "--id" && ParseNumber(arg, 16, 0, 255, &v)) {
      config.id = static_cast<std::uint8_t>(v);
      ++i;
    } else if (opt == "--small") {
      config.small = true;
    } else if (opt == "--pace") {
      pace = true;
    } else if (opt == "--latency" && ParseNumber(arg, 10, 0, 10000, &v)) {
      config.latency_us = v * 1000;
      ++i;
    } else if (opt == "--write-time" && ParseNumber(arg, 10, 0, 1000, &v)) {
      config.write_us_per_byte = v * 1000;
      ++i;
    } else if (opt == "--no-pager") {
      config.faults.no_pager = true;
    } else if (opt == "--lose" && ParseList(arg, 1, 1L << 30, &list)) {
      config.faults.lose = list;
      ++i;
    } else if (opt == "--stray" && ParseNumber(arg, 10, 0, 1000, &v)) {
      config.faults.stray = static_cast<int>(v);
      ++i;
    } else if (opt == "--stuck" && ParseList(arg, 0, sim::kEepromSize - 1, &list)) {
      config.faults.stuck.assign(list.begin(), list.end());
      ++i;
    } else if (opt == "--pull-after" && ParseNumber(arg, 10, 0, 1L << 30, &v)) {
      config.faults.pull_after = v;
      ++i;
    } else {
      return Usage(("bad option or argument: " + opt).c_str());
    }
  }

  sim::PagerFile file;
  file.eeprom = config.small ? sim::PlausibleSmallPager() : sim::PlausiblePager();
  std::string error;
  if (!load_path.empty() && !sim::LoadPagerFile(load_path, &file, &error)) {
    std::fprintf(stderr, "zel830-sim: %s\n", error.c_str());
    return 1;
  }
  sim::Adaptor adaptor(config, file.eeprom);

  std::FILE* trace = nullptr;
  if (!trace_path.empty() && (trace = std::fopen(trace_path.c_str(), "w")) == nullptr) {
    std::fprintf(stderr, "zel830-sim: %s: %s\n", trace_path.c_str(), std::strerror(errno));
    return 1;
  }

  sim::PtyServer server(adaptor, pace);
  if (!server.Open(&error)) {
    std::fprintf(stderr, "zel830-sim: %s\n", error.c_str());
    if (trace) std::fclose(trace);
    return 1;
  }
  server.SetTrace(trace);
  if (!link_path.empty()) {
    unlink(link_path.c_str());  // a link left by an earlier run
    if (symlink(server.SlavePath().c_str(), link_path.c_str()) != 0) {
      std::fprintf(stderr, "zel830-sim: %s: %s\n", link_path.c_str(), std::strerror(errno));
      if (trace) std::fclose(trace);
      return 1;
    }
  }

  // The signals are blocked except inside the wait, so none slips in between a check and a sleep.
  struct sigaction stop {}, save {};
  stop.sa_handler = OnStop;
  save.sa_handler = OnSave;
  sigemptyset(&stop.sa_mask);
  sigemptyset(&save.sa_mask);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGHUP, &stop, nullptr);
  sigaction(SIGUSR1, &save, nullptr);
  signal(SIGPIPE, SIG_IGN);
  sigset_t blocked, wait_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGHUP);
  sigaddset(&blocked, SIGUSR1);
  sigprocmask(SIG_BLOCK, &blocked, &wait_mask);
  sigdelset(&wait_mask, SIGINT);
  sigdelset(&wait_mask, SIGTERM);
  sigdelset(&wait_mask, SIGHUP);
  sigdelset(&wait_mask, SIGUSR1);

  std::printf("%s\n", server.SlavePath().c_str());
  std::fflush(stdout);

  auto save_now = [&] {
    if (save_path.empty()) return 1;
    file.eeprom = adaptor.Memory();
    if (sim::SavePagerFile(save_path, file, &error)) return 1;
    std::fprintf(stderr, "zel830-sim: %s\n", error.c_str());
    return 0;
  };

  int status = 0;
  while (!g_stop) {
    if (g_save) {
      g_save = 0;
      save_now();
    }
    if (server.Step(&wait_mask) < 0) {
      std::fprintf(stderr, "zel830-sim: the pseudo-terminal failed\n");
      status = 1;
      break;
    }
  }
  if (!save_now()) status = 1;
  if (!link_path.empty()) unlink(link_path.c_str());
  if (trace) std::fclose(trace);
  return status;
}
