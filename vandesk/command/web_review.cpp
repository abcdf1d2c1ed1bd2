// Each call holds the one handle for its length; signing holds the review's lock too, as
// `vandesk sign` does, so that the rules decide on the state the signature is added to.
#include "vandesk/command/web_review.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <utility>

#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/pdf_certificate.h"
#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/base/local_date.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/certificate_content.h"
#include "vandesk/command/mission_state_output.h"
#include "vandesk/command/review_lock.h"
#include "vandesk/people/lockout.h"
#include "vandesk/people/permissions.h"
#include "vandesk/web/archive_facts.h"

namespace {

ReviewAnswer Failed(const ArchiveMessage& message, std::string& error) {
  error = message.text;
  return ANSWER_FAILED;
}

// Keeps a missing record or account apart from a fault of the archive. Only a fault writes error;
// for ANSWER_NOT_FOUND it stays as the caller passed it.
ReviewAnswer AnswerOf(ArchiveResult result, const ArchiveMessage& message, std::string& error) {
  if (result == ARCHIVE_OK) return ANSWER_OK;
  if (result == ARCHIVE_NOT_FOUND) return ANSWER_NOT_FOUND;
  return Failed(message, error);
}

TrailRow TrailOf(const ChainRow& row) {
  TrailRow trail;
  trail.position = row.position;
  // Shown in the zone offset stored with the row, not that of the machine serving the page.
  trail.at = ZonedTime(row.at, row.zoneOffset);
  trail.account = ChainFieldValue(row, "account");
  trail.event = ChainFieldValue(row, "event");
  trail.record = row.recordId;
  trail.oldValue = ChainFieldValue(row, "old");
  trail.newValue = ChainFieldValue(row, "new");
  trail.reason = ChainFieldValue(row, "reason");
  return trail;
}

// The verdict in words: its line, or its kind where the row holds no line.
std::string VerdictText(const MissionState& state) {
  if (!state.hasVerdict) return "no verdict recorded";
  return state.verdict.text.empty() ? state.verdict.kind : state.verdict.text;
}

// Appends to the signatures and references without clearing them, so the caller must pass a fresh
// detail. Signatures that are no longer current are listed too, told apart by their last member.
void FillDetail(const MissionState& state, ReviewDetail& detail) {
  detail.verdict = VerdictText(state);
  detail.state = state.reviewState;
  detail.review = state.review;
  for (const StateSignature& signature : state.signatures) {
    detail.signatures.push_back(ShownSignature{signature.facts.fullName, signature.facts.account,
                                               ZonedTime(signature.at, signature.zoneOffset),
                                               signature.facts.meaning, signature.facts.comment,
                                               signature.current});
  }
  for (const StateReference& reference : state.references) {
    detail.references.push_back(ShownReference{ReferenceKeyName(reference.key), reference.value});
  }
}

// What TakeTrailRow needs from one call to the next, passed through the reader's untyped context.
// Both pointers belong to Audit and must outlive the walk.
struct TrailWalk {
  const AuditFilter* filter;
  std::vector<TrailRow>* rows;
  bool more = false;
};

int16_t TakeTrailRow(const ChainRow& row, void* context) {
  auto* walk = static_cast<TrailWalk*>(context);
  TrailRow trail = TrailOf(row);
  // Both filters are tested here although the query already narrows by one of them: it carries a
  // single field, so with an account and an event given, the event is matched only here.
  if (!walk->filter->event.empty() && trail.event != walk->filter->event) return 0;
  if (!walk->filter->account.empty() && trail.account != walk->filter->account) return 0;
  // Checked after the filters, so only a further matching row sets more. With a limit of 50, the
  // 51st match sets it, is not kept and ends the walk with 1; exactly 50 matches leave it false.
  if (static_cast<int32_t>(walk->rows->size()) == walk->filter->limit) {
    walk->more = true;
    return 1;
  }
  walk->rows->push_back(std::move(trail));
  return 0;
}

int16_t TakeMissionTrail(const ChainRow& row, void* context) {
  // Here the context is the list itself, not a TrailWalk; the query passed must go with the right
  // callback.
  static_cast<std::vector<TrailRow>*>(context)->push_back(TrailOf(row));
  return 0;
}

}  // namespace

