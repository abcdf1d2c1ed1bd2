// The archive's store in one SQLite database (ARCHIVE/archive.db), in WAL mode so readers never
// wait for a writer, with a busy timeout so two desks can share it, and every commit synced.
#pragma once

#include <cstdint>

#include "vandesk/archive/store/store_backend.h"
#include "vandesk/archive/store/store_sql.h"

struct sqlite3;

inline constexpr const char* SQLITE_ARCHIVE_FILE = "archive.db";

const StoreBackend& SqliteBackend();

// Brings the database's schema up to the last of `steps`, each step in order and all in one
// transaction; ARCHIVE_TOO_NEW when the database is already past them. The archive opens with
// SCHEMA_STEPS; tests give their own.
ArchiveResult MigrateSqliteSchema(sqlite3* db, const SchemaStep* steps, int32_t count,
                                  int32_t busyTimeoutMs, ArchiveMessage& message);
