// The head, the tokens before it and the chain's digests since the last of them read, the
// authority asked, the token kept.
#include "vandesk/command/anchor_taking.h"

#include <ctime>
#include <vector>

#include "vandesk/anchor/authority_url.h"
#include "vandesk/anchor/trust_anchor.h"
#include "vandesk/archive/archive_anchors.h"

namespace {

// "2027-01-05 10:00:00 UTC", or without its seconds.
std::string FormatUtc(int64_t seconds, bool withSeconds) {
  // Both forms are UTC whatever the machine's time zone, as gmtime_r ignores it.
  const auto value = static_cast<time_t>(seconds);
  std::tm fields{};
  gmtime_r(&value, &fields);
  char text[64];
  if (withSeconds) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &fields);
  } else {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &fields);
  }
  return text;
}

// The chain's digests after `after` up to and including `upTo`, one after the other; whether
// any row among them is other than an anchor row (something new to anchor).
bool ReadSpan(Archive& archive, int64_t after, int64_t upTo, std::string& span, bool& fresh,
              std::string& why) {
  std::vector<ChainPoint> points;
  ArchiveMessage message{};
  // The read is given only a lower bound, so rows beyond upTo are dropped in the loop below.
  if (ReadChainPoints(archive, points, message, after) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  span.clear();
  fresh = false;
  for (const ChainPoint& point : points) {
    if (point.position <= after || point.position > upTo) continue;
    span += point.digest;
    // A row that carries a token's SHA-256 is an anchor row; it joins the span but does not make
    // it fresh.
    if (point.tokenSha256.empty()) fresh = true;
  }
  return true;
}

}  // namespace

// Only tests that the URL parses and the file loads. Both results are dropped on return, and
// TakeAnchor passes on the texts themselves.
bool CheckAuthority(const AnchorAuthority& authority, std::string& why) {
  AuthorityUrl url;
  X509StoreHandle anchors;
  if (ParseAuthorityUrl(authority.url, url, why) != ANCHOR_OK) {
    why = "--tsa: " + why;
    return false;
  }
  if (LoadTrustAnchors(authority.caFile, anchors, why) != ANCHOR_OK) {
    why = "--tsa-ca: " + why;
    return false;
  }
  return true;
}

// Works from the head read at the start: the span, the digest sent to the authority and the
// position kept all belong to that one row. Rows added while the authority answers are left for a
// later token.
AnchorTaking TakeAnchor(Archive& archive, const AnchorAuthority& authority,
                        const AnchorCadence& cadence, AnchorToken& kept, std::string& why) {
  kept = AnchorToken{};
  ArchiveMessage message{};
  ChainPoint head;
  std::vector<AnchorToken> tokens;
  if (ReadChainHead(archive, head, message) != ARCHIVE_OK ||
      ReadAnchorTokens(archive, tokens, message) != ARCHIVE_OK) {
    why = message.text;
    return TAKING_FAILED;
  }
  if (head.position == 0) {
    why = "the archive holds nothing to anchor yet";
    return TAKING_NOTHING_NEW;
  }
  // The last token in the list marks where the new span begins. With it at position 12 and the
  // head at 15, the span holds the digests of rows 13 to 15. If it is not below the head, the span
  // starts again from the first row.
  const int64_t last = tokens.empty() ? 0 : tokens.back().position;
  const int64_t before = last < head.position ? last : 0;
  AnchorToken token;
  bool fresh = false;
  if (!ReadSpan(archive, before, head.position, token.span, fresh, why)) return TAKING_FAILED;
  // Only the anchor rows of earlier tokens since the last: the chain holds nothing new.
  if (!tokens.empty() && !fresh) {
    // Example: a token over position 12 has its anchor row at 13, and 13 is the head. The span is
    // row 13 alone, so nothing is fresh; anchoring it would only add another anchor row on each
    // run.
    why = "the chain's head (position " + std::to_string(head.position) +
          ") holds nothing new since token " + std::to_string(tokens.back().sequence);
    return TAKING_NOTHING_NEW;
  }
  TimeStampAsk ask;
  ask.url = authority.url;
  ask.digest = head.digest;
  ask.caFile = authority.caFile;
  ask.bound = authority.bound;
  TimeStampToken stamp;
  // Asked before anything is stored, so a refusal or a timeout leaves the archive as it was.
  if (RequestTimeStamp(ask, stamp, why) != ANCHOR_OK) return TAKING_FAILED;
  token.position = head.position;
  token.headTime = head.time;
  token.digest = head.digest;
  token.tokenTime = stamp.time;
  token.serial = stamp.serial;
  token.authority = stamp.authority;
  token.everyRecords = cadence.everyRecords;
  token.afterMinutes = cadence.afterMinutes;
  token.der = stamp.der;
  if (KeepAnchorToken(archive, token, message) != ARCHIVE_OK) {
    why = std::string("the token could not be kept: ") + message.text;
    return TAKING_FAILED;
  }
  // Copied only once the archive has taken the token; on the other outcomes the caller finds the
  // empty token set at the start.
  kept = token;
  why = PositionText(head);
  return TAKING_ANCHORED;
}

std::string AnchoredLine(const AnchorToken& token, const std::string& head) {
  return head + " anchored at " + FormatUtc(token.tokenTime, true) + ", token " +
         std::to_string(token.sequence);
}

std::string UtcMinuteText(int64_t seconds) {
  return FormatUtc(seconds, false);
}
