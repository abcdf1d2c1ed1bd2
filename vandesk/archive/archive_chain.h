// The archive's one chain: every row that records something (a mission record, a verdict, a
// reference, a signature, an account's state, an audit row) takes the next position in one
// sequence, and its digest covers its canonical text and the digest of the position before it,
// so a row changed, removed, moved to another record or put in another order no longer matches.
// A mission record keeps its own digest, which covers the position before it; every other kind
// is a row of fields whose canonical text chain_text.h writes. This is the face through which
// rows are appended and read back; the store gives each its position and its time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/archive.h"

enum ChainKind : int16_t {
  CHAIN_MISSION = 0,  // a mission record (the missions table); no fields of its own here
  CHAIN_VERDICT = 1,
  CHAIN_REFERENCE = 2,
  CHAIN_SIGNATURE = 3,
  CHAIN_ACCOUNT = 4,  // an account's state after it was added or changed
  CHAIN_AUDIT = 5,    // one event of the audit trail
  CHAIN_ANCHOR = 6,   // a trusted time-stamp over an earlier head
};
inline constexpr int CHAIN_KINDS = 7;

// "mission", "verdict", "reference", "signature", "account", "audit", "anchor".
const char* ChainKindName(ChainKind kind);
bool ParseChainKind(const std::string& text, ChainKind& kind);

// One field of a row: a name of [a-z_] and any text (line breaks included).
struct ChainField {
  std::string name;
  std::string value;
};

struct ChainRow {
  int64_t position = 0;  // from 1; given by the store
  ChainKind kind = CHAIN_AUDIT;
  int64_t recordId = 0;  // the mission record it concerns; 0 for none
  // When it was recorded, by the archive's own clock (a server archive's server, a folder
  // archive's PC): seconds since 1970 UTC, and that clock's zone, seconds east of UTC. Given by
  // the store.
  int64_t at = 0;
  int32_t zoneOffset = 0;
  int64_t deskAt = 0;              // the desk's own clock at that moment (equal on a folder)
  std::vector<ChainField> fields;  // in the order its kind writes them
  char previousDigest[DIGEST_TEXT_SIZE] = {};
  char digest[DIGEST_TEXT_SIZE] = {};
};

// The value of the row's field `name`; empty when it has none.
std::string ChainFieldValue(const ChainRow& row, const char* name);

// Which rows a reading gives, oldest first.
struct ChainQuery {
  int16_t kind = -1;     // a ChainKind; -1 for every kind
  int64_t recordId = 0;  // only those concerning this record; 0 for any
  bool hasSince = false;
  int64_t since = 0;  // recorded at or after (seconds since 1970 UTC)
  bool hasUntil = false;
  int64_t until = 0;          // recorded before
  int64_t afterPosition = 0;  // a page: only positions after it
  int32_t limit = 0;          // at most this many; 0 for all
  std::string field;          // with `fieldValue`: only rows whose field `field` holds it
  std::string fieldValue;
};

// Called for each row in turn; non-zero stops the walk (the reading still gives ARCHIVE_OK).
using ChainRowVisitor = int16_t (*)(const ChainRow& row, void* context);

// The chain's head: the last position, its digest and time; 0 and empty for an empty chain.
struct ChainEnd {
  int64_t position;
  char digest[DIGEST_TEXT_SIZE];
  int64_t at;
};

// A row's recordId for "the record archived with it" (ArchiveDownloadWithRows).
inline constexpr int64_t CHAIN_THIS_RECORD = -1;

// ArchiveDownloadOnce (`key` may be empty) with rows that follow the record and its trail row
// in the chain, in the record's own transaction: its verdict, its references. A row whose
// recordId is CHAIN_THIS_RECORD concerns the record; on any fault none of it is recorded, and a
// record found again by its key is given back without the rows being added twice.
ArchiveResult ArchiveDownloadWithRows(Archive& archive, const char* key, const char* name,
                                      const DownloadFile* files, int32_t count,
                                      MissionRecord& record, const std::vector<ChainRow>& rows,
                                      ArchiveMessage& message);

// Appends rows that are not mission records, in one transaction, each at the next position
// with the archive's time; on any fault none is recorded. `rows` come back with their positions,
// times and digests.
ArchiveResult AppendChainRows(Archive& archive, ChainRow* rows, int32_t count,
                              ArchiveMessage& message);

// The rows the query takes, oldest first. Mission records come as rows without fields.
ArchiveResult ReadChainRows(Archive& archive, const ChainQuery& query, ChainRowVisitor visit,
                            void* context, ArchiveMessage& message);

ArchiveResult ReadChainEnd(Archive& archive, ChainEnd& end, ArchiveMessage& message);

// Where a mission record sits: its position and the digest of the position before it, which
// its own digest covers. ARCHIVE_NOT_FOUND when the chain holds no such record.
ArchiveResult ReadMissionLink(Archive& archive, int64_t recordId, int64_t& position,
                              char (&previousDigest)[DIGEST_TEXT_SIZE], ArchiveMessage& message);

// Who acts on the archive (an account's name, or the operating system's user where the archive
// has no accounts): recorded on the audit row every archived download carries.
void SetArchiveActor(Archive& archive, const std::string& actor);
std::string ArchiveActor(const Archive& archive);
