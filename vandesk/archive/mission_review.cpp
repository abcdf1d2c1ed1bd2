// The rows of a mission's review and its state worked out from them.
#include "vandesk/archive/mission_review.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/archive/store/store_sql.h"

namespace {

// Turns verdicts, references and signatures into chain rows, and reads such rows back into a
// mission's present state. Builders and readers share the field names, and numbers travel as
// decimal text. Rows go through AddToMissionState oldest first, where a later verdict or reference
// replaces the earlier one and signatures add up. FinishMissionState must follow once the rows are
// in, as it settles which signatures are current and the review state. The two list readers at the
// end page through states kept in the store and turn to the chain for a record without one.
int64_t Number(const ChainRow& row, const char* name) {
  return std::strtoll(ChainFieldValue(row, name).c_str(), nullptr, 10);
}

ChainRow RowOf(ChainKind kind, int64_t recordId, std::vector<ChainField> fields) {
  ChainRow row;
  row.kind = kind;
  row.recordId = recordId;
  row.fields = std::move(fields);
  return row;
}

// The field names must stay those SignatureRow writes: the two lists are matched by text, which
// the compiler can't check.
SignatureFacts SignatureOf(const ChainRow& row) {
  SignatureFacts facts;
  facts.account = ChainFieldValue(row, "account");
  facts.fullName = ChainFieldValue(row, "full_name");
  ParseMeaning(ChainFieldValue(row, "meaning"), facts.meaning);
  facts.comment = ChainFieldValue(row, "comment");
  facts.missionDigest = ChainFieldValue(row, "mission_digest");
  facts.reportSha256 = ChainFieldValue(row, "report_sha256");
  facts.pdfSha256 = ChainFieldValue(row, "pdf_sha256");
  facts.jsonSha256 = ChainFieldValue(row, "json_sha256");
  facts.verdictDigest = ChainFieldValue(row, "verdict_digest");
  facts.referencesDigest = ChainFieldValue(row, "references_digest");
  return facts;
}

void AddReference(MissionState& state, const ChainRow& row) {
  StateReference reference;
  if (!ParseReferenceKey(ChainFieldValue(row, "key"), reference.key)) return;
  reference.value = ChainFieldValue(row, "value");
  reference.account = ChainFieldValue(row, "account");
  reference.reason = ChainFieldValue(row, "reason");
  reference.position = row.position;
  reference.at = row.at;
  reference.zoneOffset = row.zoneOffset;
  for (StateReference& earlier : state.references) {
    if (earlier.key != reference.key) continue;
    // The replacement takes the earlier one's place and adds to its count: a key given three times
    // ends with changes 2. The list so holds one entry for a key, its latest.
    reference.changes = earlier.changes + 1;
    earlier = reference;
    return;
  }
  // Kept in the keys' order, whatever order they were given in.
  auto at = state.references.begin();
  while (at != state.references.end() && at->key < reference.key)
    ++at;
  state.references.insert(at, reference);
}

int16_t CollectStates(const ChainRow& row, void* context) {
  auto& states = *static_cast<std::map<int64_t, MissionState>*>(context);
  MissionState& state = states[row.recordId];
  // Set before the row is added: a state just created by the map holds record 0, and
  // AddToMissionState would pass the row over.
  state.recordId = row.recordId;
  AddToMissionState(state, row);
  return 0;
}

}  // namespace

ChainRow VerdictRow(int64_t recordId, const RecordedVerdict& verdict) {
  return RowOf(CHAIN_VERDICT, recordId,
               {{"verdict", verdict.kind},
                {"text", verdict.text},
                {"below_periods", std::to_string(verdict.belowPeriods)},
                {"below_minutes", std::to_string(verdict.belowMinutes)},
                {"above_periods", std::to_string(verdict.abovePeriods)},
                {"above_minutes", std::to_string(verdict.aboveMinutes)}});
}

ChainRow ReferenceRow(int64_t recordId, const std::string& account, ReferenceKey key,
                      const std::string& value, const std::string& reason) {
  return RowOf(
      CHAIN_REFERENCE, recordId,
      {{"account", account}, {"key", ReferenceKeyName(key)}, {"value", value}, {"reason", reason}});
}

