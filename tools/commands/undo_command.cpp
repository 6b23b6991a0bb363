// zel830-tool undo: a journal record's writes taken back off the pager. The pager is read as a
// programming run reads it, checked against the record (its serial number, the record's new bytes
// still there), and the record's old bytes go back through the same write-and-verify engine as
// `program`; the undo is journalled as a record of its own that names the one it undoes.
#include <CLI/CLI.hpp>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "link/link_trace.h"
#include "link/person_terms.h"
#include "link/program_operations.h"
#include "link/programming_journal.h"
#include "link/run_guard.h"
#include "tools/commands/adaptor_options.h"
#include "tools/commands/adaptor_steps.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/adaptor_session.h"
#include "tools/companion/run_status.h"
#include "tools/companion/undo_plan.h"

namespace tool {
namespace {

inline constexpr const char* kUndoComplete = "Undo complete";

struct Options {
  std::shared_ptr<AdaptorOptions> adaptor;
  bool dryRun = false;
};

// The record of that identifier in the journal of the environment; nothing after telling why.
std::optional<zlink::JournalRecord> FindRecord(const std::string& id) {
  const zlink::JournalLocation where = zlink::FindJournal();
  if (where.off || where.path.empty()) {
    Error(std::string("undo: no journal to find the record in (") + zlink::kJournalVariable +
          (where.off ? "=off)" : " not set and no home directory)"));
    return std::nullopt;
  }
  // The outcome of the run when there is one; else its start, unfinished: every run it was about
  // to write is one not known to be in the pager, as in an unverified record.
  std::optional<zlink::JournalRecord> found, start;
  std::string error;
  const bool read = zlink::ReadJournal(
      where.path,
      [&](const zlink::JournalRecord& r) {
        if (r.id != id) return;
        if (!zlink::IsStartRecord(r)) {
          if (!found) found = r;
        } else if (!start) {
          start = r;
        }
      },
      [](long, const std::string&) {}, &error, true);
  if (!read) {
    Error("undo: " + error);
    return std::nullopt;
  }
  if (!found && start) {
    found = start;
    found->result = zlink::kResultUnfinished;
  }
  if (!found) Error("undo: no record " + id + " in " + where.path);
  return found;
}

// Reads the pager, decides and writes; inside the run's journal record.
void UndoRun(companion::AdaptorSession& session, const zlink::JournalRecord& record, bool dryRun) {
  zlink::Session& s = session.Link();
  zlink::JournalRun journal(s, zlink::kJournalUndo, record.file);
  zlink::JournalUndoes(s, record.id);
  const zlink::RunGuard run(s);
  const zlink::TracedOperation traced(s, zlink::kJournalUndo);
  // All of it, so that the undo's own record tells the addresses and language it leaves.
  image::MarkTransfer(s, 0, zlink::kImageBytes);
  if (!zlink::ReadPager(s, session.Port(), 0)) return;
  zlink::JournalPagerRead(s);
  const std::uint8_t* pager = s.ReadBuffer;
  const int pagerEnd = image::LargeMemory(pager[image::MemoryByte]) ? zlink::kImageBytes : 2048;
  const companion::UndoPlan plan =
      companion::PlanUndo(record, SerialText(pager + image::SerialNumber), pager, pagerEnd);
  if (!plan.refusal.empty()) {
    zlink::JournalRefused(s, plan.refusal.c_str());
    s.ThePerson().Message(zlink::Tell::kRefused, plan.refusal.c_str());
    return;
  }
  for (int offset : plan.left)
    session.Progress().Notice("the run at " + companion::RunOffset(offset) +
                              " was not read back equal and is not in the pager: left as it is");
  // The engine writes each block's run from the image, so the image is the pager with the old
  // bytes laid over it and only those marked.
  std::memcpy(s.PagerImage, s.ReadBuffer, zlink::kImageBytes);
  image::ClearTransferMask(s);
  for (const zlink::WrittenRun& w : plan.runs) {
    std::memcpy(s.PagerImage + w.offset, w.after.data(), w.after.size());
    image::MarkTransfer(s, w.offset, w.offset + static_cast<int>(w.after.size()));
  }
  if (dryRun) {
    for (const zlink::WrittenRun& w : plan.runs)
      session.Progress().Write(w.offset, w.before.data(), w.after.data(), static_cast<int>(w.after.size()));
    s.ThePerson().Message(zlink::Tell::kDone, kUndoComplete);
    return;
  }
  if (zlink::ProgramAndVerify(s, session.Port())) s.ThePerson().Message(zlink::Tell::kDone, kUndoComplete);
}

int Run(const Options& o, const Operands& words) {
  zlink::Port port;
  if (!AdaptorPort("undo", *o.adaptor, &port)) return kTrouble;
  const std::optional<zlink::JournalRecord> record = FindRecord(words[0]);
  if (!record) return kTrouble;
  companion::AdaptorSession session(port, o.adaptor->json, {}, o.adaptor->WaitMs());
  if (o.dryRun) JournalOff(session);
  session.Link().CurrentFileName = record->file;
  UndoRun(session, *record, o.dryRun);
  const int status = session.Person().Status(true);
  std::string text;
  if (status == companion::kRunOk)
    text = o.dryRun ? "undo of " + record->id + ": dry run, nothing written" : "undo of " + record->id + ": " + kUndoComplete;
  return Finish(session, status, text);
}

Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  o->adaptor = DeclareAdaptorOptions(app);
  app.add_flag("--dry-run", o->dryRun);
  return [o](const Operands& words) { return Run(*o, words); };
}

}  // namespace

extern const Command kUndoCommand = {
    "undo",
    "undo ID [--port DEV|COMn] [--dry-run]",
    "take a journal record's writes back off the pager",
    "Finds the record ID in the journal (see 'zel830-tool journal'), reads the pager and writes the\n"
    "bytes the record replaced back, each run read back as 'program' does. Refused, with nothing\n"
    "written, unless the pager's serial number is the record's and every run the record wrote\n"
    "still holds the record's new bytes (the first that does not is named: the pager has changed\n"
    "since). Of the runs the record does not know verified (not read back, read back wrong, or\n"
    "any of an unfinished record, a start with no outcome), only those the pager holds are put\n"
    "back; the others are named and left. The undo is journalled as a record of its own,\n"
    "\"undoes\": ID; an undo can itself be undone. Messages a wipe cleared are not in the journal\n"
    "and stay gone.\n"
    "  --dry-run   read and check, print every run it would write (\"write 0x0010: old bytes ->\n"
    "              new bytes\") and write nothing\n"
    ZEL_ADAPTOR_OPTIONS_HELP ZEL_ADAPTOR_STATUS_HELP,
    1, 1, Declare};

}  // namespace tool
