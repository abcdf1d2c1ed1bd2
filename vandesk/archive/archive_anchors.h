// The chain's head as an anchor sees it, and the trusted time-stamps kept over it: the head's
// position, digest and time, every position of the chain oldest first, and the tokens kept in
// the archive. Asking an authority and checking a token is vandesk/anchor's; this only keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/anchor_token.h"
#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_chain.h"

// One position of the chain: the row there, named for messages, its digest and its time.
struct ChainPoint {
  int64_t position = 0;   // from 1; 0 for the head of an empty archive
  int64_t time = 0;       // when the row was recorded, seconds since 1970 UTC
  std::string digest;     // the chain's digest at that position
  std::string label;      // "record 17", or "position 18 (audit row)" for a row of another kind
  bool isRecord = false;  // a mission record
  // For an anchor row: the position its token covers and the token's SHA-256.
  int64_t anchoredPosition = 0;
  std::string tokenSha256;
};

// "position 17 (record 12)" or "position 18 (audit row)": where a point is, for a line.
std::string PositionText(const ChainPoint& point);

// The head of the chain now; position 0 when the archive holds nothing yet.
ArchiveResult ReadChainHead(Archive& archive, ChainPoint& head, ArchiveMessage& message);

// Every position of the chain after `after` (0: all of them), oldest first, into `points`.
ArchiveResult ReadChainPoints(Archive& archive, std::vector<ChainPoint>& points,
                              ArchiveMessage& message, int64_t after = 0);

// The digest the row at `position` would have, as it stands now, after `previousDigest`: how a
// row is held against the digests an anchor kept, to name exactly the rows changed since.
// ARCHIVE_NOT_FOUND when the chain has no such position.
ArchiveResult RowDigestAfter(Archive& archive, int64_t position, const std::string& previousDigest,
                             std::string& digest, ArchiveMessage& message);

// The mission records after `position`: how many, and when the oldest was recorded (0 for none).
ArchiveResult ReadRecordsAfter(Archive& archive, int64_t position, int64_t& count,
                               int64_t& oldestTime, ArchiveMessage& message);

// Keeps a checked token with the next sequence number (given back in `token.sequence`), and
// records it in the chain as an anchor row (who anchored, what it covers, the token's SHA-256),
// in one transaction; nothing is kept on a fault.
ArchiveResult KeepAnchorToken(Archive& archive, AnchorToken& token, ArchiveMessage& message);

// Every kept token, in the order of their sequence numbers.
ArchiveResult ReadAnchorTokens(Archive& archive, std::vector<AnchorToken>& tokens,
                               ArchiveMessage& message);

// Whether a mission record lies under an anchor, as the archive's tokens say (verify --tsa-ca
// checks them): the earliest token over a position at or after the record's.
struct AnchorStanding {
  bool anchored = false;
  int64_t since = 0;     // that token's time, seconds since 1970 UTC
  int64_t sequence = 0;  // that token's number
};

ArchiveResult ReadAnchorStanding(Archive& archive, int64_t recordId, AnchorStanding& standing,
                                 ArchiveMessage& message);

// "since 2027-01-05 10:00 UTC (token 3)", or "not yet (under no time-stamp token)".
std::string AnchorStandingText(const AnchorStanding& standing);
