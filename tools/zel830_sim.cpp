// zel830-sim: a programming adaptor with a ZEL830 pager in it, on a pseudo-terminal.
//
// Prints the slave path as its first line of output; the programmer is pointed at that path (or
// at the --link name). Serves until SIGINT, SIGTERM or SIGHUP; saves the EEPROM on exit and on
// SIGUSR1 when --save is given, and with --series each pager's too as it is taken out.
#include <signal.h>
#include <sys/stat.h>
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

// Set in the handler and read in Serve's loop; sig_atomic_t makes the write whole and volatile
// makes the loop read it afresh. Once set it stays set.
volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_save = 0;

void OnStop(int) { g_stop = 1; }
void OnSave(int) { g_save = 1; }

const char kUsage[] =
    "Usage: zel830-sim [options]\n"
    "A programming adaptor with a ZEL830 pager in it, on a pseudo-terminal.\n"
    "Prints the pseudo-terminal's path on the first line of its output.\n"
    "\n"
    "  --link PATH         make PATH a symbolic link to the pseudo-terminal (removed on exit);\n"
    "                      refused when PATH exists and is not a link zel830-sim made\n"
    "  --load FILE         EEPROM from a .830 file (8684 bytes) or a raw 8192-byte image\n"
    "                      (default: a configured pager of its own)\n"
    "  --save PATH         save the EEPROM to PATH on exit and on SIGUSR1\n"
    "                      (.830 record when loaded from one or PATH ends in .830, else raw)\n"
    "  --id HEX            software ID reported to Identify (default 7B)\n"
    "  --small             2 KB pager (offsets above 2047 mirror the first 2 KB)\n"
    "  --pace              send replies at the real 1200 baud rate (9.17 ms a character)\n"
    "  --latency MS        delay before the first character of a reply (default 2)\n"
    "  --write-time MS     EEPROM write time per byte (default 10)\n"
    "  --usb-latency MS    replies pass a USB adaptor's latency timer: held, then handed\n"
    "                      over in bursts MS after their first character (e.g. 16)\n"
    "  --trace FILE        log every frame, both directions, with a millisecond time stamp\n"
    "faults:\n"
    "  --no-pager          the adaptor answers nothing\n"
    "  --lose N[,N...]     lose the N-th reply character (counted from the start)\n"
    "  --stray N           N noise characters before every reply\n"
    "  --stuck OFF[,OFF]   writes at these EEPROM offsets do not stick (decimal or 0x hex)\n"
    "  --stuck-once OFF[,OFF]\n"
    "                      the first write at these offsets on each pager does not stick\n"
    "  --pull-after N      the pager is pulled out after N frames\n"
    "a socket on a production line:\n"
    "  --series N          N pagers one after the other, each the EEPROM (loaded or default)\n"
    "                      with its own serial number: the EEPROM's, +1 for the 2nd, +2 ...;\n"
    "                      --save saves each to PATH with -SERIAL before its extension\n"
    "                      (out.830: out-0012345678.830) as it is taken out, and the one in\n"
    "                      on exit and on SIGUSR1\n"
    "  --take-out-after MS a pager that was written is taken out MS after the last Read,\n"
    "                      Write or Wipe carried out on it; Identify and Text (a station\n"
    "                      polling) do not count; a pager never written stays (default 2000)\n"
    "  --put-in-after MS   the next pager goes in MS after the last was taken out (default\n"
    "                      1000); between pagers and after the last the adaptor answers nothing\n"

    "  --help              this text\n"
    "  --version           the version\n"
    "More in zel830-sim(1).\n";

