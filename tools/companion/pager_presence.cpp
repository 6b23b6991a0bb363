#include "tools/companion/pager_presence.h"

#include <vector>

#include "host/clock.h"
#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/serial_driver.h"
#include "tools/companion/command_line_person.h"

namespace companion {
namespace {
bool WaitForPager(AdaptorSession& session, bool in, bool limited, const std::function<bool()>& stop,
                  const std::string* gone);
}  // namespace

std::string SerialText(const std::uint8_t* bytes) {
  std::string serial;
  for (int i = 0; i < image::SerialNumberLength; ++i)
    serial += bytes[i] >= '0' && bytes[i] <= '9' ? static_cast<char>(bytes[i]) : 'X';
  return serial;
}

std::string PagerSerial(zlink::Session& s) {
  std::vector<std::uint8_t> bytes(zlink::kImageBytes);
  if (!zlink::ReadBlock(s, bytes.data(), image::SerialNumber, image::SerialNumberLength)) return {};
  return SerialText(bytes.data() + image::SerialNumber);
}

bool WaitForPager(AdaptorSession& session, bool in, bool limited, const std::function<bool()>& stop) {
  return WaitForPager(session, in, limited, stop, nullptr);
}

bool WaitForPagerGone(AdaptorSession& session, const std::string& serial, const std::function<bool()>& stop) {
  return WaitForPager(session, false, false, stop, &serial);
}

namespace {

bool WaitForPager(AdaptorSession& session, bool in, bool limited, const std::function<bool()>& stop,
                  const std::string* gone) {
  constexpr int kPauseMs = 500;
  constexpr int kTriesPerOpen = 3;
  constexpr int kLooksPerSerial = 10;
  CommandLinePerson& person = session.Person();
  zlink::Session& s = session.Link();
  int failures = 0;
  for (int tries = 0;; ++tries) {
    if (stop ? stop() : CommandLinePerson::Interrupted()) return false;
    if (tries % kTriesPerOpen == 0 || !zlink::PortOpen(s)) {
      if (!zlink::SerialOpen(s, session.Port(), zlink::kLinkBaud, zlink::kLcr8N2Break)) {
        if (!in) return true;  // the adaptor itself has gone
        host::TheClock().SleepMs(kPauseMs);
        continue;
      }
    }
    const bool answered = zlink::IdentifyPager(s) != 0;
    if (answered == in) {
      person.CloseNotice();
      return true;
    }
    // The pager that answers may be another one, swapped between two looks; asked now and then
    // only, since a read is the pager's work, not just a look at it.
    if (gone != nullptr && answered && tries % kLooksPerSerial == kLooksPerSerial - 1 && PagerSerial(s) != *gone)
      return true;
    // Waited for as the link waits at the start of a run: its notice, and --wait from there on.
    if (in && limited) {
      if (++failures == zlink::kNoticeAfterFailures) person.Notice(zlink::kInsertPagerText);
      if (person.AbortRequested()) {
        person.CloseNotice();
        return false;
      }
    }
    host::TheClock().SleepMs(kPauseMs);
  }
}

}  // namespace

}  // namespace companion
