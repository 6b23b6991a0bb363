// Link benchmark: a full read of an 8 KB pager against zel830-sim --pace on a real
// pseudo-terminal, held against the protocol's floor, and the CPU the program uses meanwhile and
// while it waits idle for a key.
//
// Run (after a build):   BUILD/bench/link_bench [--sim BUILD/tools/zel830-sim] [--program BUILD/zel830]
//                        [--latency MS] [--idle-seconds S] [--keep-trace FILE]
// e.g.                   build/bench/link_bench
// It takes about two and a half minutes (the read runs at the real 1200 baud) and prints:
//   - the read's duration, the floor and their ratio (target: at most 1.01);
//   - the CPU time of the reading process as a share of the wall time (target: under 1 %);
//   - the CPU share of the real zel830 waiting at its main menu with the link idle routine on
//     (target: under 1 %).
// Exit status 0 when every target is met, 1 when one is missed, 2 on a set-up failure.
//
// The floor comes from the simulator's frame trace, not from assumptions: per frame from the PC
// the 5 ms break and 30 ms mark before it and 9.17 ms for each of its characters; then either the
// reply (the adaptor's own latency as the trace shows it, plus 9.17 ms a character) or, where no
// reply comes, the pause after the frame (10 ms; a Text also 20 ms a character), whichever is
// longer when both apply. A pseudo-terminal carries the PC's characters at no speed at all, so the
// benchmark gives each character it sends its wire time (PacedLine) as the UART would.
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

#include "host/serial_port.h"
#include "image/pager_image.h"
#include "kit/headless_terminal.h"
#include "kit/terminal.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/link_state.h"
#include "link/serial_driver.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace {

constexpr double kCharMs = 11.0 * 1000.0 / 1200.0;  // 9.1667 ms: start bit, 8 data, 2 stop
constexpr double kRatioTarget = 1.01;
constexpr double kCpuTarget = 0.01;

