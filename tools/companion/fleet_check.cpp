/*
 * Finds pager addresses and serial numbers that more than one configuration file uses, and
 * addresses that a file shares with the registry. The files are gathered first into maps keyed by
 * the number's text, then the registered addresses are matched against them, and what has more
 * than one user is returned. Two further functions word a clash as one line.
 */
#include "tools/companion/fleet_check.h"

#include <cstdio>
#include <map>

#include "image/config_texts.h"

namespace companion {
namespace {

// An empty text is no number, so a blank field never counts as shared.
bool Digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

FleetFindings CheckFleet(const std::vector<FleetFile>& files, const std::vector<RegisteredAddress>& registered) {
  std::map<std::string, std::vector<AddressUse>> addresses;
  std::map<std::string, std::vector<std::string>> serials;
  std::map<std::string, std::vector<std::string>> addressFiles;
  for (const FleetFile& f : files) {
    const image::ConfigTexts t = image::RecordTexts(f.record);
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string& ric = t.addresses[k];
      if (!Digits(ric) || ric == "0000000") continue;
      addresses[ric].push_back({f.name, image::kAddressNames[k]});
      std::vector<std::string>& users = addressFiles[ric];
      // Looking at the last name is enough, as one file's addresses are handled in a row. A file
      // that holds the same address twice is thus one user, though both uses are listed.
      if (users.empty() || users.back() != f.name) users.push_back(f.name);
    }
    if (Digits(t.serialNumber)) {
      std::vector<std::string>& in = serials[t.serialNumber];
      if (in.empty() || in.back() != f.name) in.push_back(f.name);
    }
  }
  for (const RegisteredAddress& r : registered) {
    char ric[16];
    // Padded to seven digits to match the keys from the files: 1234 becomes "0001234".
    std::snprintf(ric, sizeof ric, "%07ld", r.ric);
    // Only an address a file uses as well: the registry never holds one twice itself.
    const auto used = addresses.find(ric);
    if (used == addresses.end()) continue;
    used->second.push_back({kRegistryUser, "batch " + r.batch + ", pager " + r.serial + ", " + r.state});
    // Filled together with addresses, so a key found there has at least one user here and back()
    // is valid.
    std::vector<std::string>& users = addressFiles[ric];
    if (users.back() != kRegistryUser) users.push_back(kRegistryUser);
  }
  FleetFindings out;
  // Users decide whether there is a clash, but every use is reported. The maps are sorted, so the
  // findings come in ascending order of their text.
  for (auto& [ric, uses] : addresses)
    if (addressFiles[ric].size() > 1) out.addresses.push_back({ric, uses});
  for (auto& [serial, in] : serials)
    if (in.size() > 1) out.serials.push_back({serial, in});
  return out;
}

// Gives, for example, "RIC 0001234 is used by a.830 (1st Address), b.830 (2nd Address)".
std::string AddressClashLine(const AddressClash& clash) {
  std::string line = "RIC " + clash.ric + " is used by ";
  for (std::size_t i = 0; i < clash.uses.size(); ++i)
    line += (i > 0 ? ", " : "") + clash.uses[i].file + " (" + clash.uses[i].field + ")";
  return line;
}

std::string SerialClashLine(const SerialClash& clash) {
  std::string line = "serial number " + clash.serial + " is in ";
  for (std::size_t i = 0; i < clash.files.size(); ++i) line += (i > 0 ? ", " : "") + clash.files[i];
  return line;
}

}  // namespace companion
