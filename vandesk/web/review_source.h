// What the review desk reads from and writes to the archive's people side, as plain records,
// and the interface the archive answers it through: accounts for sign-in, the review queue, a
// mission's verdict, signatures, references and trail, signing, the whole audit trail and the
// signed copy. The rules of who may do what are not here: the pages ask people/'s one table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/people/account.h"
#include "vandesk/people/review_state.h"
#include "vandesk/web/web_source.h"

// How a call of the people side went.
enum ReviewAnswer : int16_t {
  ANSWER_OK = 0,
  ANSWER_NOT_FOUND = 1,  // no such account or mission
  ANSWER_REFUSED = 2,    // the archive's own check refused it; `error` says which rule
  ANSWER_FAILED = 3,     // the archive could not answer; `error` says why
};

// One signature as every page shows it.
struct ShownSignature {
  std::string printedName;  // the signer's full name at the time of signing
  std::string account;
  std::string signedAt;  // date and time with its zone, as the archive words it
  SignatureMeaning meaning = MEANING_REVIEWED;
  std::string comment;
  bool current = false;  // it covers the mission's state as it is now
};

struct ShownReference {
  std::string key;
  std::string value;
};

// One row of the audit trail.
struct TrailRow {
  int64_t position = 0;  // its place in the archive's one chain: the order, and the page key
  std::string at;        // date and time with its zone
  std::string account;   // the account, the operating-system user, or "unknown account"
  std::string event;
  int64_t record = 0;  // the mission concerned; 0 for none
  std::string oldValue;
  std::string newValue;
  std::string reason;
};

// Which trail rows a page shows: empty texts and 0 filter nothing; dates are YYYY-MM-DD, both
// ends included. Keyset paging in the chain's order: only positions after `afterPosition` (0:
// from the first), oldest first, at most `limit` rows.
struct AuditFilter {
  std::string since;
  std::string until;
  std::string account;
  std::string event;
  int64_t record = 0;
  int64_t afterPosition = 0;
  int32_t limit = 50;
};

// One mission of the review queue.
struct QueueRow {
  MissionRow mission;
  ReviewState state = REVIEW_AWAITING_REVIEW;
  std::string verdict;  // "within limits", "excursions: ...", "incomplete", "no data"
};

// Everything the mission page adds to MissionDetail for its review.
struct ReviewDetail {
  std::string verdict;
  ReviewState state = REVIEW_AWAITING_REVIEW;
  MissionReview review;  // the signatures as the rules see them
  std::vector<ShownSignature> signatures;
  std::vector<ShownReference> references;
  std::vector<TrailRow> trail;  // the mission's own, oldest first
};

// A signature to record, its password already checked and the rules already asked.
struct SignRequest {
  int64_t mission = 0;
  std::string account;
  SignatureMeaning meaning = MEANING_REVIEWED;
  std::string comment;
};

// An archive's people side as the pages use it. Calls come from several server threads at
// once. Only RecordSignIn, RecordSession and Sign write, and only what they name.
class ReviewSource {
 public:
  virtual ~ReviewSource() = default;

  // Whether the archive has accounts (its chain holds an "account added" event).
  virtual ReviewAnswer HasAccounts(bool& has, std::string& error) = 0;

  // The account `name` and its password's hash; ANSWER_NOT_FOUND when there is none.
  virtual ReviewAnswer FindAccount(const std::string& name, Account& account,
                                   std::string& passwordHash, std::string& error) = 0;

  // A sign-in's outcome: the account as it is after it (its failures and lock), and for a
  // failure an audit row naming the account, or "unknown account" when `name` is empty.
  virtual ReviewAnswer RecordSignIn(const std::string& name, bool good, const Account& after,
                                    std::string& error) = 0;

  // A session's audit row: "signed in" or "signed out" on the web, by `account`.
  virtual ReviewAnswer RecordSession(const std::string& account, const std::string& event,
                                     std::string& error) = 0;

  // Missions awaiting review, approval or disposition: excursions first, oldest first within;
  // at most `limit`.
  virtual ReviewAnswer Queue(int32_t limit, std::vector<QueueRow>& rows, std::string& error) = 0;

  // One mission's review; ANSWER_NOT_FOUND when no mission has the id.
  virtual ReviewAnswer Review(int64_t id, ReviewDetail& detail, std::string& error) = 0;

  // Records one signature and its audit row together. ANSWER_REFUSED with the archive's one
  // line in `error` when its own check of the rules refuses it.
  virtual ReviewAnswer Sign(const SignRequest& request, std::string& error) = 0;

  // The trail rows `filter` selects, oldest first; `more` tells whether later rows follow.
  virtual ReviewAnswer Audit(const AuditFilter& filter, std::vector<TrailRow>& rows, bool& more,
                             std::string& error) = 0;

  // The mission's certificate, a PDF of its result and every signature.
  virtual ReviewAnswer Certificate(int64_t id, std::string& pdf, std::string& error) = 0;
};
