// Meanings by name, and the state worked out from the signatures that cover the current state.
#include "vandesk/people/review_state.h"

namespace {

// Indexed by the numeric value of SignatureMeaning, so the order must follow the enum:
// MEANING_QUARANTINED is 3 and finds "quarantined". A new meaning needs a name here, a higher
// bound in ParseMeaning's loop and a new last value in MeaningName's check.
constexpr const char* MEANING_NAMES[] = {"reviewed", "approved", "released", "quarantined",
                                         "rejected"};

}  // namespace

// Exact, case-sensitive match; `meaning` is written only when a name matches, so on false the
// caller's value stands.
bool ParseMeaning(const std::string& text, SignatureMeaning& meaning) {
  for (uint8_t i = 0; i < 5; ++i) {
    if (text == MEANING_NAMES[i]) {
      meaning = static_cast<SignatureMeaning>(i);
      return true;
    }
  }
  return false;
}

const char* MeaningName(SignatureMeaning meaning) {
  // The check keeps a number outside the enum from indexing past the table.
  return meaning <= MEANING_REJECTED ? MEANING_NAMES[meaning] : "unknown";
}

bool IsDisposition(SignatureMeaning meaning) {
  return meaning == MEANING_RELEASED || meaning == MEANING_QUARANTINED ||
         meaning == MEANING_REJECTED;
}

// One pass in signing order. A current disposition outranks approval and review wherever it stands
// in the list, and the last one wins: quarantined then released gives REVIEW_RELEASED.
ReviewState MissionReviewState(const MissionReview& review) {
  bool reviewed = false;
  bool approved = false;
  bool disposed = false;
  SignatureMeaning latest = MEANING_RELEASED;
  for (const SignatureFact& signature : review.signatures) {
    // Signatures that cover an earlier state count for nothing, so a mission with only such
    // signatures is back to awaiting review.
    if (!signature.current) continue;
    reviewed = reviewed || signature.meaning == MEANING_REVIEWED;
    approved = approved || signature.meaning == MEANING_APPROVED;
    if (IsDisposition(signature.meaning)) {
      disposed = true;
      latest = signature.meaning;
    }
  }
  if (disposed) {
    return latest == MEANING_RELEASED      ? REVIEW_RELEASED
           : latest == MEANING_QUARANTINED ? REVIEW_QUARANTINED
                                           : REVIEW_REJECTED;
  }
  // A current approval is enough by itself; no current review is looked for.
  if (approved) return REVIEW_AWAITING_DISPOSITION;
  return reviewed ? REVIEW_AWAITING_APPROVAL : REVIEW_AWAITING_REVIEW;
}

const char* ReviewStateText(ReviewState state) {
  switch (state) {
    case REVIEW_AWAITING_REVIEW:
      return "awaiting review";
    case REVIEW_AWAITING_APPROVAL:
      return "awaiting approval";
    case REVIEW_AWAITING_DISPOSITION:
      return "awaiting disposition";
    case REVIEW_RELEASED:
      return "released";
    case REVIEW_QUARANTINED:
      return "quarantined";
    case REVIEW_REJECTED:
      return "rejected";
  }
  return "unknown";
}

// Takes the short words only, not ReviewStateText's "awaiting review"; on false `state` is
// untouched.
bool ParseAwaiting(const std::string& text, ReviewState& state) {
  if (text == "review") {
    state = REVIEW_AWAITING_REVIEW;
  } else if (text == "approval") {
    state = REVIEW_AWAITING_APPROVAL;
  } else if (text == "disposition") {
    state = REVIEW_AWAITING_DISPOSITION;
  } else {
    return false;
  }
  return true;
}

bool HasCurrent(const MissionReview& review, SignatureMeaning meaning) {
  for (const SignatureFact& signature : review.signatures) {
    if (signature.current && signature.meaning == meaning) return true;
  }
  return false;
}

// One and the same signature must be current, of this meaning and by this signer.
bool SignedCurrent(const MissionReview& review, SignatureMeaning meaning,
                   const std::string& signer) {
  for (const SignatureFact& signature : review.signatures) {
    if (signature.current && signature.meaning == meaning && signature.signer == signer)
      return true;
  }
  return false;
}