// True with an empty review means the archive was read and has no accounts; false means it could
// not be opened or asked. Callers must test both the result and the pointer.
bool ArchiveReview::OpenIfAccounts(const ArchiveLocation& location,
                                   std::unique_ptr<ArchiveReview>& review, std::string& error) {
  review.reset();
  Archive looked{};
  ArchiveMessage message{};
  bool has = false;
  // The first opening is for reading only and just asks the question; the archive is opened for
  // change only once accounts are known to exist.
  if (!OpenArchiveAt(location, ARCHIVE_TO_READ, looked, error)) return false;
  const ArchiveResult asked = ArchiveHasAccounts(looked, has, message);
  // Closed before the result is looked at, so that both the failure and the no-accounts return
  // leave nothing open. The message is a local and outlives the handle.
  CloseArchive(looked);
  if (asked != ARCHIVE_OK) {
    error = message.text;
    return false;
  }
  if (!has) return true;
  review.reset(new ArchiveReview());
  // Kept because Sign takes the review lock by location, not by the open handle.
  review->location_ = location;
  if (!OpenArchiveAt(location, ARCHIVE_TO_CHANGE, review->archive_, error)) {
    review.reset();
    return false;
  }
  return true;
}

ArchiveReview::~ArchiveReview() {
  CloseArchive(archive_);
}

// The caller must already hold lock_. It is not taken here, since a std::mutex must not be locked
// twice by the same thread.
ReviewAnswer ArchiveReview::Appended(ChainRow* rows, int32_t count, std::string& error) {
  ArchiveMessage message{};
  if (AppendChainRows(archive_, rows, count, message) != ARCHIVE_OK) return Failed(message, error);
  return ANSWER_OK;
}

ReviewAnswer ArchiveReview::HasAccounts(bool& has, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  ArchiveMessage message{};
  return AnswerOf(ArchiveHasAccounts(archive_, has, message), message, error);
}

ReviewAnswer ArchiveReview::FindAccount(const std::string& name, Account& account,
                                        std::string& passwordHash, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  StoredAccount stored;
  ArchiveMessage message{};
  const ReviewAnswer answer =
      AnswerOf(ReadAccount(archive_, name, stored, message), message, error);
  // account and passwordHash are written only when the account was read; on any other answer the
  // caller's values are untouched.
  if (answer == ANSWER_OK) {
    account = stored.account;
    passwordHash = std::move(stored.passwordHash);
  }
  return answer;
}

// `after` is the account's state as the caller worked it out from this attempt; this call stores
// it and writes the trail rows that go with it.
ReviewAnswer ArchiveReview::RecordSignIn(const std::string& name, bool good, const Account& after,
                                         std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  ArchiveMessage message{};
  // An empty name stands for an attempt that matched no account: there is no account to change, so
  // only a trail row is added.
  if (name.empty()) {
    ChainRow row = AuditRow("unknown account", "sign-in failed", 0, "", "", "web");
    return Appended(&row, 1, error);
  }
  StoredAccount stored;
  // A name given here is expected to exist, so even a missing account answers ANSWER_FAILED, not
  // ANSWER_NOT_FOUND.
  if (ReadAccount(archive_, name, stored, message) != ARCHIVE_OK) return Failed(message, error);
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  // True only for the attempt that brings the lock on. An account already locked before this
  // attempt gets its sign-in row but no second "account locked" row.
  const bool lockedNow = !IsLocked(stored.account, now) && IsLocked(after, now);
  // Only the account part is replaced; the password hash goes back as it was just read.
  stored.account = after;
  std::vector<ChainRow> rows;
  rows.push_back(AuditRow(name, good ? "sign-in" : "sign-in failed", 0, "", "", "web"));
  if (lockedNow) rows.push_back(AuditRow(name, "account locked", 0, "", "", "web"));
  // The changed account and its one or two rows go in a single commit, so the account's state and
  // the trail are handed over together.
  if (CommitAccountChange(archive_, &stored, 1, rows.data(), static_cast<int32_t>(rows.size()),
                          message) != ARCHIVE_OK) {
    return Failed(message, error);
  }
  return ANSWER_OK;
}

