// The chain's positions read for an anchor, and the tokens kept beside them.
#include "vandesk/archive/archive_anchors.h"

#include "vandesk/archive/store/archive_state.h"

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

ArchiveResult KeepAnchorToken(Archive& archive, AnchorToken& token, ArchiveMessage& message) {
  return archive.state->backend->keepToken(archive.state->store, token, message);
}

ArchiveResult ReadAnchorTokens(Archive& archive, std::vector<AnchorToken>& tokens,
                               ArchiveMessage& message) {
  return archive.state->backend->readTokens(archive.state->store, tokens, message);
}
