// One socket of a station: a port with its own link session, person and registry connection, on
// its own thread. It waits for a pager, reads its serial number, refuses one this batch has
// programmed or (unless told) one another batch holds, takes RIC 1 from the registry, programs and
// verifies as Block Program does with the template's data and that address, records the outcome,
// and waits for the pager to be taken out; until the count is made up, the range is used up or the
// station is stopped.
#pragma once
#include <set>
#include <string>

#include "image/data_file_record.h"
#include "link/session.h"
#include "tools/companion/pager_quota.h"
#include "tools/companion/station_output.h"

namespace companion {

// What the socket does with a pager the registry holds from another batch.
enum class KnownPager { kRefuse, kKeep, kNew };

// What every socket of the station works to: read-only once the sockets start.
struct StationPlan {
  image::DataFileRecord record;  // the template
  std::string templatePath;      // as the journal names it
  std::set<std::string> accepted;
  int retries = 2;
  int waitMs = 30000;  // how long a pager that stops answering mid-run is waited for
  std::string batch;
  std::string registry;  // its path
  KnownPager known = KnownPager::kRefuse;
  StationOutput::Style style = StationOutput::Style::kLines;
};

// What the socket did.
struct SocketTally {
  int passed = 0, failed = 0, refused = 0;
  int worst = 0;  // the highest status of a pager that did not pass (run_status.h), 0 none
  bool exhausted = false;  // the range was used up
};

// Runs the socket until it ends; name is the port as given.
SocketTally RunSocket(const StationPlan& plan, const zlink::Port& port, const std::string& name,
                      StationOutput& output, PagerQuota& quota);

}  // namespace companion
