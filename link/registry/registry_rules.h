// What both registry databases decide alike: which state an address may go to, the lowest free
// address of a range, which batch may be started or taken up again, and the words for each refusal.
// The databases only fetch and store; the rules live here once.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "link/registry/registry.h"

namespace zlink {

// Whether an address in state from may be moved to state to (to itself: yes, nothing changes).
bool MayBecome(AddressState from, AddressState to);
// "RIC R of pager S is STATE and cannot become TO".
std::string RefusedMove(const RegistryAddress& address, AddressState to);

// The state a reserved or unknown address of a pager read again holding ricInPager settles to.
AddressState SettledState(const RegistryAddress& address, long ricInPager);

// The lowest RIC from..to the pager may hold (image's AddressAllowed) that is not held; nextHeld
// hands the held RICs of the range in ascending order, one a call, nullopt at their end (the caller
// looks at its query's failure after the walk).
std::optional<long> LowestFreeRic(long from, long to, const std::function<std::optional<long>()>& nextHeld);

// Empty when wanted may be started as a new batch, else why not.
std::string RefusedNewBatch(const RegistryBatch& wanted);
// Empty when wanted takes up found again (the same template and range), else why not.
std::string RefusedResume(const RegistryBatch& found, const RegistryBatch& wanted);
std::string NoBatch(const std::string& name);
std::string RangeExhausted(const RegistryBatch& batch);
std::string NoAddress(std::int64_t id);
// Empty when a registry of version found is one this program knows, else why not.
std::string RefusedSchemaVersion(std::int64_t found);
inline constexpr const char* kNotARegistryEmpty = "not a registry (empty)";
inline constexpr const char* kNotARegistryOther = "not a registry (a database of other tables)";

}  // namespace zlink
