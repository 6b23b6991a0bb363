// The checks a fleet needs beyond each file on its own: an address (RIC) used by more than one
// file, and a pager serial number found in more than one file.
#pragma once
#include <string>
#include <vector>

#include "image/data_file_record.h"

namespace companion {

struct FleetFile {
  std::string name;
  image::DataFileRecord record;
};

struct AddressUse {
  std::string file, field;  // "JOB.830", "1st Address"
};
struct AddressClash {
  std::string ric;  // seven digits
  std::vector<AddressUse> uses;
};
struct SerialClash {
  std::string serial;
  std::vector<std::string> files;
};
struct FleetFindings {
  std::vector<AddressClash> addresses;  // by address
  std::vector<SerialClash> serials;     // by serial number
  bool Empty() const { return addresses.empty() && serials.empty(); }
};

// An address the station's registry holds for a pager (reserved, used or unknown; a released one
// is free).
struct RegisteredAddress {
  long ric = 0;
  std::string batch, serial, state;
};
// The name the registry's uses go by in the findings.
inline constexpr const char* kRegistryUser = "registry";

// Every address other than 0000000 (not in use) that more than one file uses, with every use, in
// the files' order and the fields' order; every serial number of ten digits (a file never read
// from a pager has none) in more than one file. With the registry's addresses, an address a file
// uses that the registry holds is a clash too ("registry (batch B, pager S, used)"), after the
// files' uses.
FleetFindings CheckFleet(const std::vector<FleetFile>& files, const std::vector<RegisteredAddress>& registered = {});

// "RIC 0011501 is used by a.830 (1st Address), b.830 (3rd Address)".
std::string AddressClashLine(const AddressClash& clash);
// "serial number 1000000001 is in a.830, b.830".
std::string SerialClashLine(const SerialClash& clash);

}  // namespace companion
