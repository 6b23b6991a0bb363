/*
 * Runs the paced simulator as a child process and works out, from the trace it leaves, the
 * shortest time the protocol allows for the frames it carried. A bench starts the simulator, talks
 * to the port it announces, and stops it before reading the trace, because only then is the trace
 * complete. ReadTrace turns the text into frames, FloorOf adds up their least time, and Report
 * sets the measured times against that sum. The configured latencies in SimOptions feed both the
 * child's command line and the floor, so the same options must go to both.
 */
#include "bench/link_bench_support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "host/serial_port.h"
#include "link/adaptor_protocol.h"
#include "link/journal/journal_file.h"
#include "link/link_trace.h"
#include "sim/pty_server.h"

namespace bench {
namespace {

constexpr double kCharMs = 11.0 * 1000.0 / 1200.0;  // 9.1667 ms: start bit, 8 data, 2 stop

// Takes its own copy, since sorting reorders the values. An even count gives the mean of the
// middle two: 1, 2, 3, 4 gives 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

// Only builds the name; the directory must already exist.
std::string KeepRecordsIn(const std::string& dir) { return dir + "/journal.jsonl"; }

zlink::JournalLocation BenchJournal(const std::string& journal) {
  zlink::JournalLocation where;
  where.path = journal;
  return where;
}

ChildEnvironment::ChildEnvironment(const std::string& journal, const std::vector<std::string>& settings) {
  std::vector<std::string> given = settings;
  given.push_back(std::string(zlink::kJournalVariable) + "=" + journal);
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = nameOf(entry);
    // An inherited trace setting is dropped even when no setting replaces it; one passed in the
    // settings still gets through.
    bool replaced = name == zlink::kTraceVariable;
    for (const std::string& g : given) replaced = replaced || nameOf(g) == name;
    if (!replaced) entries_.push_back(entry);
  }
  entries_.insert(entries_.end(), given.begin(), given.end());
  // Pointers are taken only once entries_ is complete: a later push_back could move the strings
  // and leave them dangling.
  for (std::string& entry : entries_) pointers_.push_back(entry.data());
  pointers_.push_back(nullptr);
}

std::int64_t NowUs() {
  // The monotonic clock keeps a change of the system date out of a measured duration.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

double CpuSeconds() {
  rusage ru{};
  // User and system time are summed; the simulator, being a child process, is not counted in it.
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

bool Simulator::Start(const SimOptions& options) {
  int out[2];
  if (pipe(out) != 0) return false;
  const std::string latency = std::to_string(options.latency_ms);
  const std::string usb = std::to_string(options.usb_latency_ms);
  std::vector<const char*> argv = {options.path.c_str(), "--pace",  "--latency",
                                   latency.c_str(),      "--trace", options.trace.c_str()};
  if (options.usb_latency_ms > 0) argv.insert(argv.end(), {"--usb-latency", usb.c_str()});
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(options.path.c_str(), const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  // With the parent's write end closed, a child that exits without printing its port ends the read
  // loop below instead of blocking it.
  close(out[1]);
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') port_ += c;
  close(out[0]);
  if (port_.empty() || port_[0] != '/') {
    std::fprintf(stderr, "link bench: %s gave no pseudo-terminal\n", options.path.c_str());
    return false;
  }
  return true;
}

void Simulator::Stop() {
  // The guard also matters to kill, which takes 0 or -1 as a whole group of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::vector<TraceFrame> ReadTrace(const std::string& path) {
  std::vector<TraceFrame> frames;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find('(') != std::string::npos) continue;  // noise, refused, busy or incomplete
    std::istringstream s(line);
    double ms = 0;
    std::string who, hex;
    if (!(s >> ms >> who)) continue;
    TraceFrame f;
    f.to_pc = who == "ZEL";
    while (s >> hex) f.bytes.push_back(static_cast<int>(std::strtol(hex.c_str(), nullptr, 16)));
    frames.push_back(std::move(f));
  }
  return frames;
}

Floor FloorOf(const std::vector<TraceFrame>& trace, const SimOptions& options) {
  Floor f;
  const auto latency_us = static_cast<std::int64_t>(options.latency_ms) * 1000;
  const auto usb_us = static_cast<std::int64_t>(options.usb_latency_ms) * 1000;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const TraceFrame& pc = trace[i];
    // Replies are counted with the request before them. The command letter is the third character,
    // so shorter frames have none.
    if (pc.to_pc || pc.bytes.size() < 3) continue;
    const int n = static_cast<int>(pc.bytes.size());
    const int letter = pc.bytes[2];
    ++f.frames;
    f.sent += n;
    f.ms += zlink::kFrameBreakMs + zlink::kFrameMarkMs + n * kCharMs;
    double after = 0;  // the pause that follows the frame on the PC's side
    if (letter != zlink::kReadCommand) after = zlink::kFrameEndMs;
    if (letter == zlink::kTextCommand) after += zlink::kTextMsPerChar * (n - 4);
    // Five characters of a Write are not data: 37 characters leave 32 data bytes, 640 ms at 20 ms
    // each, on top of the 10 ms frame end.
    if (letter == zlink::kWriteCommand) after += zlink::kWriteMsPerByte * (n - 5);
    if (i + 1 < trace.size() && trace[i + 1].to_pc) {
      const int r = static_cast<int>(trace[i + 1].bytes.size());
      ++f.replies;
      f.received += r;
      // From the end of the request: the latency, then the reply's characters as the PC gets them.
      const std::int64_t first_due = latency_us + host::CharTimeUs(1);
      // The pause and the reply run side by side, so the longer one counts, not their sum.
      after = std::max(after, static_cast<double>(sim::UsbDeliveryUs(first_due, r, usb_us, true)) / 1000.0);
    }
    f.ms += after;
  }
  return f;
}

bool Report(const char* what, const SimOptions& options, const std::vector<Run>& runs) {
  std::printf(
      "%s against zel830-sim --pace --latency %d%s\n", what, options.latency_ms,
      options.usb_latency_ms > 0 ? (" --usb-latency " + std::to_string(options.usb_latency_ms)).c_str() : "");
  std::vector<double> ratios, shares, durations, floors;
  bool all_ok = !runs.empty();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    std::printf(
        "  run %zu: %s, %d frames (%d characters), %d replies (%d characters), %.1f ms, floor %.1f ms, "
        "ratio %.4f, CPU %.3f %%\n",
        i + 1, r.ok ? "ok" : "FAILED", r.floor.frames, r.floor.sent, r.floor.replies, r.floor.received,
        r.duration_ms, r.floor.ms, r.Ratio(), 100 * r.CpuShare());
    all_ok = all_ok && r.ok;
    ratios.push_back(r.Ratio());
    shares.push_back(r.CpuShare());
    durations.push_back(r.duration_ms);
    floors.push_back(r.floor.ms);
  }
  const double ratio = Median(ratios), share = Median(shares);
  std::printf("  median of %zu: %.1f ms against a floor of %.1f ms\n", runs.size(), Median(durations),
              Median(floors));
  std::printf("  ratio to the floor     %.4f   (target <= %.3f)\n", ratio, kRatioTarget);
  std::printf("  CPU while on the link  %.3f %% of a core   (target < 1 %%)\n", 100 * share);
  // A run whose trace gave no frames has ratio 0, which would pass the upper limit alone. One
  // failed run misses the target whatever the medians.
  const bool met = all_ok && ratio > 0 && ratio <= kRatioTarget && share < kCpuTarget;
  std::printf("%s\n", met ? "all targets met" : "TARGET MISSED");
  return met;
}

}  // namespace bench
