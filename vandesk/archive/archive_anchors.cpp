// The chain's positions read for an anchor, and the tokens kept beside them.
#include "vandesk/archive/archive_anchors.h"

#include <cstdio>
#include <ctime>

#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/base/hex_text.h"

namespace {

ChainPoint PointOf(const MissionRecord& record) {
  ChainPoint point;
  point.position = record.id;
  point.time = record.downloadedAt;
  point.digest = record.recordDigest;
  point.label = "record " + std::to_string(record.id);
  point.recordId = record.id;
  return point;
}

int16_t CollectPoint(const MissionRecord& record, void* context) {
  static_cast<std::vector<ChainPoint>*>(context)->push_back(PointOf(record));
  return 0;
}

// The store keeps a token's bytes as hexadecimal text, which both engines hold alike.
std::string HexOf(const std::string& bytes) {
  std::string text(bytes.size() * 2 + 1, '\0');
  WriteHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data());
  text.pop_back();
  return text;
}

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
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

ArchiveResult ReadChainHead(Archive& archive, ChainPoint& head, ArchiveMessage& message) {
  head = ChainPoint{};
  ChainHead end{};
  ArchiveResult result = archive.state->backend->head(archive.state->store, end, message);
  if (result != ARCHIVE_OK || end.lastId == 0) return result;
  MissionRecord record{};
  result = archive.state->backend->get(archive.state->store, end.lastId, record, message);
  if (result == ARCHIVE_NOT_FOUND) {
    return ArchiveFault(message, ARCHIVE_DAMAGED,
                        "the chain's end names record %lld, which is not in the archive",
                        static_cast<long long>(end.lastId));
  }
  if (result != ARCHIVE_OK) return result;
  head = PointOf(record);
  head.digest = end.lastDigest;  // the end as the chain keeps it
  return ARCHIVE_OK;
}

ArchiveResult ReadChainPoints(Archive& archive, std::vector<ChainPoint>& points,
                              ArchiveMessage& message) {
  points.clear();
  return archive.state->backend->walk(archive.state->store, CollectPoint, &points, message);
}

ArchiveResult RowDigestAfter(Archive& archive, int64_t position, const std::string& previousDigest,
                             std::string& digest, ArchiveMessage& message) {
  digest.clear();
  MissionRecord record{};
  const ArchiveResult result =
      archive.state->backend->get(archive.state->store, position, record, message);
  if (result != ARCHIVE_OK) return result;
  std::snprintf(record.previousDigest, sizeof record.previousDigest, "%s", previousDigest.c_str());
  char text[DIGEST_TEXT_SIZE] = {};
  if (!RecordDigest(record, text)) {
    return ArchiveFault(message, ARCHIVE_IO, "a row's digest could not be worked out");
  }
  digest = text;
  return ARCHIVE_OK;
}

ArchiveResult ReadRecordsAfter(Archive& archive, int64_t position, int64_t& count,
                               int64_t& oldestTime, ArchiveMessage& message) {
  count = 0;
  oldestTime = 0;
  std::vector<ChainPoint> points;
  const ArchiveResult result = ReadChainPoints(archive, points, message);
  for (const ChainPoint& point : points) {
    if (point.position <= position || point.recordId == 0) continue;
    if (count++ == 0) oldestTime = point.time;
  }
  return result;
}

ArchiveResult KeepAnchorToken(Archive& archive, AnchorToken& token, ArchiveMessage& message) {
  AnchorToken stored = token;
  stored.der = HexOf(token.der);
  const ArchiveResult result = archive.state->backend->keepToken(archive.state->store, stored, message);
  token.sequence = stored.sequence;
  return result;
}

ArchiveResult ReadAnchorTokens(Archive& archive, std::vector<AnchorToken>& tokens,
                               ArchiveMessage& message) {
  const ArchiveResult result =
      archive.state->backend->readTokens(archive.state->store, tokens, message);
  for (AnchorToken& token : tokens)
    token.der = BytesOf(token.der);
  return result;
}

ArchiveResult ReadAnchorStanding(Archive& archive, int64_t recordId, AnchorStanding& standing,
                                 ArchiveMessage& message) {
  standing = AnchorStanding{};
  std::vector<AnchorToken> tokens;
  const ArchiveResult result = ReadAnchorTokens(archive, tokens, message);
  if (result != ARCHIVE_OK) return result;
  const int64_t position = recordId;
  for (const AnchorToken& token : tokens) {
    if (token.position < position) continue;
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
  gmtime_r(&value, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &fields);
  return std::string("since ") + text + " (token " + std::to_string(standing.sequence) + ")";
}
