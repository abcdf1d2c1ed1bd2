// The archive's schema and statements.
#include "vandesk/archive/store/store_sql.h"

#include "vandesk/archive/record_columns.h"

namespace {

// Version 1: the records, the end of their chain, and the indexes a listing walks: by logger,
// by download time and by excursion, each newest first through the id.
constexpr const char* SCHEMA_1[] = {
    "CREATE TABLE missions ("
    " id BIGINT PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE,"
    " serial TEXT NOT NULL,"
    " mission_start TEXT NOT NULL,"
    " first_sample TEXT NOT NULL,"
    " last_sample TEXT NOT NULL,"
    " downloaded_at BIGINT NOT NULL,"
    " zone_offset INTEGER NOT NULL,"
    " logger_clock TEXT NOT NULL,"
    " clock_offset BIGINT NOT NULL,"
    " samples INTEGER NOT NULL,"
    " unit TEXT NOT NULL,"
    " low_threshold DOUBLE PRECISION NOT NULL,"
    " high_threshold DOUBLE PRECISION NOT NULL,"
    " minimum DOUBLE PRECISION NOT NULL,"
    " maximum DOUBLE PRECISION NOT NULL,"
    " mean DOUBLE PRECISION NOT NULL,"
    " mean_kinetic DOUBLE PRECISION NOT NULL,"
    " minutes_below BIGINT NOT NULL,"
    " minutes_above BIGINT NOT NULL,"
    " low_alarms INTEGER NOT NULL,"
    " high_alarms INTEGER NOT NULL,"
    " excursion SMALLINT NOT NULL,"
    " imported SMALLINT NOT NULL,"
    " report_name TEXT NOT NULL,"
    " report_sha256 TEXT NOT NULL,"
    " pdf_name TEXT NOT NULL,"
    " pdf_sha256 TEXT NOT NULL,"
    " json_name TEXT NOT NULL,"
    " json_sha256 TEXT NOT NULL,"
    " previous_digest TEXT NOT NULL,"
    " record_digest TEXT NOT NULL)",
    "CREATE INDEX missions_by_serial ON missions (serial, id)",
    "CREATE INDEX missions_by_download ON missions (downloaded_at, id)",
    "CREATE INDEX missions_by_excursion ON missions (excursion, id)",
    "CREATE TABLE chain_head ("
    " id INTEGER PRIMARY KEY CHECK (id = 1),"
    " last_id BIGINT NOT NULL,"
    " last_digest TEXT NOT NULL)",
    "INSERT INTO chain_head (id, last_id, last_digest) VALUES (1, 0, '')",
    nullptr,
};

// Version 2: the key of each download, so that one archived again after its answer was lost
// is found; and the files of a server archive, kept beside their records (a folder archive
// keeps them in its folder, and this table stays empty).
constexpr const char* SCHEMA_2[] = {
    "CREATE TABLE downloads ("
    " download_key TEXT PRIMARY KEY,"
    " mission_id BIGINT NOT NULL UNIQUE)",
    "CREATE TABLE archive_files ("
    " name TEXT PRIMARY KEY,"
    " sha256 TEXT NOT NULL,"
    " content BYTEA NOT NULL)",
    nullptr,
};

std::string ColumnList() {
  std::string list;
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    if (i > 0) list += ", ";
    list += RECORD_COLUMNS[i].name;
  }
  return list;
}

// Appends "$N", the next parameter.
void Parameter(std::string& sql, int& next) {
  sql += '$';
  sql += std::to_string(next++);
}

}  // namespace

const SchemaStep SCHEMA_STEPS[] = {{1, SCHEMA_1}, {2, SCHEMA_2}};
const int32_t SCHEMA_STEP_COUNT =
    static_cast<int32_t>(sizeof SCHEMA_STEPS / sizeof SCHEMA_STEPS[0]);

int32_t CurrentSchemaVersion() {
  return SCHEMA_STEPS[SCHEMA_STEP_COUNT - 1].version;
}

bool RunSchemaSteps(const SchemaStep* steps, int32_t count, int32_t from, SchemaStatementRunner run,
                    void* context) {
  for (int32_t i = 0; i < count; ++i) {
    if (steps[i].version <= from) continue;
    for (const char* const* sql = steps[i].statements; *sql != nullptr; ++sql) {
      if (!run(*sql, context)) return false;
    }
  }
  return true;
}

ArchiveResult SchemaTooNew(ArchiveMessage& message, int32_t found, int32_t known) {
  return ArchiveFault(message, ARCHIVE_TOO_NEW,
                      "the archive was made by a later vandesk (schema %ld; this one knows up to "
                      "%ld)",
                      static_cast<long>(found), static_cast<long>(known));
}

const char* const SQL_CREATE_VERSION_TABLE =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
const char* const SQL_READ_VERSION = "SELECT version FROM schema_version";
const char* const SQL_INSERT_VERSION = "INSERT INTO schema_version (version) VALUES ($1)";
const char* const SQL_UPDATE_VERSION = "UPDATE schema_version SET version = $1";

const char* const SQL_READ_HEAD = "SELECT last_id, last_digest FROM chain_head WHERE id = 1";
const char* const SQL_UPDATE_HEAD =
    "UPDATE chain_head SET last_id = $1, last_digest = $2 WHERE id = 1";
const char* const SQL_NAME_TAKEN = "SELECT 1 FROM missions WHERE name = $1";
const char* const SQL_INSERT_DOWNLOAD =
    "INSERT INTO downloads (download_key, mission_id) VALUES ($1, $2)";
const char* const SQL_FIND_DOWNLOAD = "SELECT mission_id FROM downloads WHERE download_key = $1";
const char* const SQL_INSERT_FILE =
    "INSERT INTO archive_files (name, sha256, content) VALUES ($1, $2, $3)";
const char* const SQL_READ_FILE = "SELECT sha256, content FROM archive_files WHERE name = $1";

std::string InsertRecordSql() {
  std::string sql = "INSERT INTO missions (" + ColumnList() + ") VALUES (";
  int next = 1;
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    if (i > 0) sql += ", ";
    Parameter(sql, next);
  }
  return sql + ")";
}

std::string SelectRecordSql() {
  return "SELECT " + ColumnList() + " FROM missions WHERE id = $1";
}

std::string SelectRecordByNameSql() {
  return "SELECT " + ColumnList() + " FROM missions WHERE name = $1";
}

std::string WalkRecordsSql() {
  return "SELECT " + ColumnList() + " FROM missions ORDER BY id";
}

std::string ListRecordsSql(const RecordFilter& filter) {
  std::string sql = "SELECT " + ColumnList() + " FROM missions";
  int next = 1;
  const char* joiner = " WHERE ";
  const auto condition = [&](const char* text, bool bound) {
    sql += joiner;
    sql += text;
    if (bound) Parameter(sql, next);
    joiner = " AND ";
  };
  if (filter.serial[0] != '\0') condition("serial = ", true);
  if (filter.hasSince != 0) condition("downloaded_at >= ", true);
  if (filter.hasUntil != 0) condition("downloaded_at < ", true);
  if (filter.excursionsOnly != 0) condition("excursion = 1", false);
  if (filter.beforeId > 0) condition("id < ", true);
  sql += " ORDER BY id DESC";
  if (filter.limit > 0) {
    sql += " LIMIT ";
    Parameter(sql, next);
  }
  return sql;
}
