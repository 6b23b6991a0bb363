// The registry on a PostgreSQL server (the Debian libpq), for several stations that share one range
// of addresses. where is a libpq connection string or URI; libpq itself reads the PG* environment
// variables and ~/.pgpass. One connection per object, as with SQLite.
#pragma once
#include <memory>
#include <string>

#include "link/registry/registry.h"

namespace zlink {

// Whether where names a PostgreSQL server rather than a file: a postgresql:// or postgres:// URI,
// or a key=value connection string ("host=/run/db dbname=zel830").
bool IsPostgresConnection(const std::string& where);

// The connection as messages name it: its host, port, database and user, and never its password
// nor any other option. A string libpq cannot read is named as such, not repeated.
std::string PostgresConnectionName(const std::string& where);

// Whether where is a connection string that carries a password (a program given one on its command
// line blanks that argument once it has read it, so ps no longer shows it).
bool ConnectionHasPassword(const std::string& where);

std::unique_ptr<Registry> OpenPostgresRegistry(const std::string& where, RegistryAccess access, std::string* error);

}  // namespace zlink
