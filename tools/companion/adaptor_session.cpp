/*
 * Turns a --port value into a link port and holds the setup and teardown of the session an adaptor
 * command works on. The public constructor for single commands delegates to the other one and adds
 * the interrupt handlers.
 */
#include "tools/companion/adaptor_session.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "image/pager_image.h"
#include "link/link_trace.h"
#include "link/serial_driver.h"
#include "tools/companion/run_status.h"

namespace companion {

bool ChoosePort(const std::string& port, zlink::Port* chosen, std::string* problem) {
  if (port.empty()) {
    *problem = "--port needs a device or COM1 to COM4";
    return false;
  }
  // "COM" and digits, any case, is a COM port's name, never a file of that name.
  bool comName = port.size() > 3;
  // "com12" passes as a COM name and is refused below, while "COMET" fails at its E and is taken
  // as a path. The casts matter because toupper and isdigit are undefined for negative char
  // values.
  for (std::size_t i = 0; i < port.size() && comName; ++i)
    comName = i < 3 ? std::toupper(static_cast<unsigned char>(port[i])) == "COM"[i]
                    : std::isdigit(static_cast<unsigned char>(port[i])) != 0;
  if (comName) {
    // The index counts from 0, so "COM3" gives 2.
    if (port.size() == 4 && port[3] >= '1' && port[3] <= '4') {
      *chosen = zlink::Port{port[3] - '1'};
      return true;
    }
    *problem = "--port " + port + ": no such port; COM1 to COM4, or a device's path (see 'zel830-tool ports')";
    return false;
  }
  // A device named here stands in for COM1.
  *chosen = zlink::Port{0, port};
  return true;
}

AdaptorSession::AdaptorSession(const zlink::Port& port, bool json, std::set<std::string> accepted, int waitMs)
    : AdaptorSession(port, RunProgress::StyleFor(json, STDERR_FILENO), stderr, stdout, std::move(accepted),
                     waitMs, std::getenv(zlink::kTraceVariable)) {
  CommandLinePerson::CatchInterrupts();
}

// Members are initialised in the order the class declares them; person_ takes progress_ and
// device_, so both must stay declared before it.
AdaptorSession::AdaptorSession(const zlink::Port& port, RunProgress::Style style, std::FILE* err, std::FILE* out,
                               std::set<std::string> accepted, int waitMs, const char* trace)
    : port_(port),
      device_(zlink::PortPath(port)),
      progress_(style, err, out),
      person_("zel830-tool", err, progress_, std::move(accepted),
              device_.empty() ? "COM" + std::to_string(port.index + 1) : device_, waitMs),
      faults_(session_) {
  session_.SetPerson(&person_);
  // A failed allocation leaves null buffers, which the first run would meet: told and ended here.
  if (session_.TransferMask == nullptr || session_.ReadBuffer == nullptr || session_.PresetValues == nullptr) {
    std::fputs("zel830-tool: no memory for the image buffers\n", stderr);
    std::exit(kRunFailed);
  }
  if (const std::string problem = zlink::StartLinkTrace(session_, trace);
      !problem.empty())
    progress_.Notice(problem);
  image::InitialiseImage(session_);
  image::FinaliseImage(session_);
}

// The port is closed while the trace and the person are still in place. The person is detached
// last because person_ is destroyed before session_, which would otherwise be left with a dangling
// pointer.
AdaptorSession::~AdaptorSession() {
  zlink::SerialClose(session_);
  zlink::StopLinkTrace(session_);
  session_.SetPerson(nullptr);
}

}  // namespace companion
