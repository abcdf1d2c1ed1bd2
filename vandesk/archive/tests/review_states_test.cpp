// Each mission's kept review state on both backends: written with every row that changes it (a
// new mission, a signature, a reference change sending it back to review), read as the queue
// (excursions first, oldest first) and by state, and worked out from the chain for a mission
// whose state was carried over from before states were kept.
#include <string>
#include <vector>

#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/archive/tests/test_archive.h"

namespace {

constexpr int64_t RECORDS = 8;

class ReviewStates : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    REQUIRE_BACKEND(t);
    ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
    ASSERT_EQ(FillArchive(t.archive, 1, RECORDS, FixtureOptions{}, t.message), ARCHIVE_OK);
  }

  std::string Kept(int64_t id) {
    return t.Value("SELECT state FROM review_states WHERE record_id = " + std::to_string(id));
  }

  // Signs record `id` with `meaning`, seeing its state as the chain has it now.
  void Sign(int64_t id, SignatureMeaning meaning, const char* account) {
    MissionState state;
    ASSERT_EQ(ReadMissionState(t.archive, id, state, t.message), ARCHIVE_OK) << t.message.text;
    SignatureFacts facts;
    facts.account = account;
    facts.meaning = meaning;
    facts.verdictDigest = state.verdictDigest;
    facts.referencesDigest = state.referencesDigest;
    ChainRow row = SignatureRow(id, facts);
    ASSERT_EQ(AppendChainRows(t.archive, &row, 1, t.message), ARCHIVE_OK) << t.message.text;
  }

  void SetShipment(int64_t id, const char* value, const char* reason) {
    ChainRow row = ReferenceRow(id, "olga", REFERENCE_SHIPMENT, value, reason);
    ASSERT_EQ(AppendChainRows(t.archive, &row, 1, t.message), ARCHIVE_OK) << t.message.text;
  }

  std::vector<int64_t> Queue(int32_t limit = 100) {
    std::vector<KeptReview> queue;
    EXPECT_EQ(ReadReviewQueue(t.archive, limit, queue, t.message), ARCHIVE_OK) << t.message.text;
    std::vector<int64_t> ids;
    for (const KeptReview& kept : queue)
      ids.push_back(kept.recordId);
    return ids;
  }

  std::vector<int64_t> InState(ReviewState state) {
    std::vector<KeptReview> missions;
    EXPECT_EQ(ReadMissionsInState(t.archive, state, missions, t.message), ARCHIVE_OK)
        << t.message.text;
    std::vector<int64_t> ids;
    for (const KeptReview& kept : missions)
      ids.push_back(kept.recordId);
    return ids;
  }

  // Every record, excursions first, oldest first within: the queue of an archive unreviewed.
  std::vector<int64_t> AllInQueueOrder() {
    std::vector<int64_t> excursions, rest;
    for (int64_t id = 1; id <= RECORDS; ++id) {
      MissionRecord record{};
      EXPECT_EQ(ShowRecord(t.archive, id, record, t.message), ARCHIVE_OK);
      (record.excursion != 0 ? excursions : rest).push_back(id);
    }
    excursions.insert(excursions.end(), rest.begin(), rest.end());
    return excursions;
  }

  TestArchive t{GetParam()};
};

TEST_P(ReviewStates, FollowSignaturesAndAReferenceChangeSendsAMissionBackToReview) {
  const std::vector<int64_t> all = AllInQueueOrder();
  ASSERT_NE(all.front(), 1) << "the fixture has a mission with an excursion after the first";
  EXPECT_EQ(Queue(), all);
  EXPECT_EQ(Queue(3), std::vector<int64_t>(all.begin(), all.begin() + 3));
  EXPECT_EQ(Kept(RECORDS), "0");

  SetShipment(2, "SH-1", "");
  Sign(2, MEANING_REVIEWED, "rita");
  EXPECT_EQ(Kept(2), "1");
  EXPECT_EQ(InState(REVIEW_AWAITING_APPROVAL), std::vector<int64_t>{2});
  Sign(2, MEANING_APPROVED, "anna");
  Sign(2, MEANING_RELEASED, "anna");
  EXPECT_EQ(Kept(2), "3");
  std::vector<int64_t> without = all;
  std::erase(without, 2);
  EXPECT_EQ(Queue(), without);

  SetShipment(2, "SH-2", "label misread");
  EXPECT_EQ(Kept(2), "0");
  EXPECT_EQ(Queue(), all);
  EXPECT_TRUE(InState(REVIEW_RELEASED).empty());

  // A mission archived now awaits its review at once.
  ASSERT_EQ(FillArchive(t.archive, RECORDS + 1, 1, FixtureOptions{}, t.message), ARCHIVE_OK);
  EXPECT_EQ(Kept(RECORDS + 1), "0");
}

TEST_P(ReviewStates, AStateCarriedOverIsWorkedOutFromTheChainUntilItsNextRow) {
  Sign(3, MEANING_REVIEWED, "rita");
  Sign(3, MEANING_APPROVED, "anna");
  Sign(3, MEANING_RELEASED, "anna");
  Sign(4, MEANING_REVIEWED, "rita");
  // As the schema step leaves a mission that had review rows before.
  t.Sql("UPDATE review_states SET state = -1 WHERE record_id IN (3, 4)");
  std::vector<int64_t> queued = AllInQueueOrder();
  std::erase(queued, 3);
  EXPECT_EQ(Queue(), queued);
  EXPECT_EQ(InState(REVIEW_AWAITING_APPROVAL), std::vector<int64_t>{4});
  EXPECT_EQ(InState(REVIEW_RELEASED), std::vector<int64_t>{3});
  Sign(4, MEANING_APPROVED, "anna");
  EXPECT_EQ(Kept(4), "2");
}

INSTANTIATE_TEST_SUITE_P(Backends, ReviewStates, EVERY_BACKEND);

}  // namespace
