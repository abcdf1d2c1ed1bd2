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

// Version 3: one chain for every row that records something. Each row's position, kind, the
// record it concerns, its time (the archive's clock, its zone, the desk's clock beside it), its
// fields as their canonical lines, and its link and digest. Today's records take positions 1..N
// with their digests as they are, since each already covers the one before it. Beside the
// chain, the accounts' present state and password hashes.
constexpr const char* SCHEMA_3[] = {
    "CREATE TABLE chain_rows ("
    " position BIGINT PRIMARY KEY,"
    " kind TEXT NOT NULL,"
    " record_id BIGINT NOT NULL,"
    " at BIGINT NOT NULL,"
    " zone_offset INTEGER NOT NULL,"
    " desk_at BIGINT NOT NULL,"
    " fields TEXT NOT NULL,"
    " previous_digest TEXT NOT NULL,"
    " row_digest TEXT NOT NULL)",
    "CREATE INDEX chain_rows_by_record ON chain_rows (record_id, position)",
    "CREATE INDEX chain_rows_by_kind ON chain_rows (kind, position)",
    "CREATE INDEX chain_rows_by_time ON chain_rows (at, position)",
    "INSERT INTO chain_rows (position, kind, record_id, at, zone_offset, desk_at, fields,"
    " previous_digest, row_digest) SELECT id, 'mission', id, downloaded_at, zone_offset,"
    " downloaded_at, '', previous_digest, record_digest FROM missions",
    "ALTER TABLE chain_head ADD COLUMN last_position BIGINT NOT NULL DEFAULT 0",
    "UPDATE chain_head SET last_position = last_id",
    "CREATE TABLE accounts ("
    " name TEXT PRIMARY KEY,"
    " full_name TEXT NOT NULL,"
    " roles INTEGER NOT NULL,"
    " enabled SMALLINT NOT NULL,"
    " must_change SMALLINT NOT NULL,"
    " failed_in_a_row INTEGER NOT NULL,"
    " locked_until BIGINT NOT NULL,"
    " password_hash TEXT NOT NULL)",
    nullptr,
};

// Version 4: the tokens of trusted time-stamps over the chain's head, in the order kept: the
// position and digest each covers, the cadence it was taken at, the chain's digests since the
// token before it (to name the first row changed after an anchor), and the token as hexadecimal.
constexpr const char* SCHEMA_4[] = {
    "CREATE TABLE anchor_tokens ("
    " sequence BIGINT PRIMARY KEY,"
    " position BIGINT NOT NULL,"
    " head_time BIGINT NOT NULL,"
    " digest TEXT NOT NULL,"
    " token_time BIGINT NOT NULL,"
    " serial TEXT NOT NULL,"
    " authority TEXT NOT NULL,"
    " every_records BIGINT NOT NULL,"
    " after_minutes BIGINT NOT NULL,"
    " span TEXT NOT NULL,"
    " token TEXT NOT NULL)",
    nullptr,
};

