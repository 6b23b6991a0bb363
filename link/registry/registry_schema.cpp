/*
 * Lists the statements that make an empty registry, in the order they are to be run. The caller
 * supplies the type of the id columns, as databases spell generated keys differently; SQLite
 * passes "INTEGER PRIMARY KEY". Tables come before those that refer to them: batches, then
 * attempts, then addresses.
 */
#include "link/registry/registry_schema.h"

#include "link/registry/registry.h"

namespace zlink {

// Run the whole list in one transaction: the SQLite Open takes the presence of registry_version,
// the first table made, as the sign that the others exist.
std::vector<std::string> RegistrySchema(const std::string& identity) {
  // attempts.address_id has no foreign key, since addresses is made later and refers to attempts
  // itself; RecordAttempt checks the address instead.
  std::vector<std::string> schema = {
      // One row: the version of these tables.
      "CREATE TABLE registry_version (version INTEGER NOT NULL)",
      "CREATE TABLE batches ("
      " id " + identity + ","
      " name TEXT NOT NULL UNIQUE,"
      " template_checksum TEXT NOT NULL,"
      " ric_from BIGINT NOT NULL,"
      " ric_to BIGINT NOT NULL,"
      " options TEXT NOT NULL,"
      " created_at TEXT NOT NULL,"
      " CHECK (ric_from >= 1 AND ric_from <= ric_to AND ric_to <= 2097151))",
      "CREATE TABLE attempts ("
      " id " + identity + ","
      " batch_id BIGINT NOT NULL REFERENCES batches (id),"
      " address_id BIGINT,"
      " port TEXT NOT NULL,"
      " serial TEXT NOT NULL,"
      " result TEXT NOT NULL,"
      " journal_id TEXT NOT NULL,"
      " duration_ms BIGINT NOT NULL,"
      " recorded_at TEXT NOT NULL)",
      "CREATE TABLE addresses ("
      " id " + identity + ","
      " ric BIGINT NOT NULL,"
      " state TEXT NOT NULL CHECK (state IN ('reserved', 'used', 'released', 'unknown')),"
      " serial TEXT NOT NULL,"
      " batch_id BIGINT NOT NULL REFERENCES batches (id),"
      " port TEXT NOT NULL,"
      " attempt_id BIGINT REFERENCES attempts (id),"
      " reserved_at TEXT NOT NULL,"
      " updated_at TEXT NOT NULL)",
      // A RIC is held (reserved, used or unknown) by one address at most; released ones repeat.
      "CREATE UNIQUE INDEX addresses_held ON addresses (ric) WHERE state <> 'released'",
      "CREATE INDEX addresses_serial ON addresses (serial)",
      "CREATE INDEX addresses_batch ON addresses (batch_id)",
      "CREATE INDEX attempts_batch ON attempts (batch_id)",
      "INSERT INTO registry_version (version) VALUES (" + std::to_string(kRegistrySchemaVersion) + ")",
  };
  return schema;
}

}  // namespace zlink
