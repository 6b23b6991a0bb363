/*
 * Collects the serial ports of the machine and renders an entry as a text line or a JSON object.
 * ListPorts goes through the COM mappings, the by-id links and the device families in that order,
 * and Probe fills in an entry by resolving its link and trying the device. Duplicates are not
 * removed, so one device can appear under several names. PortLine and PortJson use only what the
 * entry holds, so they show the state at the time of listing.
 */
#include "tools/companion/port_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "host/serial_probe.h"
#include "link/port_failure.h"
#include "link/serial_driver.h"

namespace companion {
namespace {

namespace fs = std::filesystem;

constexpr int kComPorts = 4;

struct DeviceFamily {
  const char* prefix;  // name in the device directory
  const char* origin;
  bool needsUart;      // listed only with a UART behind it
};

const DeviceFamily kFamilies[] = {
    {"ttyUSB", "usb", false},
    {"ttyACM", "acm", false},
    {"ttyS", "uart", true},
};

// ttyUSB2 before ttyUSB10.
bool NaturalLess(const std::string& a, const std::string& b) {
  // The common part is skipped only up to the first digit, so that numbers are compared whole.
  // Skipping equal digits too would leave "01" and "1" of ttyS101 and ttyS11, which count as
  // equal.
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i] && !std::isdigit(static_cast<unsigned char>(a[i]))) ++i;
  const std::string ra = a.substr(i), rb = b.substr(i);
  const bool da = !ra.empty() && std::isdigit(static_cast<unsigned char>(ra[0]));
  const bool db = !rb.empty() && std::isdigit(static_cast<unsigned char>(rb[0]));
  if (da && db) {
    const long na = std::strtol(ra.c_str(), nullptr, 10), nb = std::strtol(rb.c_str(), nullptr, 10);
    if (na != nb) return na < nb;
  }
  // Also reached when the numbers are equal, so names such as ttyS1 and ttyS01 still have a fixed
  // order.
  return a < b;
}

// The device a symbolic link ends at; "" when path is no link, "?" when the link leads nowhere.
std::string LinkTarget(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return {};
  // canonical follows the whole chain of links and fails when its end does not exist; that error
  // is what becomes "?".
  const fs::path target = fs::canonical(path, ec);
  return ec ? std::string("?") : target.string();
}

PortEntry Probe(std::string name, std::string path, std::string origin) {
  PortEntry e;
  e.name = std::move(name);
  e.path = std::move(path);
  e.origin = std::move(origin);
  // From here on e.path has to be used: the parameter path has been moved from.
  e.device = LinkTarget(e.path);
  e.status = host::ProbeSerialDevice(e.path, &e.error);
  return e;
}

std::vector<std::string> NamesIn(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  // A directory that cannot be opened sets ec and gives an empty list; an error on the way ends
  // the loop with the names found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A name that is only the prefix, without a number, is left out. An empty prefix takes in the
    // whole directory.
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

}  // namespace

std::vector<PortEntry> ListPorts(const PortPlaces& places) {
  std::vector<PortEntry> ports;
  for (int i = 0; i < kComPorts; ++i) {
    const std::string variable = "ZEL830_COM" + std::to_string(i + 1);
    // ComPortPath counts from 0, the names from 1. A variable that is set but empty still becomes
    // the origin, which PortLine relies on for its message about an empty path.
    ports.push_back(Probe("COM" + std::to_string(i + 1), zlink::ComPortPath(i),
                          std::getenv(variable.c_str()) != nullptr ? variable : "default"));
  }
  const std::string byId = places.devDir + "/serial/by-id";
  for (const std::string& name : NamesIn(byId, "")) {
    const std::string path = byId + "/" + name;
    ports.push_back(Probe(path, path, "by-id"));
  }
  for (const DeviceFamily& family : kFamilies) {
    for (const std::string& name : NamesIn(places.devDir, family.prefix)) {
      const std::string path = places.devDir + "/" + name;
      // Linux can create ttyS nodes for ports that have no hardware behind them; these would only
      // clutter the list.
      if (family.needsUart && !host::HasRealUart(places.sysTtyDir, name, path)) continue;
      ports.push_back(Probe(path, path, family.origin));
    }
  }
  return ports;
}

const char* PortStateWord(host::OpenStatus status) {
  switch (status) {
    case host::OpenStatus::kOpened: return "free";
    case host::OpenStatus::kMissing: return "missing";
    case host::OpenStatus::kNoPermission: return "no permission";
    case host::OpenStatus::kBusy: return "busy";
    case host::OpenStatus::kNotSerial: return "not serial";
    case host::OpenStatus::kNoBreak: return "no break";
    case host::OpenStatus::kFailed: return "failed";
  }
  // Reached only by a value that is none of the enumerators.
  return "failed";
}

std::string PortLine(const PortEntry& e) {
  // No path comes only from a variable set to nothing: name it, as the program does.
  if (e.path.empty()) return e.name + "  (" + e.origin + " is empty)  " + PortStateWord(e.status);
  std::string where = e.path;
  if (!e.device.empty()) where += " -> " + e.device;
  // Only a COM name mapped by its variable shows its origin, as in "COM1  /dev/ttyUSB0
  // (ZEL830_COM1)  free".
  if (e.origin != "default" && e.name.rfind("COM", 0) == 0) where += " (" + e.origin + ")";
  std::string line = e.name == e.path ? where : e.name + "  " + where;
  line += "  " + std::string(PortStateWord(e.status));
  if (e.status != host::OpenStatus::kOpened) line += ": " + zlink::PortFailureReasonText(e.status, e.error);
  return line;
}

std::string PortJson(const PortEntry& e) {
  nlohmann::ordered_json j;
  j["name"] = e.name;
  j["path"] = e.path;
  j["device"] = e.device;
  j["origin"] = e.origin;
  j["state"] = PortStateWord(e.status);
  j["reason"] = e.status == host::OpenStatus::kOpened ? "" : zlink::PortFailureReasonText(e.status, e.error);
  // File names may hold bytes that are not UTF-8; with the default handler dump would throw on
  // them, here they are replaced.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace companion