ReviewAnswer ArchiveReview::RecordSession(const std::string& account, const std::string& event,
                                          std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  ChainRow row = AuditRow(account, event, 0, "", "", "web");
  return Appended(&row, 1, error);
}

ReviewAnswer ArchiveReview::Queue(int32_t limit, std::vector<QueueRow>& rows, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<KeptReview> queue;
  ArchiveMessage message{};
  if (ReadReviewQueue(archive_, limit, queue, message) != ARCHIVE_OK) return Failed(message, error);
  // Cleared only after the queue has been read. A failure on a later mission leaves the rows
  // gathered so far, so rows are to be used only with ANSWER_OK.
  rows.clear();
  // Only the page's missions are read: their records and their rows.
  for (const KeptReview& kept : queue) {
    MissionRecord record{};
    MissionState state;
    // A mission named by the queue but not found is a failure here, not ANSWER_NOT_FOUND: the
    // caller asked for the queue, not for that mission.
    if (ShowRecord(archive_, kept.recordId, record, message) != ARCHIVE_OK ||
        ReadMissionState(archive_, kept.recordId, state, message) != ARCHIVE_OK) {
      return Failed(message, error);
    }
    QueueRow row;
    row.mission = RowOfRecord(record);
    row.state = kept.state;
    row.verdict = VerdictText(state);
    rows.push_back(std::move(row));
  }
  return ANSWER_OK;
}

ReviewAnswer ArchiveReview::Review(int64_t id, ReviewDetail& detail, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  MissionRecord record{};
  MissionState state;
  ArchiveMessage message{};
  ArchiveResult result = ShowRecord(archive_, id, record, message);
  // Read only if the record was found, so result and message both belong to the first step that
  // did not succeed.
  if (result == ARCHIVE_OK) result = ReadMissionState(archive_, id, state, message);
  const ReviewAnswer answer = AnswerOf(result, message, error);
  if (answer != ANSWER_OK) return answer;
  FillDetail(state, detail);
  ChainQuery query;
  // Audit rows of this one mission, with no limit set here; they are appended to detail.trail in
  // the order the reader gives them.
  query.kind = CHAIN_AUDIT;
  query.recordId = id;
  if (ReadChainRows(archive_, query, TakeMissionTrail, &detail.trail, message) != ARCHIVE_OK) {
    return Failed(message, error);
  }
  return ANSWER_OK;
}

ReviewAnswer ArchiveReview::Sign(const SignRequest& request, std::string& error) {
  ReviewLock reviewLock;
  // The review lock is taken before the handle's mutex: while this call waits for another signer,
  // other requests can still use the archive. Taking them the other way round would hold those
  // requests up too.
  if (!TakeReviewLock(location_, reviewLock, error)) return ANSWER_FAILED;
  std::lock_guard<std::mutex> hold(lock_);
  MissionRecord record{};
  MissionState state;
  StoredAccount stored;
  ArchiveMessage message{};
  ArchiveResult result = ShowRecord(archive_, request.mission, record, message);
  if (result == ARCHIVE_OK) result = ReadMissionState(archive_, request.mission, state, message);
  if (result == ARCHIVE_OK) result = ReadAccount(archive_, request.account, stored, message);
  // From here to the release no path returns early. Each step runs only while answer is ANSWER_OK,
  // so the review lock is released on refusals and failures as well; a new step must keep to this.
  ReviewAnswer answer = AnswerOf(result, message, error);
  if (answer == ANSWER_OK) {
    // Asked again on the state as it is under the lock: another desk may have signed since.
    ActionRequest asked;
    asked.action = SigningAction(request.meaning);
    asked.archiveHasAccounts = true;
    // Both pointers lead to locals of this call, read under the locks, so the rules judge the
    // account and review as they stand now.
    asked.actor = &stored.account;
    asked.now = static_cast<int64_t>(std::time(nullptr));
    asked.review = &state.review;
    asked.text = request.comment;
    if (MayAct(asked, error) != PERMIT_ALLOWED) answer = ANSWER_REFUSED;
  }
  if (answer == ANSWER_OK) {
    SignatureFacts facts;
    facts.account = stored.account.name;
    facts.fullName = stored.account.fullName;
    facts.meaning = request.meaning;
    facts.comment = request.comment;
    // The digests tie the signature to what was read under the lock: the record, its report, PDF
    // and JSON, the verdict and the references.
    facts.missionDigest = record.recordDigest;
    facts.reportSha256 = record.report.sha256;
    facts.pdfSha256 = record.pdf.sha256;
    facts.jsonSha256 = record.json.sha256;
    facts.verdictDigest = state.verdictDigest;
    facts.referencesDigest = state.referencesDigest;
    // The signature and its audit row go in one append, so neither is submitted without the other.
    ChainRow rows[2] = {SignatureRow(request.mission, facts),
                        AuditRow(stored.account.name, "signature", request.mission, "",
                                 MeaningName(request.meaning), request.comment)};
    answer = Appended(rows, 2, error);
  }
  ReleaseReviewLock(reviewLock);
  return answer;
}

