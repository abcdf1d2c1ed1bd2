// Each token's checks in turn, then the sequence's end and the cadence, against the chain's
// positions read once.
#include "vandesk/command/anchor_check.h"

#include <cstdio>
#include <unordered_map>

#include "vandesk/anchor/time_stamp.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/command/anchor_taking.h"

namespace {

// Holds the kept tokens and a head kept apart against the chain, and collects the results as lines
// of text, each marked as a problem or not. The chain is indexed by position and by digest; then
// come the gaps in the sequence, each token, the cadence and the match between tokens and the
// chain's own anchor rows. The walk over the tokens carries what one token vouches for to the
// next, so they must come in sequence order. Printing reads everything from the archive first and
// returns the number of problems.
constexpr std::size_t DIGEST_DIGITS = 64;

// A view of the caller's points with two indexes into them. It holds a reference, so the vector
// must outlive it and stay unchanged.
struct Chain {
  const std::vector<ChainPoint>& points;
  std::unordered_map<int64_t, std::size_t> byPosition;
  std::unordered_map<std::string, int64_t> byDigest;
};

Chain IndexChain(const std::vector<ChainPoint>& points) {
  Chain chain{points, {}, {}};
  for (std::size_t i = 0; i < points.size(); ++i) {
    chain.byPosition[points[i].position] = i;
    // emplace keeps the first position listed for a digest that occurs twice.
    chain.byDigest.emplace(points[i].digest, points[i].position);
  }
  return chain;
}

// Null when the chain has no such position. The pointer leads into the caller's vector.
const ChainPoint* At(const Chain& chain, int64_t position) {
  const auto found = chain.byPosition.find(position);
  return found == chain.byPosition.end() ? nullptr : &chain.points[found->second];
}

std::string TokenName(const AnchorToken& token) {
  return "token " + std::to_string(token.sequence);
}

void Problem(std::vector<AnchorFinding>& findings, std::string text) {
  findings.push_back(AnchorFinding{true, std::move(text)});
}

// The span's digest at `position`, which must lie in it.
std::string SpanDigest(const AnchorToken& token, int64_t position) {
  const auto count = static_cast<int64_t>(token.span.size() / DIGEST_DIGITS);
  // The span ends at the token's position. With four digests and position 10 it starts at 7, so
  // position 8 has index 1 and characters 64 to 127.
  const auto index = static_cast<std::size_t>(position - (token.position - count + 1));
  return token.span.substr(index * DIGEST_DIGITS, DIGEST_DIGITS);
}

// Whether the token's span can be read: whole digests, ending in the digest the token covers.
bool SpanHolds(const AnchorToken& token, const std::string& covered) {
  const std::string& span = token.span;
  // The size tests come before the subtraction, which would wrap on a shorter span. A span with
  // more digests than the token's position would start below position 1.
  return span.size() % DIGEST_DIGITS == 0 && span.size() >= DIGEST_DIGITS &&
         static_cast<int64_t>(span.size() / DIGEST_DIGITS) <= token.position &&
         span.compare(span.size() - DIGEST_DIGITS, DIGEST_DIGITS, covered) == 0;
}

// The state carried from token to token during one check. Its references point at the locals and
// input of CheckAnchorTokens, so it must not outlive that call.
struct TokenWalk {
  const AnchorCheckInput& input;
  const Chain& chain;
  std::vector<AnchorFinding>& findings;
  // The position and digest the token before vouches for (it verified); 0 when none does.
  int64_t vouchedPosition = 0;
  std::string vouchedDigest;
  bool changeNamed = false;  // a row changed after an earlier anchor was named
};

// The rows of the token's span that no longer give the digests it kept, each row as it stands
// now held against the digest kept before it; how many were named. None when nothing vouches
// for the digest before the span.
int NameChangedRows(TokenWalk& walk, const AnchorToken& token, const std::string& when) {
  const auto count = static_cast<int64_t>(token.span.size() / DIGEST_DIGITS);
  const int64_t first = token.position - count + 1;
  std::string before;  // the digest kept for the position before the span
  // A span from position 1 has nothing before it, and `before` stays empty. One that starts at 7
  // needs the token before to vouch for exactly position 6; otherwise the first row could not be
  // recomputed from a digest known to be right.
  if (first > 1) {
    if (walk.vouchedPosition != first - 1) return 0;
    before = walk.vouchedDigest;
  }
  int named = 0;
  for (int64_t position = first; position <= token.position; ++position) {
    const ChainPoint* point = At(walk.chain, position);
    std::string now;
    const std::string kept = SpanDigest(token, position);
    if (point == nullptr ||
        !walk.input.rowDigest(walk.input.rowDigestContext, position, before, now) || now != kept) {
      // A row that is gone has no label left, so its position stands in for it.
      const std::string row =
          point != nullptr ? point->label : "position " + std::to_string(position);
      Problem(walk.findings, row + " changed after it was anchored at " + when + ", token " +
                                 std::to_string(token.sequence));
      ++named;
    }
    // Carries on from the kept digest and not from the one just computed. That way one changed row
    // does not make the rows after it look changed too.
    before = kept;
  }
  return named;
}

// A token that verified but no longer matches the chain at its position: moved, over a position
// the chain lost, or the chain rewritten after it (each changed row named).
void NameMismatch(TokenWalk& walk, const AnchorToken& token, const std::string& covered,
                  const std::string& when) {
  const std::string name = TokenName(token);
  // The caller has already found that this digest is not at the token's own position, so a hit
  // here means another place in the chain.
  const auto elsewhere = walk.chain.byDigest.find(covered);
  if (elsewhere != walk.chain.byDigest.end()) {
    Problem(walk.findings, name + " was moved: it covers position " +
                               std::to_string(elsewhere->second) + ", not position " +
                               std::to_string(token.position));
    return;
  }
  // A span that still ends in the covered digest is enough to go on and look for the changed rows,
  // even when the digest kept beside the token differs.
  if (token.digest != covered && !SpanHolds(token, covered)) {
    Problem(walk.findings, name +
                               " covers another digest than the one kept beside it (and than "
                               "the chain's at position " +
                               std::to_string(token.position) + ")");
    return;
  }
  if (At(walk.chain, token.position) == nullptr) {
    Problem(walk.findings, name + " covers position " + std::to_string(token.position) +
                               ", which the chain no longer holds (anchored at " + when + ")");
    return;
  }
  // Zero means that the span cannot be read, that nothing vouches for the digest before it, or
  // that no row in it differs. The general line below then stands in for the row names.
  const int named = SpanHolds(token, covered) ? NameChangedRows(walk, token, when) : 0;
  if (named > 0) {
    // Each digest builds on the one before, so a changed row also upsets later tokens. The flag
    // keeps those from adding a general line for the same change.
    walk.changeNamed = true;
  } else if (!walk.changeNamed) {
    Problem(walk.findings, "the chain up to position " + std::to_string(token.position) +
                               " changed after it was anchored at " + when + ", " + name);
  }
  // Otherwise the change named for an earlier token is why this one no longer matches.
}

// One token against the trust anchor and the chain.
void CheckToken(TokenWalk& walk, const AnchorToken& token) {
  const std::string name = TokenName(token);
  std::string covered;
  std::string why;
  TimeStampToken facts;
  // The digest is taken from the token itself, not from the copy kept beside it, and the token is
  // then verified against the trust anchor with that digest.
  if (ReadTokenDigest(token.der, covered, why) != ANCHOR_OK ||
      CheckKeptTimeStamp(token.der, covered, walk.input.caFile, facts, why) != ANCHOR_OK) {
    Problem(walk.findings, name + " does not verify to the trust anchor: " + why);
    // A token that fails vouches for nothing, so the next one can name changed rows only if its
    // span starts at position 1.
    walk.vouchedPosition = 0;
    return;
  }
  const ChainPoint* point = At(walk.chain, token.position);
  if (point != nullptr && point->digest == covered) {
    // Chain and token agree here, so only the copy beside the token can be off.
    if (token.digest != covered) {
      Problem(walk.findings,
              name + ": the digest kept beside it was changed (the token itself holds)");
    }
  } else {
    NameMismatch(walk, token, covered, UtcMinuteText(facts.time));
  }
  // Set after a mismatch too: the token verified, so its digest remains a sound start for the next
  // token's span even where the chain has changed.
  walk.vouchedPosition = token.position;
  walk.vouchedDigest = covered;
}

// Finds gaps from 1 up to the last token kept. Tokens lost after that one leave no gap here;
// CheckRecorded finds them through the chain's anchor rows.
void CheckSequence(const std::vector<AnchorToken>& tokens, std::vector<AnchorFinding>& findings) {
  int64_t expected = 1;
  for (const AnchorToken& token : tokens) {
    // For sequences 1, 2, 5 the expected number is 3 when 5 comes, which gives "tokens 3 to 4"; a
    // gap of one has its own wording.
    if (token.sequence > expected) {
      Problem(findings, token.sequence - 1 == expected
                            ? "token " + std::to_string(expected) + " is missing from the sequence"
                            : "tokens " + std::to_string(expected) + " to " +
                                  std::to_string(token.sequence - 1) +
                                  " are missing from the sequence");
    }
    expected = token.sequence + 1;
  }
}

// Puts the cadence into words, leaving out a measure that is zero: 100 and 60 give "every 100
// records or after 60 minutes".
std::string CadenceText(const AnchorToken& last) {
  std::string text;
  if (last.everyRecords == 1) text = "every record";
  if (last.everyRecords > 1) text = "every " + std::to_string(last.everyRecords) + " records";
  if (last.afterMinutes > 0) {
    if (!text.empty()) text += " or ";
    text += "after " + std::to_string(last.afterMinutes) +
            (last.afterMinutes == 1 ? " minute" : " minutes");
  }
  return text;
}

// Records after the last token that the cadence it was taken at should have put under one:
// those with `everyRecords` records or more after them, or recorded `afterMinutes` or more
// before the newest record.
void CheckCadence(const std::vector<ChainPoint>& points, const AnchorToken& last,
                  std::vector<AnchorFinding>& findings) {
  if (last.everyRecords <= 0 && last.afterMinutes <= 0) return;
  std::vector<const ChainPoint*> records;
  for (const ChainPoint& point : points) {
    // Rows that are not records do not count towards the cadence.
    if (point.position > last.position && point.isRecord) records.push_back(&point);
  }
  if (records.empty()) return;
  const ChainPoint* first = nullptr;
  const ChainPoint* final = nullptr;
  const auto count = static_cast<int64_t>(records.size());
  for (int64_t i = 0; i < count; ++i) {
    const ChainPoint& point = *records[static_cast<std::size_t>(i)];
    // With a cadence of 3 and five records, the first two have 4 and 3 after them and are overdue;
    // the third has 2 and is not.
    const bool byCount = last.everyRecords > 0 && count - 1 - i >= last.everyRecords;
    // Age is measured to the newest record and not to the present, so an archive nobody adds to
    // does not fall overdue just by lying still.
    const bool byTime =
        last.afterMinutes > 0 && records.back()->time - point.time >= last.afterMinutes * 60;
    if (!byCount && !byTime) continue;
    if (first == nullptr) first = &point;
    final = &point;
  }
  if (first == nullptr) return;
  const std::string rows = first == final ? first->label : first->label + " to " + final->label;
  Problem(findings, rows + " under no token, past the cadence the archive was anchored at (" +
                        CadenceText(last) + ")");
}

// The chain's anchor rows and the kept tokens, each against the other: a token the chain
// recorded but the archive lost, and a token kept that the chain never recorded.
void CheckRecorded(const std::vector<ChainPoint>& points, const std::vector<AnchorToken>& tokens,
                   std::vector<AnchorFinding>& findings) {
  // Tokens and chain rows are matched by the SHA-256 of the token's bytes, so a token altered in
  // any byte no longer matches its row.
  std::unordered_map<std::string, const AnchorToken*> kept;
  for (const AnchorToken& token : tokens) {
    char digest[DIGEST_TEXT_SIZE] = {};
    if (Sha256Text(token.der, digest)) kept.emplace(digest, &token);
  }
  std::unordered_map<std::string, bool> recorded;
  for (const ChainPoint& point : points) {
    // An empty digest marks a row that records no anchor.
    if (point.tokenSha256.empty()) continue;
    recorded[point.tokenSha256] = true;
    if (kept.count(point.tokenSha256) == 0) {
      Problem(findings, "the token over position " + std::to_string(point.anchoredPosition) +
                            ", recorded at " + point.label + ", is missing from the archive");
    }
  }
  for (const AnchorToken& token : tokens) {
    char digest[DIGEST_TEXT_SIZE] = {};
    if (Sha256Text(token.der, digest) && recorded.count(digest) == 0) {
      Problem(findings, TokenName(token) + " is not recorded in the chain (kept behind its back)");
    }
  }
}

}  // namespace

