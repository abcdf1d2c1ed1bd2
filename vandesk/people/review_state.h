// A mission's signatures as the rules and the readers see them: each with its meaning, its
// signer and whether it covers the mission's current state (a verdict or a reference changed
// after it leaves it covering an earlier one), and the state readers are shown, worked out from
// them alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum SignatureMeaning : uint8_t {
  MEANING_REVIEWED = 0,
  MEANING_APPROVED = 1,
  MEANING_RELEASED = 2,  // the dispositions: released, quarantined, rejected
  MEANING_QUARANTINED = 3,
  MEANING_REJECTED = 4,
};

// "reviewed", "approved", "released", "quarantined" or "rejected"; false for any other text.
bool ParseMeaning(const std::string& text, SignatureMeaning& meaning);
const char* MeaningName(SignatureMeaning meaning);
bool IsDisposition(SignatureMeaning meaning);

struct SignatureFact {
  SignatureMeaning meaning = MEANING_REVIEWED;
  std::string signer;    // the account's name
  bool current = false;  // it covers the mission's state as it is now
};

// Every signature of one mission, in the order they were made (the chain's order).
struct MissionReview {
  std::vector<SignatureFact> signatures;
};

enum ReviewState : uint8_t {
  REVIEW_AWAITING_REVIEW = 0,
  REVIEW_AWAITING_APPROVAL = 1,
  REVIEW_AWAITING_DISPOSITION = 2,
  REVIEW_RELEASED = 3,
  REVIEW_QUARANTINED = 4,
  REVIEW_REJECTED = 5,
};

// From the signatures that cover the current state: the latest disposition, else awaiting
// disposition after an approval, awaiting approval after a review, else awaiting review.
ReviewState MissionReviewState(const MissionReview& review);

// "awaiting review", "awaiting approval", "awaiting disposition", "released", "quarantined",
// "rejected".
const char* ReviewStateText(ReviewState state);

// What `list --awaiting` names: "review", "approval" or "disposition".
bool ParseAwaiting(const std::string& text, ReviewState& state);

// Whether a signature of `meaning` by `signer` covers the current state.
bool HasCurrent(const MissionReview& review, SignatureMeaning meaning);
bool SignedCurrent(const MissionReview& review, SignatureMeaning meaning,
                   const std::string& signer);
