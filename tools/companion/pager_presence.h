// Whether a pager is in the adaptor, and which: the waits between the pagers of a batch and the
// serial number read before anything is written.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "link/session.h"
#include "tools/companion/adaptor_session.h"

namespace companion {

// The serial number as the journal writes it: ten digits, anything else an X.
std::string SerialText(const std::uint8_t* bytes);
// The serial number of the pager in the link just started, read before anything is written; ""
// when it did not answer.
std::string PagerSerial(zlink::Session& s);
// Waits until a pager answers (in) or until the pager in the adaptor, or the adaptor, has gone;
// the port is opened again now and then, since a re-plugged adaptor is a new device. A limited
// wait for a pager to answer tells the link's insert notice and gives up after --wait, as the
// start of a run does (the person's status is then failed). false when the run was ended (stop
// says so; without stop, Ctrl+C) or the limited wait ran out.
bool WaitForPager(AdaptorSession& session, bool in, bool limited, const std::function<bool()>& stop = {});
// Waits until the pager with that serial number has gone: nothing answers, or another pager does
// (swapped quicker than a look). false when stop says so.
bool WaitForPagerGone(AdaptorSession& session, const std::string& serial, const std::function<bool()>& stop);

}  // namespace companion
