// zel830-tool journal: the programming journal's records, of one journal or of several put together,
// chosen by time, operation, result, file and serial number; or the fleet as it stands.
#include <CLI/CLI.hpp>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/journal_query.h"

namespace tool {
namespace {

// Filters programming-journal records and prints them as readable text, JSON lines or one line per
// pager. Declare binds the command line to a shared Options, and Run first checks the dates and
// the result name, so a wrong value ends the command before any journal is opened. The journals
// are then read in operand order into one list, which holds just the records that match the query.
// Reduction to the latest records and printing come after the last journal, so both work on the
// combined list. A journal that cannot be read raises the exit status but does not stop the
// others.
struct Options {
  companion::JournalQuery query;
  std::string since, until;
  bool json = false, latest = false;
};

// The journal of the environment; empty after telling why there is none.
std::string StandardJournal() {
  // Both failures, journal switched off and no home directory, end in an empty string, which Run
  // takes as the sign to stop because the reason has already been told.
  const zlink::JournalLocation where = zlink::FindJournal();
  if (where.off) {
    Error(std::string("the journal is off (") + zlink::kJournalVariable + "=off); name a journal file");
    return "";
  }
  if (where.path.empty()) Error("no home directory, so no journal; name a journal file");
  return where.path;
}

int Run(Options o, const Operands& words) {
  for (const auto& [given, until, time] : {std::tuple{&o.since, false, &o.query.since},
                                            std::tuple{&o.until, true, &o.query.until}}) {
    if (!given->empty() && !companion::QueryTime(*given, until, time)) {
      Error("journal: not a date: '" + *given + "' (2026-12-24, 2026-12-24T03:04 or 2026-12-24T03:04:10, in UTC)");
      return kTrouble;
    }
  }
  if (!o.query.result.empty()) {
    bool known = false;
    std::string names;
    for (const std::string& n : companion::ResultNames()) {
      known = known || n == o.query.result;
      names += (names.empty() ? "" : ", ") + n;
    }
    if (!known) {
      Error("journal: no such result: '" + o.query.result + "' (one of: " + names + ")");
      return kTrouble;
    }
  }
  Operands journals = words;
  if (journals.empty()) {
    const std::string path = StandardJournal();
    if (path.empty()) return kTrouble;
    // The bench's journal before its first run: no records, which is no fault.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT) {
      Error(path + ": not written yet, so no records");
      return kOk;
    }
    journals.push_back(path);
  }
  int status = kOk;
  // A start record stands in the listing at its place until its outcome is read; one never
  // followed by its outcome is the run's only trace: unfinished. Records are printed as they are
  // read, held back only while a start before them waits for its outcome; --latest keeps one
  // record a pager. Either way memory follows what is open, not the journal's length.
  const auto print = [&o](const zlink::JournalRecord& r) {
    if (o.json) {
      std::printf("%s\n", zlink::JournalLine(r).c_str());
    } else {
      std::fputs(zlink::ReadableRecord(r).c_str(), stdout);
    }
  };
  struct Held {
    zlink::JournalRecord record;
    bool finished = false;  // a start whose outcome came: not printed
  };
  std::deque<Held> held;
  std::size_t printed = 0;  // records taken off the front of held
  constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);  // a start the query does not choose
  std::unordered_map<std::string, std::size_t> open;  // starts without an outcome yet: their place
  std::size_t openListed = 0;
  const auto flush = [&] {
    if (openListed > 0) return;
    for (const Held& h : held)
      if (!h.finished) print(h.record);
    printed += held.size();
    held.clear();
  };
  std::map<std::string, zlink::JournalRecord> latest;
  const auto take = [&](const zlink::JournalRecord& read) {
    if (o.latest) {
      if (!zlink::IsStartRecord(read) && companion::Matches(o.query, read)) companion::KeepLatest(latest, read);
      return;
    }
    if (zlink::IsStartRecord(read)) {
      zlink::JournalRecord r = read;
      r.result = zlink::kResultUnfinished;
      if (!companion::Matches(o.query, r)) {
        open.emplace(r.id, kNotListed);
        return;
      }
      if (open.emplace(r.id, printed + held.size()).second) ++openListed;
      held.push_back({std::move(r)});
      return;
    }
    if (const auto it = open.find(read.id); it != open.end()) {
      if (it->second != kNotListed) {
        held[it->second - printed].finished = true;
        --openListed;
      }
      open.erase(it);
    }
    if (companion::Matches(o.query, read)) held.push_back({read});
    flush();
  };
  for (const std::string& operand : journals) {
    InputFile in;
    if (!in.Open(operand)) {
      status = kTrouble;
      continue;
    }
    std::string error;
    const bool read = zlink::ReadJournal(
        in.Path(),
        take,
        [&](long line, const std::string& reason) {
          Error(in.Name() + ":" + std::to_string(line) + ": skipped, " + reason);
          status = std::max(status, kFinding);
        },
        &error, !o.latest);
    if (!read) {
      Error(in.Name() + ": " + error.substr(error.find(": ") == std::string::npos ? 0 : error.find(": ") + 2));
      status = kTrouble;
    }
  }
  if (o.latest) {
    for (const auto& [serial, r] : latest) std::printf("%s\n", o.json ? zlink::JournalLine(r).c_str() : companion::LatestLine(r).c_str());
    return status;
  }
  openListed = 0;
  flush();
  return status;
}