ChainRow SignatureRow(int64_t recordId, const SignatureFacts& facts) {
  return RowOf(CHAIN_SIGNATURE, recordId,
               {{"account", facts.account},
                {"full_name", facts.fullName},
                {"meaning", MeaningName(facts.meaning)},
                {"comment", facts.comment},
                {"mission_digest", facts.missionDigest},
                {"report_sha256", facts.reportSha256},
                {"pdf_sha256", facts.pdfSha256},
                {"json_sha256", facts.jsonSha256},
                {"verdict_digest", facts.verdictDigest},
                {"references_digest", facts.referencesDigest}});
}

void AddToMissionState(MissionState& state, const ChainRow& row) {
  // Compared with the id the caller put in the state beforehand; a state whose id was left at 0
  // would pass over a mission's rows.
  if (row.recordId != state.recordId) return;
  if (row.kind == CHAIN_VERDICT) {
    state.hasVerdict = true;
    state.verdict.kind = ChainFieldValue(row, "verdict");
    state.verdict.text = ChainFieldValue(row, "text");
    state.verdict.belowPeriods = static_cast<int32_t>(Number(row, "below_periods"));
    state.verdict.belowMinutes = Number(row, "below_minutes");
    state.verdict.abovePeriods = static_cast<int32_t>(Number(row, "above_periods"));
    state.verdict.aboveMinutes = Number(row, "above_minutes");
    // Kept from the row itself, since a signature names the verdict it saw by this digest.
    state.verdictDigest = row.digest;
  } else if (row.kind == CHAIN_REFERENCE) {
    AddReference(state, row);
  } else if (row.kind == CHAIN_SIGNATURE) {
    StateSignature signature;
    signature.facts = SignatureOf(row);
    signature.position = row.position;
    signature.at = row.at;
    signature.zoneOffset = row.zoneOffset;
    state.signatures.push_back(signature);
  }
}

void FinishMissionState(MissionState& state) {
  // What a signature saw of the references: the rows that gave each key its value.
  std::string seen;
  for (const StateReference& reference : state.references) {
    // Positions are hashed, not values: setting a key again to the same value moves it from, say,
    // position 12 to 40, and signatures made before are then no longer current. The keys' fixed
    // order lets the same rows give the same text each time.
    seen += std::string(ReferenceKeyName(reference.key)) + "=" +
            std::to_string(reference.position) + "\n";
  }
  char digest[DIGEST_TEXT_SIZE] = {};
  Sha256Text(seen, digest);
  state.referencesDigest = digest;
  // Emptied first, so that finishing a state twice doesn't list its signatures twice.
  state.review.signatures.clear();
  for (StateSignature& signature : state.signatures) {
    // Both digests must match; a difference in either one is enough to make the signature no
    // longer current.
    signature.current = signature.facts.verdictDigest == state.verdictDigest &&
                        signature.facts.referencesDigest == state.referencesDigest;
    state.review.signatures.push_back(
        {signature.facts.meaning, signature.facts.account, signature.current});
  }
  state.reviewState = MissionReviewState(state.review);
}

int16_t CollectMissionState(const ChainRow& row, void* context) {
  AddToMissionState(*static_cast<MissionState*>(context), row);
  return 0;
}

// Ids come in the order first met: a verdict for 7, a reference for 7 and a signature for 5 give
// 7, 5.
std::vector<int64_t> ReviewedRecords(const ChainRow* rows, int32_t count) {
  std::vector<int64_t> records;
  for (int32_t i = 0; i < count; ++i) {
    const ChainKind kind = rows[i].kind;
    if (kind != CHAIN_VERDICT && kind != CHAIN_REFERENCE && kind != CHAIN_SIGNATURE) continue;
    if (std::find(records.begin(), records.end(), rows[i].recordId) == records.end())
      records.push_back(rows[i].recordId);
  }
  return records;
}

ArchiveResult ReadMissionState(Archive& archive, int64_t recordId, MissionState& state,
                               ArchiveMessage& message) {
  // Whatever the caller's state held is dropped first, or rows of an earlier reading would mix
  // with these. On a fault the state is left unfinished, so the result must be looked at before it
  // is used.
  state = MissionState{};
  state.recordId = recordId;
  ChainQuery query;
  query.recordId = recordId;
  const ArchiveResult result = ReadChainRows(archive, query, CollectMissionState, &state, message);
  if (result == ARCHIVE_OK) FinishMissionState(state);
  return result;
}

