// The registry in a SQLite file (the Debian libsqlite3). One connection per object: a thread or a
// process opens its own, and the database's locks keep them apart, each write one BEGIN IMMEDIATE
// transaction, waiting out another's for up to kRegistryBusyMs and tried again when still busy.
#pragma once
#include <memory>
#include <string>

#include "link/registry/registry.h"

namespace zlink {

inline constexpr int kRegistryBusyMs = 10000;

std::unique_ptr<Registry> OpenSqliteRegistry(const std::string& path, RegistryAccess access, std::string* error);

}  // namespace zlink