// Takes the text only as a whole: null, empty, trailing characters, overflow or a value outside
// min..max give false and leave *value as it was. Since null is refused here, ParseOption can pass
// on a missing argument unchecked.
bool ParseNumber(const char* text, int base, long min, long max, long* value) {
  if (text == nullptr || *text == '\0') return false;
  std::string s = text;
  // "7Bh" is read as 7B, 123. A lone "h" becomes an empty string, which strtol cannot convert, so
  // it fails below.
  if (base == 16 && !s.empty() && (s.back() == 'h' || s.back() == 'H')) s.pop_back();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success; an error left by an earlier
  // call would make a good number fail.
  errno = 0;
  // With base 0 the prefix decides: "16" and "0x10" are both 16, while a leading zero means octal,
  // so "010" is 8.
  const long v = std::strtol(s.c_str(), &end, base == 0 ? 0 : base);
  if (errno != 0 || end == s.c_str() || *end != '\0' || v < min || v > max) return false;
  *value = v;
  return true;
}

// Appends the numbers to out as it goes, so after a failure out may hold the ones before the bad
// piece. Empty pieces are refused by ParseNumber: "1,,2" and "5," both fail.
bool ParseList(const char* text, long min, long max, std::vector<long>* out) {
  if (text == nullptr) return false;
  std::string s = text;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = s.find(',', start);
    long v = 0;
    // For the last piece comma is npos, and substr cuts the huge length down to the end of the
    // string. "3,0x10" gives "3" from start 0, then "0x10" from start 2.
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

struct Options {
  sim::Config config;
  std::string link_path, load_path, save_path, trace_path;
  bool pace = false;
  std::int64_t usb_latency_us = 0;
  bool series_timing = false;  // --take-out-after or --put-in-after given
};

// For kBad the problem and the usage text are already on standard error; for kHelp and kVersion
// main still has to print.
enum class Parsed { kRun, kHelp, kVersion, kBad };

// The option at argv[i] and, for one that takes a value, argv[i + 1] (i is moved past it).
bool ParseOption(int argc, char** argv, int& i, Options& o) {
  const std::string opt = argv[i];
  const char* arg = i + 1 < argc ? argv[i + 1] : nullptr;
  long v = 0;
  std::vector<long> list;
  sim::Config& config = o.config;
  bool takesValue = true;
  if (opt == "--link" && arg) {
    o.link_path = arg;
  } else if (opt == "--load" && arg) {
    o.load_path = arg;
  } else if (opt == "--save" && arg) {
    o.save_path = arg;
  } else if (opt == "--trace" && arg) {
    o.trace_path = arg;
  } else if (opt == "--id" && ParseNumber(arg, 16, 0, 255, &v)) {
    config.id = static_cast<std::uint8_t>(v);
  } else if (opt == "--latency" && ParseNumber(arg, 10, 0, 10000, &v)) {
    config.latency_us = v * 1000;
  } else if (opt == "--usb-latency" && ParseNumber(arg, 10, 0, 1000, &v)) {
    o.usb_latency_us = v * 1000;
  } else if (opt == "--write-time" && ParseNumber(arg, 10, 0, 1000, &v)) {
    config.write_us_per_byte = v * 1000;
  } else if (opt == "--lose" && ParseList(arg, 1, 1L << 30, &list)) {
    config.faults.lose = list;
  } else if (opt == "--stray" && ParseNumber(arg, 10, 0, 1000, &v)) {
    config.faults.stray = static_cast<int>(v);
  } else if (opt == "--stuck" && ParseList(arg, 0, sim::kEepromSize - 1, &list)) {
    config.faults.stuck.assign(list.begin(), list.end());
  } else if (opt == "--stuck-once" && ParseList(arg, 0, sim::kEepromSize - 1, &list)) {
    config.faults.stuck_once.assign(list.begin(), list.end());
  } else if (opt == "--series" && ParseNumber(arg, 10, 1, 1000000, &v)) {
    config.series.pagers = static_cast<int>(v);
  } else if (opt == "--take-out-after" && ParseNumber(arg, 10, 0, 3600000, &v)) {
    config.series.take_out_after_us = v * 1000;
    o.series_timing = true;
  } else if (opt == "--put-in-after" && ParseNumber(arg, 10, 0, 3600000, &v)) {
    config.series.put_in_after_us = v * 1000;
    o.series_timing = true;
  } else if (opt == "--pull-after" && ParseNumber(arg, 10, 0, 1L << 30, &v)) {
    config.faults.pull_after = v;
  } else {
    takesValue = false;
    if (opt == "--small") {
      config.small = true;
    } else if (opt == "--pace") {
      o.pace = true;
    } else if (opt == "--no-pager") {
      config.faults.no_pager = true;
    } else {
      return false;
    }
  }
  if (takesValue) ++i;
  return true;
}

Parsed ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--help" || opt == "-h") return Parsed::kHelp;
    if (opt == "--version") return Parsed::kVersion;
    if (!ParseOption(argc, argv, i, o)) {
      Usage(("bad option or argument: " + opt).c_str());
      return Parsed::kBad;
    }
  }
  // A series takes its pagers out itself; a pager that is never there, or pulled out after a count
  // of frames over the whole run, would say nothing about it.
  const sim::Config& config = o.config;
  if (config.series.pagers == 0 && o.series_timing) {
    Usage("--take-out-after and --put-in-after go with --series");
    return Parsed::kBad;
  }
  if (config.series.pagers > 0 && (config.faults.no_pager || config.faults.pull_after >= 0)) {
    Usage("--series does not go with --no-pager or --pull-after");
    return Parsed::kBad;
  }
  return Parsed::kRun;
}

