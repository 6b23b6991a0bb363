/*
 * Makes decisions on values the caller has already fetched; nothing here queries or stores. The
 * checks on batches and on the schema version return the refusal itself, empty meaning allowed, so
 * a caller can assign the result to its message and test that. Reserved and unknown are the open
 * states, used and released the final ones.
 */
#include "link/registry/registry_rules.h"

#include "image/address_rules.h"

namespace zlink {
namespace {

std::string Range(long from, long to) { return std::to_string(from) + "-" + std::to_string(to); }

}  // namespace

bool MayBecome(AddressState from, AddressState to) {
  if (from == to) return true;
  switch (to) {
    case AddressState::kUsed:
    case AddressState::kReleased:
      // A released address cannot come back, because its RIC may be reserved for another pager by
      // then.
      return from == AddressState::kReserved || from == AddressState::kUnknown;
    case AddressState::kUnknown:
      return from == AddressState::kReserved;
    case AddressState::kReserved:
      return false;
  }
  return false;
}

std::string RefusedMove(const RegistryAddress& a, AddressState to) {
  return "RIC " + std::to_string(a.ric) + " of pager " + a.serial + " is " + AddressStateName(a.state) +
         " and cannot become " + AddressStateName(to);
}

AddressState SettledState(const RegistryAddress& address, long ricInPager) {
  return address.ric == ricInPager ? AddressState::kUsed : AddressState::kReleased;
}

// Walks the range and the held RICs side by side, both ascending, so the query is read once. With
// range 10 to 14, all allowed, and 10, 11 and 13 held, it passes 10 and 11, reads on to 13 and
// returns 12.
std::optional<long> LowestFreeRic(long from, long to, const std::function<std::optional<long>()>& nextHeld) {
  std::optional<long> held = nextHeld();
  for (long ric = from; ric <= to; ++ric) {
    if (!image::AddressAllowed(ric)) continue;
    while (held && *held < ric) held = nextHeld();
    if (held && *held == ric) continue;
    return ric;
  }
  return std::nullopt;
}

std::string RefusedNewBatch(const RegistryBatch& wanted) {
  if (wanted.name.empty()) return "a batch needs a name";
  // A range of one address passes; the batches table checks the same bounds again.
  if (wanted.ricFrom < 1 || wanted.ricFrom > wanted.ricTo || wanted.ricTo > 2097151)
    return "batch " + wanted.name + ": " + Range(wanted.ricFrom, wanted.ricTo) +
           " is no range of addresses (1 to 2097151, the first not above the last)";
  return "";
}

std::string RefusedResume(const RegistryBatch& found, const RegistryBatch& wanted) {
  // The options are not compared, so a batch may be resumed with different ones.
  if (found.templateChecksum == wanted.templateChecksum && found.ricFrom == wanted.ricFrom &&
      found.ricTo == wanted.ricTo)
    return "";
  return "batch " + wanted.name + " was started with template " + found.templateChecksum + " and range " +
         Range(found.ricFrom, found.ricTo) + ", not template " + wanted.templateChecksum + " and range " +
         Range(wanted.ricFrom, wanted.ricTo);
}

std::string NoBatch(const std::string& name) { return "no batch " + name + " in the registry"; }

std::string RangeExhausted(const RegistryBatch& batch) {
  return "batch " + batch.name + ": range " + Range(batch.ricFrom, batch.ricTo) + " exhausted, no free address left";
}

std::string NoAddress(std::int64_t id) { return "no address " + std::to_string(id) + " in the registry"; }

std::string RefusedSchemaVersion(std::int64_t found) {
  if (found <= kRegistrySchemaVersion) return "";
  return "the registry is of schema version " + std::to_string(found) + ", this program knows version " +
         std::to_string(kRegistrySchemaVersion) + " and older: use a newer one";
}

}  // namespace zlink
