/*
 * Takes pagers through one port until the stop is asked for, the quota is full or something ends
 * the loop early. RunSocket makes the line stream and a Socket around it; Run opens the registry,
 * then loops over waiting for a pager, handling it in Pager and waiting until it is gone. Pager
 * identifies it, settles and looks up its serial number, claims a place in the quota, picks an
 * address, programs and records the outcome. A claim taken there must end in exactly one Passed or
 * GiveBack. Sockets share the output and the quota; session, registry connection and tally belong
 * to one socket.
 */
#include "tools/companion/station_socket.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "files/data_file.h"
#include "host/clock.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/adaptor_protocol.h"
#include "link/link_operations.h"
#include "link/link_trace.h"
#include "link/program_operations.h"
#include "link/registry/registry.h"
#include "tools/companion/adaptor_session.h"
#include "tools/companion/command_line_person.h"
#include "tools/companion/pager_presence.h"
#include "tools/companion/run_status.h"

namespace companion {
namespace {

// The pause between two tries to claim a place in the quota, and so roughly the longest a stop
// goes unnoticed there.
constexpr int kPauseMs = 500;
// The trace's name for reading who is in the socket.
const std::string kNextPagerTrace = std::string(zlink::kBlockProgramOp.menuText) + ": next pager";

// Pads with zeros to seven digits: 1234 becomes "0001234".
std::string RicText(long ric) {
  char text[16];
  std::snprintf(text, sizeof text, "%07ld", ric);
  return text;
}

// The socket's trace: the one the environment names, one file per port beside it.
std::string TraceFor(const std::string& name) {
  const char* trace = std::getenv(zlink::kTraceVariable);
  // Unset and empty both mean no trace; the constructor turns the "" into a null pointer for the
  // session.
  if (trace == nullptr || *trace == '\0') return "";
  std::string suffix;
  // With the variable at "t.log", port "/dev/ttyUSB0" gives "_dev_ttyUSB0", then "dev_ttyUSB0",
  // and the file "t.log.dev_ttyUSB0".
  for (char c : name) suffix += (c == '/' || c == ' ') ? '_' : c;
  while (!suffix.empty() && suffix.front() == '_') suffix.erase(0, 1);
  return std::string(trace) + "." + suffix;
}

class Socket {
 public:
  // Both the board and --json run the session in the JSON style; only plain lines use phase lines.
  // The plan, output and quota are held by reference and must outlive the socket.
  Socket(const StationPlan& plan, const zlink::Port& port, const std::string& name, StationOutput& output,
         PagerQuota& quota, std::FILE* stream, const std::string& trace)
      : plan_(plan),
        name_(name),
        output_(output),
        quota_(quota),
        session_(port, plan.style == StationOutput::Style::kLines ? RunProgress::Style::kPhaseLines
                                                                   : RunProgress::Style::kJson,
                 stream, stream, plan.accepted, plan.waitMs, trace.empty() ? nullptr : trace.c_str()) {}

  SocketTally Run();

 private:
  // Also true once the count is made up, so a socket with nothing left to do ends by the same path
  // as one told to stop.
  bool Stop() const { return CommandLinePerson::StopRequested() || quota_.Full(); }
  // Reads the serial number and RIC 1 of the pager just put in; false when it did not answer.
  bool Identify(std::string* serial, long* ric);
  // One pager that is in; false when the socket ends. *serial: its serial number when read.
  bool Pager(std::string* serial);
  void Refuse(const std::string& serial, const std::string& why);
  void Tell(SocketState state, const std::string& serial, const std::string& ric, const std::string& text) {
    output_.State(name_, state, serial, ric, text);
  }

