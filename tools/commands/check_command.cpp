// zel830-tool check: each file's validity and the program's warnings; with --fleet, the addresses
// and serial numbers that more than one file holds.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "image/config_texts.h"
#include "link/registry/registry.h"
#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/config_check.h"
#include "tools/companion/fleet_check.h"

namespace tool {
namespace {

using Json = nlohmann::ordered_json;

struct Options {
  bool fleet = false;
  bool json = false;
  std::string registry;  // with --fleet: the station's registry taken into account
};

// The addresses the registry holds for pagers (released ones are free); false with the reason.
bool RegisteredAddresses(const std::string& path, std::vector<companion::RegisteredAddress>* out) {
  std::string error;
  const std::unique_ptr<zlink::Registry> registry = zlink::OpenRegistry(path, zlink::RegistryAccess::kReadOnly, &error);
  const auto take = [out](const zlink::RegistryAddress& a) {
    // A released address may be given out again, so a file using it is no clash. The state's name
    // goes along for the text of the clash line.
    if (a.state != zlink::AddressState::kReleased)
      out->push_back({a.ric, a.batch, a.serial, zlink::AddressStateName(a.state)});
  };
  if (registry == nullptr || !registry->List(zlink::AddressFilter{}, take, &error)) {
    Error("check: " + error);
    return false;
  }
  return true;
}

// Shapes the findings for --json. The arrays are made explicitly, so a run without clashes prints
// [] for them rather than null, and ordered_json keeps the keys in the order written here.
Json FleetJson(const companion::FleetFindings& f) {
  Json addresses = Json::array(), serials = Json::array();
  for (const companion::AddressClash& c : f.addresses) {
    Json uses = Json::array();
    for (const companion::AddressUse& u : c.uses) uses.push_back({{"file", u.file}, {"field", u.field}});
    addresses.push_back({{"ric", c.ric}, {"uses", uses}});
  }
  for (const companion::SerialClash& c : f.serials) serials.push_back({{"serial", c.serial}, {"files", c.files}});
  return {{"addresses", addresses}, {"serials", serials}};
}

// Takes each file through opening, reading and content check, and gathers the loadable ones for
// the fleet check, which can only run once all files are in. One session serves every file in
// turn.
int Run(const Options& o, const Operands& words) {
  if (!o.registry.empty() && !o.fleet) {
    Error("check: --registry goes with --fleet");
    return kTrouble;
  }
  std::vector<companion::RegisteredAddress> registered;
  // Read before any file, so a registry that cannot be read ends the run with nothing printed on
  // standard output.
  if (!o.registry.empty() && !RegisteredAddresses(o.registry, &registered)) return kTrouble;
  int status = kOk;
  // The status only rises, which relies on kOk < kFinding < kTrouble. An unreadable file (2)
  // followed by a file with findings (1) still ends in 2.
  auto raise = [&](int s) { status = std::max(status, s); };
  Json files = Json::array();
  std::vector<companion::FleetFile> fleet;
  CommandSession session;
  for (const std::string& path : words) {
    InputFile in;
    // Open has already told why. The file gets no entry in the JSON and no part in the fleet
    // check, but the files after it are still checked.
    if (!in.Open(path)) {
      raise(kTrouble);
      continue;
    }
    companion::ConfigFile file;
    std::string error;
    std::vector<companion::Finding> findings;
    if (!companion::ReadConfigFile(in.Path(), &file, &error)) {
      // A failed read becomes an ordinary finding under the field "file", so it is printed like
      // the others and gives status 1, not 2.
      findings.push_back({"file", error});
    } else {
      findings = file.findings;
      // Content is checked only in a record that can be loaded. A file that fails here keeps its
      // own findings but stays out of the fleet, so its addresses and serial number cannot clash
      // with anything.
      if (file.loadable) {
        // CheckConfig looks at the session and not at file, so the record has to be put there
        // first.
        image::UseRecord(session.s, file.record);
        const std::vector<companion::Finding> content = companion::CheckConfig(session.s);
        findings.insert(findings.end(), content.begin(), content.end());
        fleet.push_back({in.Name(), file.record});
      }
    }
    if (!findings.empty()) raise(kFinding);
    if (o.json) {
      Json list = Json::array();
      for (const companion::Finding& f : findings) list.push_back({{"field", f.field}, {"message", f.message}});
      files.push_back({{"file", in.Name()}, {"valid", file.loadable}, {"findings", list}});
      continue;
    }
    for (const companion::Finding& f : findings)
      std::printf("%s: %s: %s\n", in.Name().c_str(), f.field.c_str(), f.message.c_str());
  }
  // Stays null without --fleet, which tells "not asked" from "asked and no clash", where both
  // arrays are there but empty.
  Json fleetJson = nullptr;
  if (o.fleet) {
    // Without --registry the registered list is empty and the files are compared only with each
    // other.
    const companion::FleetFindings clashes = companion::CheckFleet(fleet, registered);
    if (!clashes.Empty()) raise(kFinding);
    fleetJson = FleetJson(clashes);
    if (!o.json) {
      for (const companion::AddressClash& c : clashes.addresses)
        std::printf("fleet: %s\n", companion::AddressClashLine(c).c_str());
      for (const companion::SerialClash& c : clashes.serials)
        std::printf("fleet: %s\n", companion::SerialClashLine(c).c_str());
    }
  }
  if (o.json) {
    const Json doc = {{"files", files}, {"fleet", fleetJson}};
    // With the default handler dump throws on bytes that are not valid UTF-8, as a file name may
    // hold; replace puts U+FFFD in their place.
    std::fputs((doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n").c_str(), stdout);
  }
  return status;
}

Runner Declare(CLI::App& app) {
  // CLI11 keeps references to these fields and fills them while parsing, after Declare has
  // returned. The runner's shared pointer keeps them alive until it reads them.
  auto o = std::make_shared<Options>();
  app.add_flag("--fleet", o->fleet);
  app.add_flag("--json", o->json);
  app.add_option("--registry", o->registry);
  return [o](const Operands& words) { return Run(*o, words); };
}

}  // namespace

const Command kCheckCommand = {
    "check", "check [--fleet [--registry PATH]] [--json] FILE.830...", "validity and the program's warnings",
    "Checks each file (\"-\": standard input): its signature, length, layout, version and checksum,\n"
    "then what the program warns about in its content: addresses the options editor refuses, the\n"
    "frame warning for addresses 2 and 4, a weak address codeword, message and title bytes the\n"
    "language cannot show, information services on a 2 KB pager. One line per finding:\n"
    "FILE: field: message.\n"
    "  --fleet  also every address (RIC) that more than one of the files uses, with the files and\n"
    "           fields (\"fleet: RIC 0011501 is used by a.830 (1st Address), b.830 (1st Address)\"),\n"
    "           and every serial number found in more than one file (\"fleet: serial number\n"
    "           1000000001 is in a.830, b.830\"); 0000000 and files never read from a pager take\n"
    "           no part\n"
    "  --registry PATH  with --fleet, the station's registry too: an address a file uses that the\n"
    "           registry holds for a pager (reserved, used or unknown) is a clash (\"fleet: RIC\n"
    "           2000001 is used by a.830 (1st Address), registry (batch B, pager 0012345678,\n"
    "           used)\")\n"
    "  --json   one JSON document: {\"files\": [{\"file\", \"valid\", \"findings\": [{\"field\",\n"
    "           \"message\"}]}], \"fleet\": null, or with --fleet {\"addresses\": [{\"ric\", \"uses\":\n"
    "           [{\"file\", \"field\"}]}], \"serials\": [{\"serial\", \"files\"}]}}\n"
    "Exit status: 0 when nothing was found, 1 otherwise, 2 when a file cannot be read.\n",
    1, -1, Declare};

}  // namespace tool
