// The chain's positions read for an anchor, and the tokens kept beside them.
#include "vandesk/archive/archive_anchors.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/base/hex_text.h"

namespace {

// Turns chain rows into the points an anchor works with, and keeps and reads the time-stamp tokens
// over them. Rows arrive through ReadChainRows, whose visitors copy them out through a context
// pointer; PointOf then names each row and picks out an anchor row's fields. A token goes the
// other way: KeepAnchorToken makes it hexadecimal text and stores it together with its chain row,
// and ReadAnchorTokens turns it back into bytes. ReadAnchorStanding joins the two sides by
// comparing a record's chain position with the positions the tokens cover.
ChainPoint PointOf(const ChainRow& row) {
  ChainPoint point;
  point.position = row.position;
  point.time = row.at;
  point.digest = row.digest;
  point.isRecord = row.kind == CHAIN_MISSION;
  point.label = point.isRecord ? "record " + std::to_string(row.recordId)
                               : "position " + std::to_string(row.position) + " (" +
                                     ChainKindName(row.kind) + " row)";
  if (row.kind == CHAIN_ANCHOR) {
    point.anchoredPosition = std::atoll(ChainFieldValue(row, "position").c_str());
    point.tokenSha256 = ChainFieldValue(row, "token_sha256");
  }
  return point;
}

int16_t CollectPoint(const ChainRow& row, void* context) {
  static_cast<std::vector<ChainPoint>*>(context)->push_back(PointOf(row));
  return 0;
}

// Copies the row out, since the caller needs it after the visit has ended.
int16_t KeepRow(const ChainRow& row, void* context) {
  *static_cast<ChainRow*>(context) = row;
  return 1;
}

// The row at `position`; ARCHIVE_NOT_FOUND when the chain has none.
ArchiveResult ReadRowAt(Archive& archive, int64_t position, ChainRow& row,
                        ArchiveMessage& message) {
  ChainQuery query;
  // Asks for the first row after position - 1, which is the wanted row when it exists. For
  // position 7 the query starts after 6; if 7 is gone, row 8 may come instead, or nothing, which
  // leaves the cleared row. The comparison of positions below catches both.
  query.afterPosition = position - 1;
  query.limit = 1;
  row = ChainRow{};
  const ArchiveResult result = ReadChainRows(archive, query, KeepRow, &row, message);
  if (result != ARCHIVE_OK) return result;
  if (row.position != position) {
    return ArchiveFault(message, ARCHIVE_NOT_FOUND, "the chain has no position %lld",
                        static_cast<long long>(position));
  }
  return ARCHIVE_OK;
}

// The store keeps a token's bytes as hexadecimal text, which both engines hold alike.
std::string HexOf(const std::string& bytes) {
  // One character more than the digits need, for the terminator; pop_back takes it off again, so
  // three bytes give a text of exactly six characters.
  std::string text(bytes.size() * 2 + 1, '\0');
  WriteHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data());
  text.pop_back();
  return text;
}

// Takes lower-case digits only: 'A' to 'F' give -1, and BytesOf then refuses the whole text.
int DigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

