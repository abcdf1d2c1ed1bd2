// A mission's review worked out from its rows alone: the latest verdict and the latest value of
// each reference, which signatures saw them as they are now, and the state that follows; a
// verdict or a reference changed after the signatures leaves them covering an earlier state.
#include "vandesk/archive/mission_review.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// The rows of one mission as a store gives them back: positions in order, each its own digest.
class Rows {
 public:
  void Add(ChainRow row) {
    row.position = ++position_;
    std::snprintf(row.digest, sizeof row.digest, "%064lld", static_cast<long long>(position_));
    rows_.push_back(row);
  }
  // A signature of `meaning` by `account` that saw the state as the rows so far leave it.
  void Sign(SignatureMeaning meaning, const std::string& account) {
    const MissionState seen = State();
    SignatureFacts facts;
    facts.account = account;
    facts.meaning = meaning;
    facts.verdictDigest = seen.verdictDigest;
    facts.referencesDigest = seen.referencesDigest;
    Add(SignatureRow(1, facts));
  }
  MissionState State() const {
    MissionState state;
    state.recordId = 1;
    for (const ChainRow& row : rows_)
      AddToMissionState(state, row);
    FinishMissionState(state);
    return state;
  }

 private:
  std::vector<ChainRow> rows_;
  int64_t position_ = 0;
};

RecordedVerdict Verdict(const char* text) {
  RecordedVerdict verdict;
  verdict.kind = "excursions";
  verdict.text = text;
  verdict.abovePeriods = 2;
  verdict.aboveMinutes = 95;
  return verdict;
}

TEST(MissionReview, SignaturesCoverTheStateTheySawUntilAVerdictOrReferenceChanges) {
  Rows rows;
  rows.Add(VerdictRow(1, Verdict("excursions: 2 above 8.0 C for 1 h 35 min")));
  rows.Add(ReferenceRow(1, "olga", REFERENCE_SHIPMENT, "SH-1", ""));
  rows.Add(ReferenceRow(2, "olga", REFERENCE_SHIPMENT, "another mission's", ""));
  rows.Sign(MEANING_REVIEWED, "rita");
  rows.Sign(MEANING_APPROVED, "anna");
  MissionState state = rows.State();
  EXPECT_EQ(state.reviewState, REVIEW_AWAITING_DISPOSITION);
  EXPECT_EQ(state.verdict.aboveMinutes, 95);
  ASSERT_EQ(state.references.size(), 1u);
  EXPECT_EQ(state.references[0].value, "SH-1");
  for (const StateSignature& signature : state.signatures)
    EXPECT_TRUE(signature.current);

  // A reference changed: back to review, both signatures kept.
  rows.Add(ReferenceRow(1, "olga", REFERENCE_SHIPMENT, "SH-2", "label misread"));
  state = rows.State();
  EXPECT_EQ(state.reviewState, REVIEW_AWAITING_REVIEW);
  ASSERT_EQ(state.signatures.size(), 2u);
  for (const StateSignature& signature : state.signatures)
    EXPECT_FALSE(signature.current);
  EXPECT_EQ(state.references[0].value, "SH-2");
  EXPECT_EQ(state.references[0].changes, 1);
  EXPECT_EQ(state.references[0].reason, "label misread");

  // Reviewed again, then a new verdict: back to review once more.
  rows.Sign(MEANING_REVIEWED, "rita");
  EXPECT_EQ(rows.State().reviewState, REVIEW_AWAITING_APPROVAL);
  rows.Add(VerdictRow(1, Verdict("excursions: 3 above 8.0 C for 2 h 0 min")));
  state = rows.State();
  EXPECT_EQ(state.reviewState, REVIEW_AWAITING_REVIEW);
  EXPECT_EQ(state.verdict.text, "excursions: 3 above 8.0 C for 2 h 0 min");
  for (const StateSignature& signature : state.signatures)
    EXPECT_FALSE(signature.current);
}

TEST(MissionReview, ReferencesAreKeptInTheKeysOrderAndANewKeyIsAChangeOfState) {
  Rows rows;
  rows.Add(ReferenceRow(1, "olga", REFERENCE_NOTE, "fragile", ""));
  rows.Add(ReferenceRow(1, "olga", REFERENCE_SHIPMENT, "SH-1", ""));
  rows.Sign(MEANING_REVIEWED, "rita");
  rows.Add(ReferenceRow(1, "olga", REFERENCE_BATCH, "B-7", "added"));
  const MissionState state = rows.State();
  ASSERT_EQ(state.references.size(), 3u);
  EXPECT_EQ(state.references[0].key, REFERENCE_SHIPMENT);
  EXPECT_EQ(state.references[1].key, REFERENCE_BATCH);
  EXPECT_EQ(state.references[2].key, REFERENCE_NOTE);
  EXPECT_FALSE(state.signatures[0].current);
  EXPECT_FALSE(state.hasVerdict);
}

}  // namespace