Runner Declare(CLI::App& app) {
  // CLI11 stores references to these fields and fills them while parsing, after this function has
  // returned, so the options must live on the heap, kept alive by the returned lambda.
  auto o = std::make_shared<Options>();
  app.add_option("--since", o->since);
  app.add_option("--until", o->until);
  app.add_option("--operation", o->query.operation);
  app.add_option("--result", o->query.result);
  app.add_option("--file", o->query.file);
  app.add_option("--serial", o->query.serial);
  app.add_flag("--json", o->json);
  app.add_flag("--latest", o->latest);
  return [o](const Operands& words) { return Run(*o, words); };
}

}  // namespace

const Command kJournalCommand = {
    "journal",
    "journal [OPTIONS] [JOURNAL...]",
    "the programming journal",
    "Prints the programming journal's records: time, operation, serial number, result, the record's\n"
    "identifier, the addresses and language after the run, the file, and every byte run written\n"
    "with the bytes it replaced. Without JOURNAL, the journal is ZEL830_JOURNAL, else\n"
    "$XDG_STATE_HOME/zel830/journal.jsonl (default ~/.local/state/zel830/journal.jsonl), not\n"
    "there before the bench's first run: that is told, with no records and status 0. The\n"
    "journals of several benches are read one after the other (\"-\": standard input). A line\n"
    "longer than 1 MiB or nested deeper than 16 levels is skipped unread, named on standard error.\n"
    "  --since DATE      records from DATE on: 2026-12-24, 2026-12-24T03:04 or 2026-12-24T03:04:10,\n"
    "                    in UTC as the journal keeps its times\n"
    "  --until DATE      records up to DATE (a day: to its end)\n"
    "  --operation NAME  the records of one operation: \"Block Program\", \"Restore ZEL\", ...\n"
    "  --result NAME     verified, failed, unverified, aborted, refused, interrupted, sent or\n"
    "                    unfinished (a run that wrote its start record and never its outcome:\n"
    "                    killed, power lost or crashed; shown with the runs it was about to write)\n"
    "  --file PATH       the records of the file in use: its path as recorded or whole, or its\n"
    "                    last part\n"
    "  --serial N        the records of the pager with serial number N\n"
    "  --latest          the fleet as it stands: per serial number the last verified record, one\n"
    "                    line each: serial, RIC 1-4, language, file, time\n"
    "  --json            the records as their JSON lines\n"
    "Exit status: 0; 1 when a journal has lines that are no records; 2 when a journal cannot be\n"
    "read or an option's value is wrong.\n",
    0, -1, Declare};

}  // namespace tool