  const StationPlan& plan_;
  const std::string name_;
  StationOutput& output_;
  PagerQuota& quota_;
  AdaptorSession session_;
  // Null until Run has opened it; Pager uses it unchecked.
  std::unique_ptr<zlink::Registry> registry_;
  SocketTally tally_;
};

// Sets *serial before the block is read, so a pager that falls silent in between still has its
// serial number reported by the caller.
bool Socket::Identify(std::string* serial, long* ric) {
  zlink::Session& s = session_.Link();
  const zlink::TracedOperation traced(s, kNextPagerTrace.c_str());
  if (!zlink::SendText(s, zlink::kProgramModeText)) return false;
  *serial = PagerSerial(s);
  std::vector<std::uint8_t> bytes(zlink::kImageBytes);
  if (serial->empty() || !zlink::ReadBlock(s, bytes.data(), 0, 14)) return false;
  char text[16];
  image::DecodeRicFrom(bytes.data(), 1, text);
  *ric = std::strtol(text, nullptr, 10);
  return true;
}

// Called before any quota claim or reservation, so there is nothing to give back; the registry
// gets no attempt for it.
void Socket::Refuse(const std::string& serial, const std::string& why) {
  ++tally_.refused;
  tally_.worst = std::max(tally_.worst, kRunRefused);
  output_.Pager(name_, RunStatusWord(kRunRefused), false, serial, "", "", "serial " + serial + ": refused, " + why);
}

// Returns true for a refused, unanswering or failed pager too, since the next one may be fine;
// false is for a stop, a registry error, no address to reserve or an interrupted run.
bool Socket::Pager(std::string* read) {
  zlink::Session& s = session_.Link();
  CommandLinePerson& person = session_.Person();
  std::string error;
  std::string& serial = *read;
  long pagerRic = 0;
  Tell(SocketState::kReading, "", "", "");
  if (!Identify(&serial, &pagerRic)) {
    Tell(SocketState::kFailed, serial, "", "the pager did not answer: take it out and put it in again");
    return true;
  }
  // A run that ended before its outcome was recorded is settled by what the pager holds.
  std::vector<zlink::RegistryAddress> settled;
  if (!registry_->Settle(serial, pagerRic, &settled, &error)) {
    output_.Say(name_, error);
    return false;
  }
  // One this batch settled as used: a run ended between its writes and its outcome, so the pager
  // is programmed again, keeping that address, rather than refused.
  std::int64_t resumed = 0;
  // If an interrupted run's address in this batch is settled as used, its id goes to resumed;
  // settled in any other state, it leaves resumed at 0.
  for (const zlink::RegistryAddress& a : settled) {
    output_.Say(name_, "serial " + serial + ": RIC 1 " + RicText(a.ric) + " of batch " + a.batch + " settled " +
                           zlink::AddressStateName(a.state));
    if (a.batch == plan_.batch && a.state == zlink::AddressState::kUsed) resumed = a.id;
  }

  std::vector<zlink::RegistryAddress> held;
  if (!registry_->FindSerial(serial, &held, &error)) {
    output_.Say(name_, error);
    return false;
  }
  const zlink::RegistryAddress* other = nullptr;
  const zlink::RegistryAddress* mine = nullptr;
  for (const zlink::RegistryAddress& a : held) {
    // Must come before the check for this batch's used addresses, which would refuse the very
    // pager that is to be resumed.
    if (a.id == resumed) {
      mine = &a;
      continue;
    }
    if (a.batch == plan_.batch && a.state == zlink::AddressState::kUsed) {
      Refuse(serial, "already programmed in this batch (RIC 1 " + RicText(a.ric) + ")");
      return true;
    }
    // With several such addresses the last in the list wins. The pointers aim into held, which
    // must stay unchanged until address is copied.
    if (a.batch != plan_.batch && a.state == zlink::AddressState::kUsed) other = &a;
  }
  if (mine == nullptr && other != nullptr && plan_.known == KnownPager::kRefuse) {
    Refuse(serial, "in the registry with RIC 1 " + RicText(other->ric) + " of batch " + other->batch +
                       " (--known keep or --known new)");
    return true;
  }
  // The claim comes before the reservation, so a socket waiting here holds no address of the
  // range.
  if (Stop()) return false;
  // Waits while the count is made up by pagers in progress, one of which may yet fail.
  while (!quota_.Claim()) {
    if (Stop()) return false;
    host::TheClock().SleepMs(kPauseMs);
  }
  zlink::RegistryAddress address;
  // A resumed address goes before one from another batch. With kNew and no resumed address, keep
  // is false and a known pager gets a fresh address.
  const bool keep = mine != nullptr || (other != nullptr && plan_.known == KnownPager::kKeep);
  if (keep) {
    address = mine != nullptr ? *mine : *other;
  } else {
    const zlink::Reservation r = registry_->ReserveNext(plan_.batch, serial, name_);
    if (r.status != zlink::ReserveStatus::kReserved) {
      quota_.GiveBack();
      tally_.exhausted = r.status == zlink::ReserveStatus::kExhausted;
      output_.Say(name_, tally_.exhausted ? "no address is left in the range" : r.error);
      return false;
    }
    address = r.address;
    output_.RangeTaken(1);
  }
  const std::string ric = RicText(address.ric);

  // The template as loaded, with this pager's address.
  files::TakeLoadedRecord(s, plan_.record, plan_.templatePath);
  // Has to follow the loading of the template, so that this pager's address replaces the
  // template's RIC 1.
  image::EncodeRic(s, 1, ric);
  person.StartRun();
  Tell(SocketState::kReading, serial, ric, "serial " + serial + ": RIC 1 " + ric + ": programming");
  const std::int64_t startMs = host::TheClock().NowMs();
  {
    const zlink::TracedOperation traced(s, zlink::kBlockProgramOp.menuText, zlink::kBlockProgramOp.numbered);
    zlink::ProgramStationPager(s, session_.Port(), plan_.retries);
  }
  const int status = person.Status(true);
  const bool passed = status == kRunOk;
  // The address's outcome: used when verified, free again when nothing was written, else unknown
  // until the pager is read again. A pager keeping its address has it used already.
  bool recorded = true;
  if (!keep) {
    if (passed) {
      recorded = registry_->MarkUsed(address.id, &error);
    } else if (!person.Wrote()) {
      recorded = registry_->Release(address.id, &error);
      // Undoes the RangeTaken(1) of the reservation, and only once the registry has released the
      // address. An address marked unknown stays counted as taken.
      if (recorded) output_.RangeTaken(-1);
    } else {
      recorded = registry_->MarkUnknown(address.id, &error);
    }
  }
  if (!recorded) output_.Say(name_, error);
  // Recorded for kept addresses as well as new ones, whether or not the run passed. A registry
  // error here is only reported: the tally and quota still follow the pager's own result.
  zlink::RegistryAttempt attempt;
  attempt.batch = plan_.batch;
  attempt.address = address.id;
  attempt.port = name_;
  attempt.serial = serial;
  attempt.result = RunStatusWord(status);
  attempt.journalId = s.JournalLastId;
  attempt.durationMs = host::TheClock().NowMs() - startMs;
  if (!registry_->RecordAttempt(&attempt, &error)) output_.Say(name_, error);

  if (passed) {
    quota_.Passed();
    ++tally_.passed;
  } else {
    // Lets a socket waiting in Claim take the place this pager did not fill.
    quota_.GiveBack();
    ++tally_.failed;
    tally_.worst = std::max(tally_.worst, status);
  }
  output_.Pager(name_, RunStatusWord(status), passed, serial, ric, s.JournalLastId,
                "serial " + serial + ": RIC 1 " + ric + ": " + (passed ? "programmed" : RunStatusWord(status)));
  return status != kRunInterrupted;
}

SocketTally Socket::Run() {
  std::string error;
  registry_ = zlink::OpenRegistry(plan_.registry, zlink::RegistryAccess::kCreate, &error);
  if (!registry_) {
    output_.Say(name_, error);
    tally_.worst = kRunFailed;
    return tally_;
  }
  const auto stop = [this] { return Stop(); };
  while (!Stop()) {
    Tell(SocketState::kWaiting, "", "", "");
    if (!WaitForPager(session_, true, false, stop)) break;
    std::string serial;
    if (!Pager(&serial)) break;
    // Ends without asking for the pager to be taken out when no further one is wanted.
    if (Stop()) break;
    Tell(SocketState::kTakeOut, serial, "", "take the pager out and put the next in");
    if (!WaitForPagerGone(session_, serial, stop)) break;
  }
  // Every way out of the loop comes here, so the socket's last state is kStopped; a registry that
  // did not open returns earlier.
  Tell(SocketState::kStopped, "", "", "");
  return tally_;
}

}  // namespace

SocketTally RunSocket(const StationPlan& plan, const zlink::Port& port, const std::string& name,
                      StationOutput& output, PagerQuota& quota) {
  std::FILE* stream = output.OpenStream(name);
  if (stream == nullptr) {
    output.Say(name, "no stream for the socket's lines");
    SocketTally failed;
    failed.worst = kRunFailed;
    return failed;
  }
  SocketTally tally;
  {
    // The inner block destroys the socket, and with it the session writing to stream, before the
    // stream is closed.
    Socket socket(plan, port, name, output, quota, stream, TraceFor(name));
    tally = socket.Run();
  }
  std::fclose(stream);
  return tally;
}

}  // namespace companion