std::int64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepUntilUs(std::int64_t t_us) {
  timespec ts{static_cast<time_t>(t_us / 1000000), static_cast<long>(t_us % 1000000) * 1000};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

double CpuSeconds(int who) {
  rusage ru{};
  getrusage(who, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The termios line with the UART's pace: each character is handed over when its stop bits end.
class PacedLine final : public host::SerialLine {
 public:
  host::OpenStatus Open(const std::string& path) override {
    free_us_ = 0;
    return line_.Open(path);
  }
  bool IsOpen() const override { return line_.IsOpen(); }
  void Close() override { line_.Close(); }
  int SetDtr(bool on) override { return line_.SetDtr(on); }
  int SetBreak(bool on) override { return line_.SetBreak(on); }
  int Drain() override { return line_.Drain(); }
  int WriteByte(std::uint8_t byte) override {
    const std::int64_t start = std::max(NowUs(), free_us_);
    free_us_ = start + static_cast<std::int64_t>(kCharMs * 1000.0);
    SleepUntilUs(free_us_);
    return line_.WriteByte(byte);
  }
  int ReadByte(int timeout_ms) override { return line_.ReadByte(timeout_ms); }
  void FlushInput() override { line_.FlushInput(); }

 private:
  host::TermiosLine line_;
  std::int64_t free_us_ = 0;
};

struct TraceFrame {
  bool to_pc = false;
  double ms = 0;  // PC: end of its first character; ZEL: arrival of its first character
  std::vector<int> bytes;
};

std::vector<TraceFrame> ReadTrace(const std::string& path) {
  std::vector<TraceFrame> frames;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    TraceFrame f;
    std::string who, hex;
    if (line.find('(') != std::string::npos) continue;  // noise, refused or incomplete frames
    if (!(s >> f.ms >> who)) continue;
    f.to_pc = who == "ZEL";
    while (s >> hex) f.bytes.push_back(static_cast<int>(std::strtol(hex.c_str(), nullptr, 16)));
    frames.push_back(std::move(f));
  }
  return frames;
}

struct Floor {
  double ms = 0;
  int frames = 0, replies = 0, sent = 0, received = 0;
  double latency_ms = 0;  // summed over the replies
};

// The protocol's floor of the frames in the trace (see the head of this file).
Floor FloorOf(const std::vector<TraceFrame>& trace) {
  Floor f;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const TraceFrame& pc = trace[i];
    if (pc.to_pc || pc.bytes.size() < 3) continue;
    const int n = static_cast<int>(pc.bytes.size());
    const int letter = pc.bytes[2];
    ++f.frames;
    f.sent += n;
    f.ms += zlink::kFrameBreakMs + zlink::kFrameMarkMs + n * kCharMs;
    double after = 0;  // the pause that follows the frame on the PC's side
    if (letter != zlink::kReadCommand) after = zlink::kFrameEndMs;
    if (letter == zlink::kTextCommand) after += zlink::kTextMsPerChar * (n - 4);
    if (letter == zlink::kWriteCommand) after += zlink::kWriteMsPerByte * (n - 5);
    if (i + 1 < trace.size() && trace[i + 1].to_pc) {
      const TraceFrame& reply = trace[i + 1];
      const int r = static_cast<int>(reply.bytes.size());
      const double request_end = pc.ms + (n - 1) * kCharMs;
      const double latency = reply.ms - kCharMs - request_end;
      ++f.replies;
      f.received += r;
      f.latency_ms += latency;
      after = std::max(after, latency + r * kCharMs);
    }
    f.ms += after;
  }
  return f;
}

// The real program at its main menu on a pseudo-terminal of its own, with COM1 on the
// simulator: its CPU share over the seconds given, or -1.
double IdleProgramCpuShare(const std::string& program, const std::string& port, int seconds) {
  char dir_template[] = "/tmp/zel830-bench-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return -1;
  const std::string dir = dir_template;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("ZEL830_COM1", port.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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
               "usage: link_bench [--sim PATH] [--program PATH] [--latency MS] [--idle-seconds S] "
               "[--keep-trace FILE]\n");
  return 2;
}

// zel830-sim, paced and tracing every frame, as a child process.
struct Simulator {
  pid_t pid = -1;
  std::string port;  // its pseudo-terminal
  ~Simulator() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

bool StartSimulator(const std::string& sim_path, int latency_ms, const std::string& trace_path, Simulator& sim) {
  int out[2];
  if (pipe(out) != 0) return false;
  sim.pid = fork();
  if (sim.pid < 0) return false;
  if (sim.pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string latency = std::to_string(latency_ms);
    execl(sim_path.c_str(), sim_path.c_str(), "--pace", "--latency", latency.c_str(), "--trace", trace_path.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') sim.port += c;
  close(out[0]);
  if (sim.port.empty() || sim.port[0] != '/') {
    std::fprintf(stderr, "link_bench: %s gave no pseudo-terminal\n", sim_path.c_str());
    return false;
  }
  return true;
}

struct ReadResult {
  int ok = 0;
  int blocks_read = 0;
  double duration_ms = 0;
  double cpu_seconds = 0;
};

// One full read over the port, on a screen nobody sees; a dialog that waits (a failure) is
// answered at once.
ReadResult TimedFullRead(const std::string& port) {
  kit::HeadlessTerminal terminal;
  terminal.SetOnScriptEmpty([](kit::HeadlessTerminal& t) { t.PushKey(kit::kEsc); });
  kit::Init(terminal);
  ui::ResetColourTable();
  ui::ResetDialogState();
  image::ResetImageState();
  zlink::ResetLinkState();
  PacedLine line;
  zlink::UseLine(&line);
  setenv("ZEL830_COM1", port.c_str(), 1);

  image::MarkTransfer(0, zlink::kImageBytes);
  ReadResult r;
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  const std::int64_t t0 = NowUs();
  r.ok = zlink::ReadPager(0, 0);  // COM1, as read for the read operations
  const std::int64_t t1 = NowUs();
  r.cpu_seconds = CpuSeconds(RUSAGE_SELF) - cpu0;
  r.duration_ms = static_cast<double>(t1 - t0) / 1000.0;
  zlink::ProgressClose();
  for (std::int16_t s : zlink::BlockState) r.blocks_read += s == zlink::kBlockRead ? 1 : 0;
  zlink::UseLine(nullptr);
  zlink::ResetLinkState();
  kit::Shutdown();
  return r;
}

// The figures against their targets; true when every one is met.
bool Report(const std::string& port, int latency_ms, const ReadResult& r, const Floor& floor, int idle_seconds,
            double idle_share) {
  const double ratio = floor.ms > 0 ? r.duration_ms / floor.ms : 0;
  const double cpu_share = r.cpu_seconds / (r.duration_ms / 1000.0);
  std::printf("full read of an 8 KB pager over %s (zel830-sim --pace --latency %d)\n", port.c_str(), latency_ms);
  std::printf("  result                 %s, %d of 512 blocks read\n", r.ok ? "read" : "FAILED", r.blocks_read);
  std::printf("  frames                 %d sent (%d characters), %d replies (%d characters)\n", floor.frames,
              floor.sent, floor.replies, floor.received);
  std::printf("  reply latency (trace)  %.3f ms average\n", floor.replies ? floor.latency_ms / floor.replies : 0.0);
  std::printf("  duration               %.1f ms\n", r.duration_ms);
  std::printf("  protocol floor         %.1f ms\n", floor.ms);
  std::printf("  ratio                  %.4f   (target <= %.2f)\n", ratio, kRatioTarget);
  std::printf("  CPU while reading      %.3f %% of a core (%.3f s)   (target < 1 %%)\n", 100 * cpu_share,
              r.cpu_seconds);
  if (idle_seconds > 0)
    std::printf("  CPU idle at the menu   %.3f %% of a core over %d s   (target < 1 %%)\n", 100 * idle_share,
                idle_seconds);
  const bool met = r.ok && r.blocks_read == 512 && ratio > 0 && ratio <= kRatioTarget && cpu_share < kCpuTarget &&
                   idle_share >= 0 && idle_share < kCpuTarget;
  std::printf("%s\n", met ? "all targets met" : "TARGET MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sim_path = ZEL830_SIM_PATH, program_path = ZEL830_PATH, keep_trace;
  int latency_ms = 2, idle_seconds = 10;
  for (int i = 1; i < argc; i += 2) {  // every option takes one value
    const std::string opt = argv[i];
    const char* arg = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == nullptr) return Usage();
    if (opt == "--sim") sim_path = arg;
    else if (opt == "--program") program_path = arg;
    else if (opt == "--latency") latency_ms = std::atoi(arg);
    else if (opt == "--idle-seconds") idle_seconds = std::atoi(arg);
    else if (opt == "--keep-trace") keep_trace = arg;
    else return Usage();
  }

  char dir_template[] = "/tmp/zel830-bench-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 2;
  const std::string dir = dir_template;
  const std::string trace_path = keep_trace.empty() ? dir + "/trace.txt" : keep_trace;

  ReadResult read;
  double idle_share = 0;
  std::string port;
  {
    Simulator sim;
    if (!StartSimulator(sim_path, latency_ms, trace_path, sim)) {
      rmdir(dir.c_str());
      return 2;
    }
    port = sim.port;
    read = TimedFullRead(port);
    // Let the simulator write its last trace lines, then measure the idle program against it.
    usleep(300000);
    if (idle_seconds > 0) idle_share = IdleProgramCpuShare(program_path, port, idle_seconds);
  }  // the simulator stops: its trace is complete

  const bool met = Report(port, latency_ms, read, FloorOf(ReadTrace(trace_path)), idle_seconds, idle_share);
  if (keep_trace.empty()) std::remove(trace_path.c_str());
  rmdir(dir.c_str());
  return met ? 0 : 1;
}