// Version 5: each mission's review state (its ReviewState number) beside its excursion flag,
// kept with every row that changes it, so that the queue is one indexed read. Every mission
// starts awaiting review; one that has review rows already is marked -1, worked out from the
// chain when it is read and written again at its next review row.
constexpr const char* SCHEMA_5[] = {
    "CREATE TABLE review_states ("
    " record_id BIGINT PRIMARY KEY,"
    " state INTEGER NOT NULL,"
    " excursion SMALLINT NOT NULL)",
    "CREATE INDEX review_states_queue ON review_states (excursion, record_id) WHERE state <= 2",
    "CREATE INDEX review_states_by_state ON review_states (state, record_id)",
    "INSERT INTO review_states (record_id, state, excursion) SELECT id, 0, excursion FROM missions",
    "UPDATE review_states SET state = -1 WHERE record_id IN (SELECT record_id FROM chain_rows "
    "WHERE kind"
    " IN ('verdict', 'reference', 'signature'))",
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

const SchemaStep SCHEMA_STEPS[] = {
    {1, SCHEMA_1}, {2, SCHEMA_2}, {3, SCHEMA_3}, {4, SCHEMA_4}, {5, SCHEMA_5}};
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

const char* const SQL_READ_HEAD =
    "SELECT last_id, last_digest, last_position FROM chain_head WHERE id = 1";
const char* const SQL_UPDATE_HEAD =
    "UPDATE chain_head SET last_id = $1, last_digest = $2, last_position = $3 WHERE id = 1";
const char* const SQL_READ_END =
    "SELECT h.last_position, h.last_digest, COALESCE(r.at, 0) FROM chain_head h"
    " LEFT JOIN chain_rows r ON r.position = h.last_position WHERE h.id = 1";
const char* const SQL_INSERT_CHAIN_ROW =
    "INSERT INTO chain_rows (position, kind, record_id, at, zone_offset, desk_at, fields,"
    " previous_digest, row_digest) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)";
const char* const SQL_UPSERT_REVIEW_STATE =
    "INSERT INTO review_states (record_id, state, excursion) VALUES ($1, $2,"
    " (SELECT excursion FROM missions WHERE id = $1)) ON CONFLICT (record_id) DO UPDATE SET"
    " state = excluded.state";
const char* const SQL_READ_REVIEW_QUEUE =
    "SELECT record_id, state FROM review_states WHERE state <= 2 AND excursion = $1 AND"
    " record_id > $2 ORDER BY record_id LIMIT $3";
const char* const SQL_READ_REVIEW_STATE =
    "SELECT record_id, state FROM review_states WHERE (state = $1 OR state = -1) AND record_id < $2"
    " ORDER BY record_id DESC LIMIT $3";
const char* const SQL_MISSION_LINK =
    "SELECT c.position, CASE WHEN c.position = 1 THEN '' WHEN p.kind = 'mission'"
    " THEN COALESCE(m.record_digest, '') ELSE COALESCE(p.row_digest, '') END"
    " FROM chain_rows c LEFT JOIN chain_rows p ON p.position = c.position - 1"
    " LEFT JOIN missions m ON p.kind = 'mission' AND m.id = p.record_id"
    " WHERE c.kind = 'mission' AND c.record_id = $1";
const char* const SQL_ACCOUNT_COLUMNS =
    "name, full_name, roles, enabled, must_change, failed_in_a_row, locked_until, password_hash";
const char* const SQL_UPSERT_ACCOUNT =
    "INSERT INTO accounts (name, full_name, roles, enabled, must_change, failed_in_a_row,"
    " locked_until, password_hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
    " ON CONFLICT (name) DO UPDATE SET full_name = excluded.full_name, roles = excluded.roles,"
    " enabled = excluded.enabled, must_change = excluded.must_change,"
    " failed_in_a_row = excluded.failed_in_a_row, locked_until = excluded.locked_until,"
    " password_hash = excluded.password_hash";
const char* const SQL_NAME_TAKEN = "SELECT 1 FROM missions WHERE name = $1";
const char* const SQL_INSERT_DOWNLOAD =
    "INSERT INTO downloads (download_key, mission_id) VALUES ($1, $2)";
const char* const SQL_FIND_DOWNLOAD = "SELECT mission_id FROM downloads WHERE download_key = $1";
const char* const SQL_INSERT_FILE =
    "INSERT INTO archive_files (name, sha256, content) VALUES ($1, $2, $3)";
const char* const SQL_FIND_REPORT =
    "SELECT id FROM missions WHERE report_sha256 = $1 ORDER BY id LIMIT 1";
const char* const SQL_FIND_SAME_MISSION =
    "SELECT id FROM missions WHERE serial = $1 AND mission_start = $2 AND samples = $3"
    " AND first_sample = $4 AND last_sample = $5 AND minimum = $6 AND maximum = $7"
    " AND mean = $8 AND mean_kinetic = $9 AND id < $10 ORDER BY id LIMIT 1";
const char* const SQL_READ_FILE = "SELECT sha256, content FROM archive_files WHERE name = $1";

const char* const SQL_LAST_TOKEN = "SELECT COALESCE(MAX(sequence), 0) FROM anchor_tokens";
const char* const SQL_INSERT_TOKEN =
    "INSERT INTO anchor_tokens (sequence, position, head_time, digest, token_time, serial,"
    " authority, every_records, after_minutes, span, token)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)";
const char* const SQL_READ_TOKENS =
    "SELECT sequence, position, head_time, digest, token_time, serial, authority, every_records,"
    " after_minutes, span, token FROM anchor_tokens ORDER BY sequence";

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

std::string ReadChainRowsSql(const ChainQuery& query) {
  std::string sql =
      "SELECT position, kind, record_id, at, zone_offset, desk_at, fields, previous_digest,"
      " row_digest FROM chain_rows";
  int next = 1;
  const char* joiner = " WHERE ";
  const auto condition = [&](const char* text) {
    sql += joiner;
    sql += text;
    Parameter(sql, next);
    joiner = " AND ";
  };
  if (query.kind >= 0) condition("kind = ");
  if (query.recordId > 0) condition("record_id = ");
  if (query.hasSince) condition("at >= ");
  if (query.hasUntil) condition("at < ");
  if (query.afterPosition > 0) condition("position > ");
  sql += " ORDER BY position";
  if (query.limit > 0 && query.field.empty()) {
    sql += " LIMIT ";
    Parameter(sql, next);
  }
  return sql;
}

std::string ReadAccountsSql(bool oneName) {
  return std::string("SELECT ") + SQL_ACCOUNT_COLUMNS + " FROM accounts" +
         (oneName ? " WHERE name = $1" : " ORDER BY name");
}
