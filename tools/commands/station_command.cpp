// zel830-tool station: a production station, every --port a socket on its own thread that programs
// pager after pager from one template, each with its own RIC 1 from the registry.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/clock.h"
#include "image/address_rules.h"
#include "image/pager_image.h"
#include "link/person_terms.h"
#include "link/registry/registry.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/adaptor_session.h"
#include "tools/companion/command_line_person.h"
#include "tools/companion/config_file.h"
#include "tools/companion/pager_quota.h"
#include "tools/companion/run_status.h"
#include "tools/companion/station_output.h"
#include "tools/companion/station_socket.h"

namespace tool {
namespace {

using companion::kRunFailed;
using companion::kRunInterrupted;
using companion::kRunOk;

// Checks the command line, starts or resumes a batch in the registry, runs one thread per port and
// folds their tallies into one exit status. Declare binds the Options to CLI11, and Run turns them
// into a StationPlan once they are parsed. The socket threads share that plan, the output and the
// quota by reference, while each writes its own slot of the tallies. Usage errors return before
// the registry is opened, and the registry handle used here is closed before the first thread
// starts.
struct Options {
  std::vector<std::string> ports, accept;
  std::string range, batch, registry, known;
  int count = 0, retries = 2;
  double waitSeconds = 30;
  bool json = false;
};

// "FROM-TO", both addresses the pager may hold, FROM not above TO.
bool ParseRange(const std::string& text, long* from, long* to) {
  // The first dash splits the text, so a further dash lands in the second half and fails the digit
  // check: "100-200" gives 100 and 200, "100--200" is refused, and so is "-5-9", whose dash is at
  // 0.
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == text.size()) return false;
  const std::string a = text.substr(0, dash), b = text.substr(dash + 1);
  // Digits only and at most seven of them keep std::stol from throwing: the largest value is
  // 9999999, which a 32-bit long holds. Leading zeros count towards the seven.
  if (a.find_first_not_of("0123456789") != std::string::npos || b.find_first_not_of("0123456789") != std::string::npos ||
      a.size() > 7 || b.size() > 7)
    return false;
  *from = std::stol(a);
  *to = std::stol(b);
  // Both outputs are already written when this check fails, so they mean nothing after false.
  // Equal ends, as in 500-500, are a range of one.
  return *from <= *to && *to <= image::HighestAddress;
}

// A batch not named is named after the time it started.
std::string BatchNameNow() {
  // UTC keeps the name independent of the machine's time zone. The prefix takes 8 characters and
  // the time 15, so 23 and the terminating NUL fit the 40.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char name[40];
  std::strftime(name, sizeof name, "station-%Y%m%d-%H%M%S", &utc);
  return name;
}

// The free addresses of the range: those the pager may hold that the registry does not hold.
long RangeLeft(zlink::Registry& registry, long from, long to, std::string* error, bool* ok) {
  // Counts the allowed addresses first and then takes off the held ones. With 10 allowed, 2 of
  // them held and 1 released, the result is 8. When *ok comes back false the listing broke off and
  // the count must not be used.
  long left = 0;
  for (long ric = from; ric <= to; ++ric) left += image::AddressAllowed(ric) ? 1 : 0;
  *ok = registry.List({}, [&](const zlink::RegistryAddress& a) {
    // AddressAllowed is asked again because an address the first loop never counted must not be
    // subtracted either.
    if (a.ric >= from && a.ric <= to && a.state != zlink::AddressState::kReleased && image::AddressAllowed(a.ric))
      --left;
  }, error);
  return left;
}

int Run(const Options& o, const Operands& words) {
  std::set<std::string> accepted;
  for (const std::string& name : o.accept) {
    // A question outside a link run is refused too: CommandLinePerson::Ask answers those No before
    // it looks at the accepted names, so accepting one would have no effect.
    if (const zlink::QuestionInfo* q = zlink::FindQuestion(name); q == nullptr || !q->linkRun) {
      Error("station: no question is named '" + name + "' (see 'zel830-tool program --help')");
      return kTrouble;
    }
    accepted.insert(name);
  }
  if (o.ports.empty() || o.range.empty()) {
    Error(std::string("station: ") + (o.ports.empty() ? "--port" : "--ric-range") + " is needed");
    return kTrouble;
  }
  long from = 0, to = 0;
  if (!ParseRange(o.range, &from, &to)) {
    Error("station: --ric-range " + o.range + ": not FROM-TO, two addresses up to 2097151, FROM first");
    return kTrouble;
  }
  companion::StationPlan plan;
  // The option's check lets only "keep" and "new" through, so kRefuse is what an absent --known
  // gives.
  plan.known = o.known == "keep" ? companion::KnownPager::kKeep
               : o.known == "new" ? companion::KnownPager::kNew
                                  : companion::KnownPager::kRefuse;
  std::vector<zlink::Port> ports;
  std::set<std::string> names;
  for (const std::string& name : o.ports) {
    zlink::Port port;
    std::string problem;
    if (!companion::ChoosePort(name, &port, &problem)) {
      Error("station: " + problem);
      return kTrouble;
    }
    if (!names.insert(name).second) {
      Error("station: --port " + name + " is given twice");
      return kTrouble;
    }
    // Entry i here belongs to o.ports[i]; the thread loop below uses one index for both, so no
    // name may be skipped without ending the command.
    ports.push_back(port);
  }
  companion::ConfigFile file;
  std::string problem;
  if (!ReadConfig(words[0], &file, &problem)) {
    Error(problem);
    return kTrouble;
  }
  plan.record = file.record;
  plan.templatePath = words[0] == "-" ? "" : words[0];
  plan.accepted = accepted;
  plan.retries = o.retries;
  // A fraction of a second survives: 0.5 becomes 500. The option's upper limit of 86400 s gives
  // 86400000, which fits an int.
  plan.waitMs = static_cast<int>(o.waitSeconds * 1000);
  plan.batch = o.batch.empty() ? BatchNameNow() : o.batch;
  plan.registry = o.registry;
  if (plan.registry.empty()) {
    std::string why;
    plan.registry = zlink::DefaultRegistryPath(zlink::FindJournal(), &why);
    if (plan.registry.empty()) {
      Error("station: " + why + "; name a registry with --registry");
      return kTrouble;
    }
  }
  std::string error;
  std::unique_ptr<zlink::Registry> registry =
      zlink::OpenRegistry(plan.registry, zlink::RegistryAccess::kCreate, &error);
  if (!registry) {
    Error("station: " + error);
    return kRunFailed;
  }
  zlink::RegistryBatch wanted, batch;
  wanted.name = plan.batch;
  char checksum[8];
  // Two bytes become four upper-case hex digits, 0x0A and 0xF3 giving "0AF3".
  std::snprintf(checksum, sizeof checksum, "%02X%02X", file.record.checksum[0], file.record.checksum[1]);
  wanted.templateChecksum = checksum;
  wanted.ricFrom = from;
  wanted.ricTo = to;
  wanted.options = "retries=" + std::to_string(o.retries) + (o.known.empty() ? "" : " known=" + o.known);
  bool resumed = false, ok = false;
  // The batch is started and the range counted before any thread exists, so a registry error here
  // returns with no socket begun.
  if (!registry->StartBatch(wanted, &batch, &resumed, &error)) {
    Error("station: " + error);
    return kRunFailed;
  }
  // The count is for display: it goes to the output and the opening line, and a zero does not end
  // the command here.
  const long left = RangeLeft(*registry, from, to, &error, &ok);
  if (!ok) {
    Error("station: " + error);
    return kRunFailed;
  }
  // The sockets are handed the path in plan.registry, not this handle.
  registry.reset();

  plan.style = o.json                    ? companion::StationOutput::Style::kJson
               : isatty(STDOUT_FILENO)   ? companion::StationOutput::Style::kBoard
                                         : companion::StationOutput::Style::kLines;
  companion::StationOutput output(plan.style, stdout, o.ports, left);
  output.Say("", std::string(resumed ? "batch " + plan.batch + " goes on" : "batch " + plan.batch + " started") +
                     ": RIC 1 " + o.range + ", " + std::to_string(left) + " addresses free, " +
                     std::to_string(ports.size()) + (ports.size() == 1 ? " socket" : " sockets"));
  // Signal handlers belong to the whole process, so they are set once, before the threads, and
  // every socket sees the same stop flags.
  companion::CommandLinePerson::CatchInterruptsInStages();
  // The option starts at 1, so 0 means that --count was not given; the check after the sockets end
  // relies on the same reading.
  companion::PagerQuota quota(o.count);
  const std::int64_t startMs = host::TheClock().NowMs();
  // Sized before the threads start, so no slot moves while they write. The slots are read only
  // after the joins, which is why they need no lock.
  std::vector<companion::SocketTally> tallies(ports.size());
  {
    std::vector<std::thread> sockets;
    // The index is captured by value because the loop goes on changing it. The rest may be
    // captured by reference since it outlives the joins below.
    for (std::size_t i = 0; i < ports.size(); ++i)
      sockets.emplace_back([&, i] { tallies[i] = companion::RunSocket(plan, ports[i], o.ports[i], output, quota); });
    // The board's times move on between the events; the ticker stops with the last socket.
    std::atomic<bool> ended{false};
    std::thread ticker;
    if (plan.style == companion::StationOutput::Style::kBoard) {
      ticker = std::thread([&output, &ended] {
        while (!ended.load()) {
          host::TheClock().SleepMs(companion::StationOutput::kBoardEveryMs);
          output.Tick();
        }
      });
    }
    // The sockets are joined first so that the board ticks until the last one ends. The ticker
    // then notices the flag after its current sleep. It has to be joined as well, because
    // destroying a joinable std::thread terminates the process; in the other styles it was never
    // started and joinable() is false.
    for (std::thread& t : sockets) t.join();
    ended.store(true);
    if (ticker.joinable()) ticker.join();
  }
  output.Summary(host::TheClock().NowMs() - startMs);
  int status = kRunOk;
  bool exhausted = false;
  for (const companion::SocketTally& t : tallies) {
    // The numerically largest status wins: sockets ending with 3 and 5 give 5.
    status = std::max(status, t.worst);
    exhausted = exhausted || t.exhausted;
  }
  // A single Ctrl+C sets only the stopping flag, so the sockets' own status stands; the second one
  // makes this true and overrides it.
  if (companion::CommandLinePerson::Interrupted()) return kRunInterrupted;
  // A count not made up is a batch that did not pass.
  if (o.count > 0 && output.Passed() < o.count && status == kRunOk) status = kRunFailed;
  return status;
}

// CLI11 keeps references to the Options fields and fills them after Declare has returned. The
// runner's copy of the shared pointer keeps them alive until the command has run.
Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("--port", o->ports);
  app.add_option("--ric-range", o->range);
  app.add_option("--count", o->count)->check(CLI::Range(1, 1000000));
  app.add_option("--batch", o->batch);
  app.add_option("--accept", o->accept)->delimiter(',');
  app.add_option("--retries", o->retries)->check(CLI::Range(0, 100));
  app.add_option("--registry", o->registry);
  app.add_option("--known", o->known)->check(CLI::IsMember({"keep", "new"}));
  app.add_option("--wait", o->waitSeconds)->check(CLI::Range(0.0, 86400.0));
  app.add_flag("--json", o->json);
  return [o](const Operands& words) { return Run(*o, words); };
}

