// The SQL of the archive's store, in the dialect SQLite and PostgreSQL share: the schema as
// numbered migration steps, and the statements of the records. Parameters are written $1, $2 ...
// in the order they first appear, which both engines number the same way.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/store/store_backend.h"

// One step of the schema: the statements that take it from `version - 1` to `version`.
struct SchemaStep {
  int32_t version;
  const char* const* statements;  // ends with nullptr
};

// Every step, oldest first; the last one's version is the schema this build writes.
extern const SchemaStep SCHEMA_STEPS[];
extern const int32_t SCHEMA_STEP_COUNT;
int32_t CurrentSchemaVersion();

// Runs one statement of a schema step on a backend's connection; false when it failed (the
// runner keeps the fault).
using SchemaStatementRunner = bool (*)(const char* sql, void* context);

// The statements of every step after version `from`, in order, each handed to `run`; false at
// the first that fails. Both backends upgrade their schema through it.
bool RunSchemaSteps(const SchemaStep* steps, int32_t count, int32_t from, SchemaStatementRunner run,
                    void* context);

// ARCHIVE_TOO_NEW, with the message both backends give for a schema of a later build.
ArchiveResult SchemaTooNew(ArchiveMessage& message, int32_t found, int32_t known);

extern const char* const SQL_CREATE_VERSION_TABLE;
extern const char* const SQL_READ_VERSION;
extern const char* const SQL_INSERT_VERSION;
extern const char* const SQL_UPDATE_VERSION;

extern const char* const SQL_READ_HEAD;
extern const char* const SQL_UPDATE_HEAD;
extern const char* const SQL_READ_END;
extern const char* const SQL_INSERT_CHAIN_ROW;
extern const char* const SQL_MISSION_LINK;
// A mission's review state ($1 the record, $2 the state), its excursion flag from its record.
extern const char* const SQL_UPSERT_REVIEW_STATE;
// The queue's next page: missions with the excursion flag $1 whose state awaits a step (or is
// still to be worked out, -1), oldest first after record $2; at most $3.
extern const char* const SQL_READ_REVIEW_QUEUE;
// The missions in state $1 (or still to be worked out) before record $2, newest first; at most $3.
extern const char* const SQL_READ_REVIEW_STATE;
extern const char* const SQL_UPSERT_ACCOUNT;
extern const char* const SQL_NAME_TAKEN;
extern const char* const SQL_INSERT_DOWNLOAD;
extern const char* const SQL_FIND_DOWNLOAD;
extern const char* const SQL_INSERT_FILE;
// The first record whose report has this SHA-256 ($1).
extern const char* const SQL_FIND_REPORT;
// The first record before id $10 of the same mission: serial, mission start, samples, first and
// last sample, and the log's minimum, maximum, mean and mean kinetic temperature ($1 to $9).
extern const char* const SQL_FIND_SAME_MISSION;
extern const char* const SQL_READ_FILE;

// The anchor tokens: the last sequence kept (0 for none), a token's INSERT ($1 to $11 in the
// table's order) and every token, oldest first, in the same order.
extern const char* const SQL_LAST_TOKEN;
extern const char* const SQL_INSERT_TOKEN;
extern const char* const SQL_READ_TOKENS;

// INSERT of every column, $1 to $N in the columns' order.
std::string InsertRecordSql();
// SELECT of every column for one id ($1).
std::string SelectRecordSql();
// SELECT of every column for one name ($1).
std::string SelectRecordByNameSql();
// SELECT of every column, oldest first.
std::string WalkRecordsSql();

// The chain rows a query takes, oldest first: only the conditions it uses, numbered in order and
// bound in the same order (kind, record, since, until, after position, limit). A field's value
// is matched by the caller, so a query with one gives no LIMIT.
std::string ReadChainRowsSql(const ChainQuery& query);
// The accounts' columns, for one name ($1) or every account by name.
std::string ReadAccountsSql(bool oneName);

// The listing's SELECT for a filter: only the conditions it uses, numbered in order. The
// parameters are bound in the same order: serial, since, until, before id, limit (those used).
std::string ListRecordsSql(const RecordFilter& filter);