std::vector<AnchorFinding> CheckAnchorTokens(const AnchorCheckInput& input) {
  std::vector<AnchorFinding> findings;
  const Chain chain = IndexChain(input.points);
  CheckSequence(input.tokens, findings);
  // Starts with nothing vouched for and no change named.
  TokenWalk walk{input, chain, findings, 0, {}, false};
  for (const AnchorToken& token : input.tokens)
    CheckToken(walk, token);
  CheckRecorded(input.points, input.tokens, findings);
  // The cadence is the one stored with the last token, and back() needs a list that is not empty.
  if (!input.tokens.empty()) CheckCadence(input.points, input.tokens.back(), findings);
  return findings;
}

// Gives exactly one finding: the position is gone, its digest or time differs, or it matches. The
// match is reported as well, but not as a problem.
std::vector<AnchorFinding> CheckHeadKeptApart(const std::vector<ChainPoint>& points,
                                              const KeptHead& head) {
  std::vector<AnchorFinding> findings;
  const Chain chain = IndexChain(points);
  const ChainPoint* point = At(chain, head.position);
  if (point == nullptr) {
    // An empty chain is said to end at 0.
    const int64_t end = points.empty() ? 0 : points.back().position;
    Problem(findings, "the head kept apart (position " + std::to_string(head.position) +
                          ") is no longer in the chain (it ends at " + std::to_string(end) + ")");
  } else if (point->digest != head.digest || point->time != head.time) {
    Problem(findings, "the head kept apart (" + PositionText(*point) +
                          ") no longer matches the chain: something up to it has changed");
  } else {
    findings.push_back(AnchorFinding{
        false, "the head kept apart (" + PositionText(*point) + ") matches the chain"});
  }
  return findings;
}