// Our handlers for the stop and save signals. They stay blocked except inside the server's wait
// (waitMask), so none slips in between a check and a sleep.
void InstallSignals(sigset_t* waitMask) {
  // The braces zero sa_flags, so SA_RESTART is off and a blocking call interrupted by a handler
  // can return instead of carrying on.
  struct sigaction stop {}, save {};
  stop.sa_handler = OnStop;
  save.sa_handler = OnSave;
  sigemptyset(&stop.sa_mask);
  sigemptyset(&save.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &stop, nullptr);
  sigaction(SIGUSR1, &save, nullptr);
  // Writing to a pipe whose reader has gone then fails with EPIPE instead of killing the process
  // before it can save and remove its link.
  signal(SIGPIPE, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&blocked, sig);
  // Blocks the four signals from here on and stores the mask that was in force before in waitMask.
  sigprocmask(SIG_BLOCK, &blocked, waitMask);
  // The mask inherited from the parent process may already block some of these; left in, they
  // would not get through even during the wait.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigdelset(waitMask, sig);
}

// A pager's memory to PATH of --save, under its serial number in a series (nothing without
// --save); false after saying why it failed.
bool SaveMemory(const Options& o, const sim::Eeprom& memory, const std::string& serial, sim::PagerFile& file) {
  if (o.save_path.empty()) return true;
  file.eeprom = memory;
  const std::string path = o.config.series.pagers > 0 ? sim::SeriesSavePath(o.save_path, serial) : o.save_path;
  std::string error;
  if (sim::SavePagerFile(path, file, &error)) return true;
  std::fprintf(stderr, "zel830-sim: %s\n", error.c_str());
  return false;
}

// The pager in, if one is (between the pagers of a series none is, and nothing is saved).
bool SaveEeprom(const Options& o, const sim::Adaptor& adaptor, sim::PagerFile& file) {
  if (adaptor.PagerNumber() == 0) return true;
  return SaveMemory(o, adaptor.Memory(), adaptor.PagerSerial(), file);
}

// The pagers of a series taken out since the last look, each saved as it was then.
bool SaveTakenOut(const Options& o, sim::Adaptor& adaptor, sim::PagerFile& file) {
  bool saved = true;
  for (const sim::TakenOutPager& pager : adaptor.CollectTakenOut())
    saved = SaveMemory(o, pager.memory, pager.change.serial, file) && saved;
  return saved;
}