ArchiveResult ReadMissionStates(Archive& archive, std::map<int64_t, MissionState>& states,
                                ArchiveMessage& message) {
  states.clear();
  for (const ChainKind kind : {CHAIN_VERDICT, CHAIN_REFERENCE, CHAIN_SIGNATURE}) {
    ChainQuery query;
    query.kind = kind;
    const ArchiveResult result = ReadChainRows(archive, query, CollectStates, &states, message);
    if (result != ARCHIVE_OK) return result;
  }
  // Read a kind at a time, each in the chain's order: the latest verdict, the latest value of
  // each key and the signatures' order are each a matter of one kind alone.
  for (auto& entry : states)
    FinishMissionState(entry.second);
  return ARCHIVE_OK;
}

namespace {

// A kept state of -1 was carried over from before states were kept: worked out from the chain.
ArchiveResult StateOf(Archive& archive, int64_t recordId, int64_t kept, ReviewState& state,
                      ArchiveMessage& message) {
  if (kept >= 0) {
    // The stored number is the enumerator's own value, so renumbering ReviewState would change the
    // meaning of states already kept.
    state = static_cast<ReviewState>(kept);
    return ARCHIVE_OK;
  }
  MissionState worked;
  const ArchiveResult result = ReadMissionState(archive, recordId, worked, message);
  // On a fault this is only the initial state, so callers look at the result first.
  state = worked.reviewState;
  return result;
}

ArchiveResult ReadNumbers(Archive& archive, const char* sql, const std::vector<int64_t>& params,
                          int32_t columns, std::vector<std::vector<int64_t>>& rows,
                          ArchiveMessage& message) {
  std::vector<std::string> texts;
  for (const int64_t param : params)
    texts.push_back(std::to_string(param));
  return archive.state->backend->readNumbers(archive.state->store, sql, texts, columns, rows,
                                             message);
}

// Rows asked for at a time. Both readers take a shorter page as the last one: 450 rows come as
// 200, 200 and 50, while 400 need a third, empty page.
constexpr int64_t QUEUE_PAGE = 200;

}  // namespace

ArchiveResult ReadReviewQueue(Archive& archive, int32_t limit, std::vector<KeptReview>& queue,
                              ArchiveMessage& message) {
  queue.clear();
  // Excursions first, then the rest, each paged by record.
  for (const int64_t excursion : {int64_t{1}, int64_t{0}}) {
    // Starts over for the second pass, as the rest are paged from the lowest id too; ids begin at
    // 1.
    int64_t after = 0;
    for (;;) {
      std::vector<std::vector<int64_t>> rows;
      ArchiveResult result = ReadNumbers(archive, SQL_READ_REVIEW_QUEUE,
                                         {excursion, after, QUEUE_PAGE}, 2, rows, message);
      if (result != ARCHIVE_OK) return result;
      for (const std::vector<int64_t>& row : rows) {
        KeptReview kept;
        kept.recordId = row[0];
        result = StateOf(archive, row[0], row[1], kept.state, message);
        if (result != ARCHIVE_OK) return result;
        // Relies on the order of ReviewState's values: the states to be queued must come no later
        // than disposition, and the others after it.
        if (kept.state <= REVIEW_AWAITING_DISPOSITION) queue.push_back(kept);
        if (static_cast<int32_t>(queue.size()) >= limit) return ARCHIVE_OK;
        // Moves on past records that were not queued as well; otherwise a full page of them would
        // be read again without end.
        after = row[0];
      }
      if (static_cast<int64_t>(rows.size()) < QUEUE_PAGE) break;
    }
  }
  return ARCHIVE_OK;
}

ArchiveResult ReadMissionsInState(Archive& archive, ReviewState state,
                                  std::vector<KeptReview>& missions, ArchiveMessage& message) {
  missions.clear();
  // Ids rise in the order recorded, so paging downward from the largest value gives the newest
  // first.
  int64_t before = INT64_MAX;
  for (;;) {
    std::vector<std::vector<int64_t>> rows;
    ArchiveResult result =
        ReadNumbers(archive, SQL_READ_REVIEW_STATE,
                    {static_cast<int64_t>(state), before, QUEUE_PAGE}, 2, rows, message);
    if (result != ARCHIVE_OK) return result;
    for (const std::vector<int64_t>& row : rows) {
      KeptReview kept;
      kept.recordId = row[0];
      result = StateOf(archive, row[0], row[1], kept.state, message);
      if (result != ARCHIVE_OK) return result;
      // Checked again because a record kept as -1 may be worked out to be in another state.
      if (kept.state == state) missions.push_back(kept);
      before = row[0];
    }
    if (static_cast<int64_t>(rows.size()) < QUEUE_PAGE) return ARCHIVE_OK;
  }
}