ReviewAnswer ArchiveReview::Audit(const AuditFilter& filter, std::vector<TrailRow>& rows,
                                  bool& more, std::string& error) {
  ChainQuery query;
  query.kind = CHAIN_AUDIT;
  query.recordId = filter.record;
  query.afterPosition = filter.afterPosition;
  std::time_t start = 0;
  int64_t span = 0;
  if (!filter.since.empty() && ReadLocalDate(filter.since, start, span)) {
    query.hasSince = true;
    query.since = static_cast<int64_t>(start);
  }
  if (!filter.until.empty() && ReadLocalDate(filter.until, start, span)) {
    query.hasUntil = true;
    // The day's start plus its length, so that the day named is itself covered: a start of 1000000
    // and a span of 86400 give 1086400.
    query.until = static_cast<int64_t>(start) + span;
  }
  // The query has room for one field. The account is preferred when both are given, and
  // TakeTrailRow then sifts by event.
  if (!filter.account.empty()) {
    query.field = "account";
    query.fieldValue = filter.account;
  } else if (!filter.event.empty()) {
    query.field = "event";
    query.fieldValue = filter.event;
  }
  // Must be empty before the walk: TakeTrailRow counts rows against the limit, and rows left from
  // an earlier page would use it up.
  rows.clear();
  TrailWalk walk{&filter, &rows};
  // Taken only now, since everything above works on the caller's filter and locals, not on the
  // archive.
  std::lock_guard<std::mutex> hold(lock_);
  ArchiveMessage message{};
  if (ReadChainRows(archive_, query, TakeTrailRow, &walk, message) != ARCHIVE_OK) {
    return Failed(message, error);
  }
  more = walk.more;
  return ANSWER_OK;
}

ReviewAnswer ArchiveReview::Certificate(int64_t id, std::string& pdf, std::string& error) {
  MissionRecord record{};
  MissionState state;
  std::string shown;
  {
    // The lock covers just the reading. Record, state and location text are held in locals, so the
    // PDF is made after the block without keeping other requests from the archive.
    std::lock_guard<std::mutex> hold(lock_);
    ArchiveMessage message{};
    ArchiveResult result = ShowRecord(archive_, id, record, message);
    if (result == ARCHIVE_OK) result = ReadMissionState(archive_, id, state, message);
    const ReviewAnswer answer = AnswerOf(result, message, error);
    if (answer != ANSWER_OK) return answer;
    shown = ArchiveLocationText(archive_);
  }
  DocumentFacts document;
  if (!WorkOutDocumentFacts(document, error)) return ANSWER_FAILED;
  // The version macro must expand to a string literal: it is joined to the text at compile time.
  document.madeBy = "vandesk " VANTOR_VERSION;
  return RenderCertificatePdf(MissionCertificate(record, state, shown), document, pdf, error)
             ? ANSWER_OK
             : ANSWER_FAILED;
}