namespace {

std::size_t AnchorRows(const std::vector<ChainPoint>& points) {
  std::size_t rows = 0;
  for (const ChainPoint& point : points) {
    if (!point.tokenSha256.empty()) ++rows;
  }
  return rows;
}

// Fits the archive's row digest to the plain callback of the check; `context` must point to an
// Archive.
bool ArchiveRowDigest(void* context, int64_t position, const std::string& previous,
                      std::string& digest) {
  ArchiveMessage message{};
  return RowDigestAfter(*static_cast<Archive*>(context), position, previous, digest, message) ==
         ARCHIVE_OK;
}

}  // namespace

// Returns -1 with `why` when the chain or the tokens cannot be read, before anything is printed;
// otherwise the number of problems among the checks asked for.
int64_t PrintAnchorFindings(Archive& archive, const AnchorCheckRequest& request, std::string& why) {
  std::vector<ChainPoint> points;
  std::vector<AnchorToken> tokens;
  ArchiveMessage message{};
  if (ReadChainPoints(archive, points, message) != ARCHIVE_OK ||
      ReadAnchorTokens(archive, tokens, message) != ARCHIVE_OK) {
    why = message.text;
    return -1;
  }
  std::vector<AnchorFinding> findings;
  if (request.checkTokens) {
    findings = CheckAnchorTokens({points, tokens, request.caFile, ArchiveRowDigest, &archive});
  }
  if (request.checkHead) {
    const std::vector<AnchorFinding> head = CheckHeadKeptApart(points, request.head);
    findings.insert(findings.end(), head.begin(), head.end());
  }
  int64_t problems = 0;
  for (const AnchorFinding& finding : findings) {
    std::printf("%s\n", finding.text.c_str());
    // Findings that only confirm a match are printed but not counted.
    if (finding.problem) ++problems;
  }
  const std::size_t count = tokens.size();
  const std::string counted =
      std::to_string(count) + (count == 1 ? " anchor token" : " anchor tokens");
  if (request.checkTokens) {
    std::printf("%s checked against %s\n", counted.c_str(), request.caFile.c_str());
  } else if (count > 0 || AnchorRows(points) > 0) {
    // Also reached when the archive holds no token but the chain records some, so the two counts
    // show the difference even without a check.
    std::printf(
        "%s not checked (--tsa-ca FILE checks them against a trust anchor; the chain "
        "records %zu)\n",
        counted.c_str(), AnchorRows(points));
  }
  return problems;
}