const char* const kSynopsis =
    "station TEMPLATE.830 --port DEV [--port DEV ...] --ric-range FROM-TO [--count N] [--batch NAME] "
    "[--accept NAME,...] [--retries N] [--known keep|new] [--registry PATH] [--wait SECONDS] [--json]";
const char* const kHelp =
    "A production station: every --port is a socket that works on its own. Each waits for a pager\n"
    "to be put in, reads its serial number, takes the next free RIC 1 of --ric-range from the\n"
    "registry and programs and verifies the pager as Block Program does, with every other field\n"
    "from TEMPLATE.830; its messages are wiped, the outcome recorded, and the socket waits for the\n"
    "pager to be taken out and the next put in.\n"
    "  --port DEV        a socket's adaptor (a device, or COM1..COM4); given once per socket\n"
    "  --ric-range F-T   the addresses RIC 1 is taken from, both ends included\n"
    "  --count N         stop after N pagers passed in all (default: until the range is used up)\n"
    "  --batch NAME      the batch; started again it goes on where it stopped (default: named\n"
    "                    after the time it starts)\n"
    "  --accept NAME,... the questions to answer Yes, as for program\n"
    "  --retries N       a block that reads back wrong is written again, only that block, at most\n"
    "                    N times (default 2); then the pager has failed\n"
    "  --known keep|new  a pager the registry holds from another batch is refused unless told to\n"
    "                    keep its address or to give it a new one\n"
    "  --registry PATH   the registry (default registry.sqlite3 beside the journal)\n"
    "  --wait SECONDS    how long a pager that stops answering in a run is waited for (default\n"
    "                    30); then it has failed\n"
    "  --json            one JSON event per line, each with its \"port\"\n"
    "A pager this batch programmed is refused by its serial number. Not on a terminal one line per\n"
    "event with the port in front; on a terminal a board. Ctrl+C once: the pagers in progress\n"
    "finish and no new one starts; twice: they end as Esc ends them on the screen.\n"
    "Exit status: 0 every pager passed; 2 a usage error; 3 a pager failed (or the count was not made\n"
    "up); 4 stopped at a question; 5 a pager refused; 130 ended by Ctrl+C twice.\n";

}  // namespace

// A const at namespace scope is local to its file unless declared extern, which lets other files
// refer to this entry.
extern const Command kStationCommand = {
    "station", kSynopsis, "program pagers on several adaptors at once, each its own RIC 1 from the registry",
    kHelp, 1, 1, Declare};

}  // namespace tool
