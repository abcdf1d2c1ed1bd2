// The archive's store in one PostgreSQL database that many desks share: the schema and
// statements of the SQLite store (store_sql.h), the files kept in the database beside their
// records so that no desk needs a shared file system, and every append to the chain made under
// one advisory lock. The location is a connection URI; its password is never shown.
#pragma once

#include <cstdint>

#include "vandesk/archive/store/store_backend.h"
#include "vandesk/archive/store/store_sql.h"

struct PostgresConnection;

// The advisory locks of an archive's database: one held while a desk appends to the chain,
// one while a desk brings the schema up to date.
inline constexpr int64_t POSTGRES_CHAIN_LOCK = 0x76616e6465736b31;   // "vandesk1"
inline constexpr int64_t POSTGRES_SCHEMA_LOCK = 0x76616e6465736b32;  // "vandesk2"

const StoreBackend& PostgresBackend();

// Brings the database's schema up to the last of `steps` as MigrateSqliteSchema does: each
// missing step in order, all in one transaction, under the schema lock so that two desks opening
// a new archive at once make it once. ARCHIVE_TOO_NEW when the database is past them.
ArchiveResult MigratePostgresSchema(PostgresConnection& connection, const SchemaStep* steps,
                                    int32_t count, ArchiveMessage& message);
