#include "tools/companion/adaptor_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "image/pager_image.h"
#include "link/link_trace.h"
#include "link/serial_driver.h"
#include "tools/companion/run_status.h"

namespace companion {

bool ChoosePort(const std::string& port, int* comPortIndex, std::string* problem) {
  if (port.empty()) {
    *problem = "--port needs a device or COM1 to COM4";
    return false;
  }
  // "COM" and digits, any case, is a COM port's name, never a file of that name.
  bool comName = port.size() > 3;
  for (std::size_t i = 0; i < port.size() && comName; ++i)
    comName = i < 3 ? std::toupper(static_cast<unsigned char>(port[i])) == "COM"[i]
                    : std::isdigit(static_cast<unsigned char>(port[i])) != 0;
  if (comName) {
    if (port.size() == 4 && port[3] >= '1' && port[3] <= '4') {
      *comPortIndex = port[3] - '1';
      return true;
    }
    *problem = "--port " + port + ": no such port; COM1 to COM4, or a device's path (see 'zel830-tool ports')";
    return false;
  }
  // The link opens ports by their COM number; a device named here stands in for COM1.
  setenv("ZEL830_COM1", port.c_str(), 1);
  *comPortIndex = 0;
  return true;
}

AdaptorSession::AdaptorSession(int comPortIndex, bool json, std::set<std::string> accepted, int waitMs)
    : port_(comPortIndex),
      device_(zlink::ComPortPath(comPortIndex)),
      progress_(RunProgress::StyleFor(json, STDERR_FILENO), stderr, stdout),
      reporter_(progress_, std::move(accepted), device_.empty() ? "COM" + std::to_string(comPortIndex + 1) : device_,
                waitMs),
      before_(zlink::InstallReporter(&reporter_)) {
  CommandLineReporter::CatchInterrupts();
  // A failed allocation leaves null buffers, which the first run would meet: told and ended here.
  if (image::AllocateImageBuffers() != image::BufferAllocation::Ok) {
    std::fputs("zel830-tool: no memory for the image buffers\n", stderr);
    std::exit(kRunFailed);
  }
  if (const std::string problem = zlink::StartLinkTrace(); !problem.empty()) progress_.Notice(problem);
  image::InitialiseImage();
  image::FinaliseImage();
}

AdaptorSession::~AdaptorSession() {
  zlink::SerialClose();
  zlink::StopLinkTrace();
  zlink::InstallReporter(before_);
  image::FreeImageBuffers();
}

}  // namespace companion
