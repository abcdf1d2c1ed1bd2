// Each token's checks in turn, then the sequence's end and the cadence, against the chain's
// positions read once.
#include "vandesk/command/anchor_check.h"

#include <unordered_map>

#include "vandesk/anchor/time_stamp.h"
#include "vandesk/command/anchor_taking.h"

namespace {

constexpr std::size_t DIGEST_DIGITS = 64;

struct Chain {
  const std::vector<ChainPoint>& points;
  std::unordered_map<int64_t, std::size_t> byPosition;
  std::unordered_map<std::string, int64_t> byDigest;
};

Chain IndexChain(const std::vector<ChainPoint>& points) {
  Chain chain{points, {}, {}};
  for (std::size_t i = 0; i < points.size(); ++i) {
    chain.byPosition[points[i].position] = i;
    chain.byDigest.emplace(points[i].digest, points[i].position);
  }
  return chain;
}

const ChainPoint* At(const Chain& chain, int64_t position) {
  const auto found = chain.byPosition.find(position);
  return found == chain.byPosition.end() ? nullptr : &chain.points[found->second];
}

std::string TokenName(const AnchorToken& token) {
  return "token " + std::to_string(token.sequence);
}

// The first position of the token's span whose digest the chain no longer has, named; empty when
// the span cannot say (it does not end in the digest the token covers).
std::string FirstChanged(const Chain& chain, const AnchorToken& token, const std::string& covered) {
  const std::string& span = token.span;
  if (span.size() % DIGEST_DIGITS != 0 || span.size() < DIGEST_DIGITS ||
      span.compare(span.size() - DIGEST_DIGITS, DIGEST_DIGITS, covered) != 0) {
    return std::string();
  }
  const auto count = static_cast<int64_t>(span.size() / DIGEST_DIGITS);
  for (int64_t i = 0; i < count; ++i) {
    const int64_t position = token.position - count + 1 + i;
    const ChainPoint* point = At(chain, position);
    if (point == nullptr) return "position " + std::to_string(position);
    if (span.compare(static_cast<std::size_t>(i) * DIGEST_DIGITS, DIGEST_DIGITS, point->digest) !=
        0) {
      return point->label;
    }
  }
  return std::string();
}

void Problem(std::vector<AnchorFinding>& findings, std::string text) {
  findings.push_back(AnchorFinding{true, std::move(text)});
}

// One token against the trust anchor and the chain.
void CheckToken(const Chain& chain, const AnchorToken& token, const std::string& caFile,
                std::vector<AnchorFinding>& findings) {
  const std::string name = TokenName(token);
  std::string covered;
  std::string why;
  if (ReadTokenDigest(token.der, covered, why) != ANCHOR_OK) {
    Problem(findings, name + " cannot be read: " + why);
    return;
  }
  TimeStampToken facts;
  if (CheckKeptTimeStamp(token.der, covered, caFile, facts, why) != ANCHOR_OK) {
    Problem(findings, name + " does not verify to the trust anchor: " + why);
    return;
  }
  const ChainPoint* point = At(chain, token.position);
  if (point != nullptr && point->digest == covered) {
    if (token.digest != covered) {
      Problem(findings, name + ": the digest kept beside it was changed (the token itself holds)");
    }
    return;
  }
  const std::string when = UtcMinuteText(facts.time);
  const auto elsewhere = chain.byDigest.find(covered);
  if (elsewhere != chain.byDigest.end()) {
    Problem(findings, name + " was moved: it covers position " +
                          std::to_string(elsewhere->second) + ", not position " +
                          std::to_string(token.position));
    return;
  }
  if (point == nullptr) {
    Problem(findings, name + " covers position " + std::to_string(token.position) +
                          ", which the chain no longer holds (anchored at " + when + ")");
    return;
  }
  const std::string changed = FirstChanged(chain, token, covered);
  if (!changed.empty()) {
    Problem(findings, changed + " changed after it was anchored at " + when + ", " + name);
  } else {
    Problem(findings, "the chain up to position " + std::to_string(token.position) +
                          " changed after it was anchored at " + when + ", " + name);
  }
}

void CheckSequence(const std::vector<AnchorToken>& tokens, std::vector<AnchorFinding>& findings) {
  int64_t expected = 1;
  for (const AnchorToken& token : tokens) {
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

std::string CadenceText(const AnchorToken& last) {
  std::string text;
  if (last.everyRecords > 0) text = "every " + std::to_string(last.everyRecords) + " records";
  if (last.afterMinutes > 0) {
    if (!text.empty()) text += " or ";
    text += "after " + std::to_string(last.afterMinutes) + " minutes";
  }
  return text;
}

// Rows after the last token that the cadence it was taken at should have put under one: those
// with `everyRecords` rows or more after them, or recorded `afterMinutes` or more before the
// newest row.
void CheckCadence(const std::vector<ChainPoint>& points, const AnchorToken& last,
                  std::vector<AnchorFinding>& findings) {
  if (points.empty() || (last.everyRecords <= 0 && last.afterMinutes <= 0)) return;
  const ChainPoint& newest = points.back();
  const ChainPoint* first = nullptr;
  const ChainPoint* final = nullptr;
  for (const ChainPoint& point : points) {
    if (point.position <= last.position) continue;
    const bool byCount =
        last.everyRecords > 0 && newest.position - point.position >= last.everyRecords;
    const bool byTime =
        last.afterMinutes > 0 && newest.time - point.time >= last.afterMinutes * 60;
    if (!byCount && !byTime) continue;
    if (first == nullptr) first = &point;
    final = &point;
  }
  if (first == nullptr) return;
  const std::string rows = first == final ? first->label : first->label + " to " + final->label;
  Problem(findings, rows + " under no token, past the cadence the archive was anchored at (" +
                        CadenceText(last) + ")");
}

}  // namespace

std::vector<AnchorFinding> CheckAnchorTokens(const std::vector<ChainPoint>& points,
                                             const std::vector<AnchorToken>& tokens,
                                             const std::string& caFile) {
  std::vector<AnchorFinding> findings;
  const Chain chain = IndexChain(points);
  CheckSequence(tokens, findings);
  for (const AnchorToken& token : tokens)
    CheckToken(chain, token, caFile, findings);
  if (!tokens.empty()) CheckCadence(points, tokens.back(), findings);
  return findings;
}

std::vector<AnchorFinding> CheckHeadKeptApart(const std::vector<ChainPoint>& points,
                                              const KeptHead& head) {
  std::vector<AnchorFinding> findings;
  const Chain chain = IndexChain(points);
  const ChainPoint* point = At(chain, head.position);
  const std::string position = "position " + std::to_string(head.position);
  if (point == nullptr) {
    const int64_t end = points.empty() ? 0 : points.back().position;
    Problem(findings, "the head kept apart (" + position + ") is no longer in the chain (it ends at " +
                          std::to_string(end) + ")");
  } else if (point->digest != head.digest || point->time != head.time) {
    Problem(findings, "the head kept apart (" + position + ", " + point->label +
                          ") no longer matches the chain: something up to it has changed");
  } else {
    findings.push_back(AnchorFinding{false, "the head kept apart (" + position + ", " +
                                                point->label + ") matches the chain"});
  }
  return findings;
}