// Serves frames until a stop signal, saving on SIGUSR1 and at the end. The exit status.
int Serve(const Options& o, sim::PtyServer& server, sim::Adaptor& adaptor, sim::PagerFile& file) {
  sigset_t waitMask;
  InstallSignals(&waitMask);
  std::printf("%s\n", server.SlavePath().c_str());
  std::fflush(stdout);
  int status = 0;
  while (!g_stop) {
    if (g_save) {
      g_save = 0;
      SaveEeprom(o, adaptor, file);
    }
    if (server.Step(&waitMask) < 0) {
      std::fprintf(stderr, "zel830-sim: the pseudo-terminal failed\n");
      status = 1;
      break;
    }
    if (!SaveTakenOut(o, adaptor, file)) status = 1;
  }
  adaptor.Advance(server.NowUs());  // one due while the stop came is taken out before saving
  if (!SaveTakenOut(o, adaptor, file)) status = 1;
  if (!SaveEeprom(o, adaptor, file)) status = 1;
  return status;
}

// What the symbolic link at path names; "" when it is none, or names something longer than a
// pseudo-terminal's path could be.
std::string LinkTarget(const std::string& path) {
  char target[64] = {};
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof target - 1)) return "";
  return std::string(target, static_cast<std::size_t>(n));
}

// Whether path is a link an earlier run left: a symbolic link to a pseudo-terminal's slave
// ("/dev/pts/N"), the only kind the simulator makes.
bool SimulatorLink(const std::string& path) {
  const std::string name = LinkTarget(path);
  const std::string prefix = "/dev/pts/";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Makes path a link to slave. Anything at path but a link of an earlier run is the user's and is
// left alone: false after saying why.
bool MakeLink(const std::string& path, const std::string& slave) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode) || !SimulatorLink(path)) {
      std::fprintf(stderr, "zel830-sim: %s: exists and is not a link zel830-sim made; left as it is\n",
                   path.c_str());
      return false;
    }
    unlink(path.c_str());
  }
  if (symlink(slave.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "zel830-sim: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Removes the link at exit while it is still the one this run made.
void RemoveLink(const std::string& path, const std::string& slave) {
  if (LinkTarget(path) == slave) unlink(path.c_str());
}

// The trace file, closed on every way out.
struct Trace {
  std::FILE* file = nullptr;
  ~Trace() {
    if (file) std::fclose(file);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  switch (ParseOptions(argc, argv, o)) {
    case Parsed::kHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case Parsed::kVersion:
      std::fputs("zel830-sim (ZEL830 Programmer for Linux) " ZEL830_VERSION "\n", stdout);
      return 0;
    case Parsed::kBad:
      return 2;
    case Parsed::kRun:
      break;
  }

  sim::PagerFile file;
  file.eeprom = o.config.small ? sim::PlausibleSmallPager() : sim::PlausiblePager();
  std::string error;
  if (!o.load_path.empty() && !sim::LoadPagerFile(o.load_path, &file, &error)) {
    std::fprintf(stderr, "zel830-sim: %s\n", error.c_str());
    return 1;
  }
  if (o.config.series.pagers > 0 && !sim::SeriesFits(file.eeprom, o.config.series.pagers)) {
    std::fprintf(stderr,
                 "zel830-sim: --series %d: the pager's serial number (offset %d) is not %d digits, or the "
                 "last pager's would pass %lld\n",
                 o.config.series.pagers, sim::kSerialNumberOffset, sim::kSerialNumberLength,
                 static_cast<long long>(sim::kLastSerialNumber));
    return 1;
  }
  sim::Adaptor adaptor(o.config, file.eeprom);

  Trace trace;
  if (!o.trace_path.empty() && (trace.file = std::fopen(o.trace_path.c_str(), "w")) == nullptr) {
    std::fprintf(stderr, "zel830-sim: %s: %s\n", o.trace_path.c_str(), std::strerror(errno));
    return 1;
  }

  sim::PtyServer server(adaptor, o.pace);
  if (!server.Open(&error)) {
    std::fprintf(stderr, "zel830-sim: %s\n", error.c_str());
    return 1;
  }
  server.SetTrace(trace.file);
  server.SetUsbLatencyUs(o.usb_latency_us);
  if (!o.link_path.empty() && !MakeLink(o.link_path, server.SlavePath())) return 1;
  const int status = Serve(o, server, adaptor, file);
  if (!o.link_path.empty()) RemoveLink(o.link_path, server.SlavePath());
  return status;
}
