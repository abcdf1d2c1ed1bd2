// A mission's verdict, references and signatures as rows of the chain: the rows built (their
// fields named here, beside the kinds chain_text.h builds), read back, and the mission's state
// worked out from them: the verdict and each reference as they are now, every signature with
// whether it covers them, and the review state the rules and readers are shown.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vandesk/archive/archive_chain.h"
#include "vandesk/people/people_limits.h"
#include "vandesk/people/review_state.h"

// A verdict as the chain keeps it: its kind's name ("within limits", "excursions",
// "incomplete", "no data"), its line, and what lay beyond each threshold.
struct RecordedVerdict {
  std::string kind;
  std::string text;
  int32_t belowPeriods = 0;
  int64_t belowMinutes = 0;
  int32_t abovePeriods = 0;
  int64_t aboveMinutes = 0;
};

// What a signature holds beside its time: who (account and printed name), its meaning and
// comment, and the digests of what it saw: the mission record, its three files, the verdict row
// and the references as they were.
struct SignatureFacts {
  std::string account;
  std::string fullName;
  SignatureMeaning meaning = MEANING_REVIEWED;
  std::string comment;
  std::string missionDigest;
  std::string reportSha256;
  std::string pdfSha256;
  std::string jsonSha256;
  std::string verdictDigest;
  std::string referencesDigest;
};

ChainRow VerdictRow(int64_t recordId, const RecordedVerdict& verdict);
// A reference set at a download or an import (`reason` empty), or changed later (with one).
ChainRow ReferenceRow(int64_t recordId, const std::string& account, ReferenceKey key,
                      const std::string& value, const std::string& reason);
ChainRow SignatureRow(int64_t recordId, const SignatureFacts& facts);

// A reference as the mission has it now: its latest value, who set it, when and why.
struct StateReference {
  ReferenceKey key = REFERENCE_SHIPMENT;
  std::string value;
  std::string account;
  std::string reason;
  int64_t position = 0;
  int64_t at = 0;
  int32_t zoneOffset = 0;
  int32_t changes = 0;  // values it had before this one
};

struct StateSignature {
  SignatureFacts facts;
  int64_t position = 0;
  int64_t at = 0;
  int32_t zoneOffset = 0;
  bool current = false;  // it saw the verdict and references as they are now
};

struct MissionState {
  int64_t recordId = 0;
  bool hasVerdict = false;
  RecordedVerdict verdict;                 // the latest
  std::string verdictDigest;               // that row's digest; empty without a verdict
  std::vector<StateReference> references;  // the latest of each key, in the keys' order
  std::string referencesDigest;            // of those rows' digests: what a signature saw
  std::vector<StateSignature> signatures;  // in the chain's order
  MissionReview review;                    // the same, as the rules take them
  ReviewState reviewState = REVIEW_AWAITING_REVIEW;
};

// The state from a mission's rows, oldest first; rows of other kinds or records are passed over.
void AddToMissionState(MissionState& state, const ChainRow& row);
// Finishes it once every row is in: the references' digest, which signatures are current, the
// review and its state.
void FinishMissionState(MissionState& state);

// A chain reader's visitor that adds each row to the MissionState its context is.
int16_t CollectMissionState(const ChainRow& row, void* context);

// The records whose review state these rows change (verdicts, references, signatures), each once.
std::vector<int64_t> ReviewedRecords(const ChainRow* rows, int32_t count);

// The state of one mission, read from the chain.
ArchiveResult ReadMissionState(Archive& archive, int64_t recordId, MissionState& state,
                               ArchiveMessage& message);

// The state of every mission that has a verdict, reference or signature row, by record id.
ArchiveResult ReadMissionStates(Archive& archive, std::map<int64_t, MissionState>& states,
                                ArchiveMessage& message);

// A mission's review state as the archive keeps it beside the chain.
struct KeptReview {
  int64_t recordId = 0;
  ReviewState state = REVIEW_AWAITING_REVIEW;
};

// The missions awaiting review, approval or disposition, excursions first, oldest first; at
// most `limit`. Each state is the one kept with the rows that changed it.
ArchiveResult ReadReviewQueue(Archive& archive, int32_t limit, std::vector<KeptReview>& queue,
                              ArchiveMessage& message);
// Every mission in `state`, newest first.
ArchiveResult ReadMissionsInState(Archive& archive, ReviewState state,
                                  std::vector<KeptReview>& missions, ArchiveMessage& message);
