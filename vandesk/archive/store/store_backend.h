// The interface between the archive and the database that keeps its records: a table of
// operations that a backend fills in. Records go in and come out as plain records; every
// operation gives an ArchiveResult and, on a fault, one line in the message. The SQL behind it
// (store_sql.h) is what both SQLite and PostgreSQL speak, so another engine is another table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/anchor_token.h"

#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/archive_result.h"
#include "vandesk/archive/archive_terms.h"
#include "vandesk/archive/mission_record.h"

// One open database of one backend; each backend defines its own.
struct StoreHandle;

struct StoreOptions {
  bool create;            // make the database when there is none
  int32_t busyTimeoutMs;  // how long to wait for another program's lock
  bool readOnly;          // open for reading only; the schema must be current
};

// The end of the chain: the last mission record's id, and the last position with its digest
// (of whatever kind its row is); 0 and empty for an empty archive.
struct ChainHead {
  int64_t lastId;
  char lastDigest[DIGEST_TEXT_SIZE];
  int64_t lastPosition;
};

// What an append puts into the chain after its mission records, in the same transaction: rows
// of other kinds (their times the archive's clock, or kept as they are for a migration) and
// accounts' state. A row whose recordId is CHAIN_LAST_RECORD concerns the mission record
// appended just before it.
inline constexpr int64_t CHAIN_LAST_RECORD = CHAIN_THIS_RECORD;
struct ChainExtras {
  ChainRow* rows = nullptr;
  int32_t rowCount = 0;
  bool keepTimes = false;
  const StoredAccount* accounts = nullptr;
  int32_t accountCount = 0;
  // An anchor token kept with its row (its DER as hexadecimal), under the next sequence number,
  // which is set in it.
  AnchorToken* token = nullptr;
};

struct StoreBackend {
  const char* name;
  ArchiveResult (*open)(const char* location, const StoreOptions& options, StoreHandle** store,
                        ArchiveMessage& message);
  void (*close)(StoreHandle* store);
  // Appends the records in one transaction, each given the next id, chained to the one before
  // it and digested; on any fault none is recorded.
  ArchiveResult (*append)(StoreHandle* store, MissionRecord* records, int32_t count,
                          ArchiveMessage& message);
  // Whether a record holds this download name already.
  ArchiveResult (*nameTaken)(StoreHandle* store, const char* name, bool& taken,
                             ArchiveMessage& message);
  ArchiveResult (*list)(StoreHandle* store, const RecordFilter& filter, RecordVisitor visit,
                        void* context, ArchiveMessage& message);
  // ARCHIVE_NOT_FOUND when no record has the id.
  ArchiveResult (*get)(StoreHandle* store, int64_t id, MissionRecord& record,
                       ArchiveMessage& message);
  // Every record, oldest first.
  ArchiveResult (*walk)(StoreHandle* store, RecordVisitor visit, void* context,
                        ArchiveMessage& message);
  ArchiveResult (*head)(StoreHandle* store, ChainHead& head, ArchiveMessage& message);
  // Whether the files are kept in the database beside the records (a server archive) rather
  // than in the archive's folder.
  bool keepsFiles;
  // Appends one download's record as `append` does, and in the same transaction its key (when
  // not empty) and, where the backend keeps them, its files under the names and digests the
  // record holds. ARCHIVE_NAME_TAKEN when a record or a file holds a name already.
  // `extras` follow the record in the chain, in the same transaction.
  ArchiveResult (*appendDownload)(StoreHandle* store, MissionRecord& record,
                                  const DownloadFile* files, int32_t count, const char* key,
                                  const ChainExtras& extras, ArchiveMessage& message);
  // The id of the record of the download `key`; 0 when no record has it.
  ArchiveResult (*findDownload)(StoreHandle* store, const char* key, int64_t& id,
                                ArchiveMessage& message);
  // The id the first row of a query of one id gives (SQL of store_sql.h, its parameters as
  // texts in the order they are numbered); 0 when it gives no row.
  ArchiveResult (*firstId)(StoreHandle* store, const char* sql,
                           const std::vector<std::string>& params, int64_t& id,
                           ArchiveMessage& message);
  // A file the backend keeps: its bytes and the SHA-256 stored with them; ARCHIVE_NOT_FOUND
  // when it keeps none of that name. Only where keepsFiles is set.
  ArchiveResult (*readFile)(StoreHandle* store, const char* name, std::string& bytes,
                            char (&sha256)[DIGEST_TEXT_SIZE], ArchiveMessage& message);
  // Appends rows of other kinds than missions and writes accounts' state, in one transaction.
  ArchiveResult (*appendRows)(StoreHandle* store, const ChainExtras& extras,
                              ArchiveMessage& message);
  ArchiveResult (*readRows)(StoreHandle* store, const ChainQuery& query, ChainRowVisitor visit,
                            void* context, ArchiveMessage& message);
  ArchiveResult (*readEnd)(StoreHandle* store, ChainEnd& end, ArchiveMessage& message);
  // A mission's position and the digest of the position before it (a record's own digest as
  // the missions table holds it; empty when that row is not there); ARCHIVE_NOT_FOUND when the
  // chain holds no row of the record.
  ArchiveResult (*missionLink)(StoreHandle* store, int64_t id, int64_t& position,
                               char (&previousDigest)[DIGEST_TEXT_SIZE], ArchiveMessage& message);
  // The rows of a query of whole numbers (SQL of store_sql.h, its parameters as texts in the
  // order they are numbered), the first `columns` of each row in order.
  ArchiveResult (*readNumbers)(StoreHandle* store, const char* sql,
                               const std::vector<std::string>& params, int32_t columns,
                               std::vector<std::vector<int64_t>>& rows, ArchiveMessage& message);
  // The account `name`, or every account when it is null (by name).
  ArchiveResult (*readAccounts)(StoreHandle* store, const char* name,
                                std::vector<StoredAccount>& accounts, ArchiveMessage& message);
  // Keeps a token under the next sequence number (set in `token`), in one transaction; a token
  // that has its number already (one moved from another archive) keeps it.
  ArchiveResult (*keepToken)(StoreHandle* store, AnchorToken& token, ArchiveMessage& message);
  // Every kept token, by sequence.
  ArchiveResult (*readTokens)(StoreHandle* store, std::vector<AnchorToken>& tokens,
                              ArchiveMessage& message);
};
