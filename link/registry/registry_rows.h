// The registry's rows as both databases read them: the same columns in the same order, handed over
// by a row that answers Int(column) and Text(column), so each database keeps only its fetching.
#pragma once
#include <utility>

#include "link/registry/registry.h"

namespace zlink {

inline constexpr const char* kAddressColumns =
    "SELECT a.id, a.ric, a.state, a.serial, b.name, a.port, COALESCE(a.attempt_id, 0), a.reserved_at, a.updated_at"
    " FROM addresses a JOIN batches b ON b.id = a.batch_id";
inline constexpr const char* kBatchColumns =
    "SELECT id, name, template_checksum, ric_from, ric_to, options, created_at FROM batches";
inline constexpr const char* kAttemptColumns =
    "SELECT t.id, b.name, COALESCE(t.address_id, 0), t.port, t.serial, t.result, t.journal_id, t.duration_ms,"
    " t.recorded_at FROM attempts t JOIN batches b ON b.id = t.batch_id";

template <typename Row>
RegistryAddress AddressFromRow(const Row& q) {
  RegistryAddress a;
  a.id = q.Int(0);
  a.ric = static_cast<long>(q.Int(1));
  a.state = AddressStateFromName(q.Text(2)).value_or(AddressState::kUnknown);
  a.serial = q.Text(3);
  a.batch = q.Text(4);
  a.port = q.Text(5);
  a.attempt = q.Int(6);
  a.reserved = q.Text(7);
  a.updated = q.Text(8);
  return a;
}

template <typename Row>
RegistryBatch BatchFromRow(const Row& q) {
  RegistryBatch b;
  b.id = q.Int(0);
  b.name = q.Text(1);
  b.templateChecksum = q.Text(2);
  b.ricFrom = static_cast<long>(q.Int(3));
  b.ricTo = static_cast<long>(q.Int(4));
  b.options = q.Text(5);
  b.created = q.Text(6);
  return b;
}

template <typename Row>
RegistryAttempt AttemptFromRow(const Row& q) {
  RegistryAttempt t;
  t.id = q.Int(0);
  t.batch = q.Text(1);
  t.address = q.Int(2);
  t.port = q.Text(3);
  t.serial = q.Text(4);
  t.result = q.Text(5);
  t.journalId = q.Text(6);
  t.durationMs = q.Int(7);
  t.time = q.Text(8);
  return t;
}

}  // namespace zlink