// The bytes of hexadecimal text; what is no such text gives no bytes (a token that cannot check).
std::string BytesOf(const std::string& text) {
  std::string bytes;
  if (text.size() % 2 != 0) return bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = DigitValue(text[i]);
    const int low = DigitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::string();
    // The first digit of a pair is the high half: "4a" gives 4 * 16 + 10 = 74, the byte 0x4A.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

std::string PositionText(const ChainPoint& point) {
  if (!point.isRecord) return point.label;
  return "position " + std::to_string(point.position) + " (" + point.label + ")";
}

ArchiveResult ReadChainHead(Archive& archive, ChainPoint& head, ArchiveMessage& message) {
  head = ChainPoint{};
  ChainEnd end{};
  ArchiveResult result = ReadChainEnd(archive, end, message);
  // An empty archive is no fault: the result is ARCHIVE_OK and the head stays at position 0.
  if (result != ARCHIVE_OK || end.position == 0) return result;
  ChainRow row;
  result = ReadRowAt(archive, end.position, row, message);
  // A missing row means something else here than in ReadRowAt: the chain itself names this
  // position as its end, so its absence is damage and not a mere miss.
  if (result == ARCHIVE_NOT_FOUND) {
    return ArchiveFault(message, ARCHIVE_DAMAGED,
                        "the chain's end names position %lld, which is not in the archive",
                        static_cast<long long>(end.position));
  }
  if (result != ARCHIVE_OK) return result;
  head = PointOf(row);
  head.digest = end.digest;  // the end as the chain keeps it
  return ARCHIVE_OK;
}

ArchiveResult ReadChainPoints(Archive& archive, std::vector<ChainPoint>& points,
                              ArchiveMessage& message, int64_t after) {
  points.clear();
  ChainQuery query;
  query.afterPosition = after;
  return ReadChainRows(archive, query, CollectPoint, &points, message);
}

// Works on copies read from the archive and writes nothing back. The given digest replaces the one
// stored in the row, so the result depends on the row's present content and on the caller's
// `previousDigest`, not on the link the row now holds. `digest` stays empty on a fault.
ArchiveResult RowDigestAfter(Archive& archive, int64_t position, const std::string& previousDigest,
                             std::string& digest, ArchiveMessage& message) {
  digest.clear();
  ChainRow row;
  ArchiveResult result = ReadRowAt(archive, position, row, message);
  if (result != ARCHIVE_OK) return result;
  char text[DIGEST_TEXT_SIZE] = {};
  bool worked = false;
  if (row.kind == CHAIN_MISSION) {
    // A record's digest is its own, over the missions table's columns.
    MissionRecord record{};
    result = ShowRecord(archive, row.recordId, record, message);
    if (result != ARCHIVE_OK) return result;
    // Must come after ShowRecord, which fills the record and would overwrite it.
    std::snprintf(record.previousDigest, sizeof record.previousDigest, "%s",
                  previousDigest.c_str());
    worked = RecordDigest(record, text);
  } else {
    std::snprintf(row.previousDigest, sizeof row.previousDigest, "%s", previousDigest.c_str());
    worked = ChainRowDigest(row, text);
  }
  if (!worked) return ArchiveFault(message, ARCHIVE_IO, "a row's digest could not be worked out");
  digest = text;
  return ARCHIVE_OK;
}

ArchiveResult ReadRecordsAfter(Archive& archive, int64_t position, int64_t& count,
                               int64_t& oldestTime, ArchiveMessage& message) {
  struct Counting {
    int64_t& count;
    int64_t& oldestTime;
  } counting{count, oldestTime};
  count = 0;
  oldestTime = 0;
  ChainQuery query;
  query.kind = CHAIN_MISSION;
  query.afterPosition = position;
  return ReadChainRows(
      archive, query,
      [](const ChainRow& row, void* context) -> int16_t {
        auto& own = *static_cast<Counting*>(context);
        // Rows come oldest first, so the first one visited carries the oldest time. The count goes
        // up in the same step, and later rows leave the time alone.
        if (own.count++ == 0) own.oldestTime = row.at;
        return 0;
      },
      &counting, message);
}

ArchiveResult KeepAnchorToken(Archive& archive, AnchorToken& token, ArchiveMessage& message) {
  // The store gets a copy, so the caller's token keeps its raw bytes while the copy holds
  // hexadecimal text.
  AnchorToken stored = token;
  stored.der = HexOf(token.der);
  stored.sequence = 0;
  char sha256[DIGEST_TEXT_SIZE] = {};
  // Taken over the raw bytes, not the stored hexadecimal text, so the digest in the anchor row is
  // that of the token itself.
  if (!Sha256Text(token.der, sha256)) {
    return ArchiveFault(message, ARCHIVE_IO, "the token's SHA-256 could not be worked out");
  }
  ChainRow row = AnchorRow(ArchiveActor(archive), token.position, token.digest, token.tokenTime,
                           token.authority, sha256);
  ChainExtras extras;
  // The extras only point at `row` and `stored`, which must therefore live until appendRows
  // returns.
  extras.rows = &row;
  extras.rowCount = 1;
  extras.token = &stored;
  const ArchiveResult result =
      archive.state->backend->appendRows(archive.state->store, extras, message);
  // The sequence number comes back through the copy, so it has to be carried over to the caller's
  // token.
  token.sequence = stored.sequence;
  return result;
}

ArchiveResult ReadAnchorTokens(Archive& archive, std::vector<AnchorToken>& tokens,
                               ArchiveMessage& message) {
  const ArchiveResult result =
      archive.state->backend->readTokens(archive.state->store, tokens, message);
  // Undoes HexOf. A token whose text is not valid hexadecimal stays in the list with empty bytes,
  // and its other fields are kept.
  for (AnchorToken& token : tokens)
    token.der = BytesOf(token.der);
  return result;
}

ArchiveResult ReadAnchorStanding(Archive& archive, int64_t recordId, AnchorStanding& standing,
                                 ArchiveMessage& message) {
  standing = AnchorStanding{};
  int64_t position = 0;
  char previous[DIGEST_TEXT_SIZE] = {};
  ArchiveResult result = ReadMissionLink(archive, recordId, position, previous, message);
  if (result == ARCHIVE_NOT_FOUND) return ARCHIVE_OK;  // not in the chain: under no token
  std::vector<AnchorToken> tokens;
  if (result == ARCHIVE_OK) result = ReadAnchorTokens(archive, tokens, message);
  if (result != ARCHIVE_OK) return result;
  for (const AnchorToken& token : tokens) {
    // A token covers the chain up to its position, so one that lies before the record says nothing
    // about it.
    if (token.position < position) continue;
    // The earliest signing time wins, whatever the order of positions. For a record at position 5
    // and tokens at 3 (time 100), 8 (time 300) and 12 (time 200), the first is skipped, the second
    // taken and then replaced by the third, so `since` is 200. With equal times the one met first
    // stays.
    if (!standing.anchored || token.tokenTime < standing.since) {
      standing = AnchorStanding{true, token.tokenTime, token.sequence};
    }
  }
  return ARCHIVE_OK;
}

std::string AnchorStandingText(const AnchorStanding& standing) {
  if (!standing.anchored) return "not yet (under no time-stamp token)";
  const auto value = static_cast<time_t>(standing.since);
  std::tm fields{};
  // Converted as UTC, so the text is the same whatever time zone the machine is set to.
  gmtime_r(&value, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &fields);
  return std::string("since ") + text + " (token " + std::to_string(standing.sequence) + ")";
}
