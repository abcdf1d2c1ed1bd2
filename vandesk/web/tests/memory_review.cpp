// Every call under one lock; the trail's positions count up from 1 as the chain's do.
#include "vandesk/web/tests/memory_review.h"

#include <algorithm>
#include <ctime>

#include "vandesk/people/password_hash.h"
#include "vandesk/people/permissions.h"
#include "vandesk/web/account_check.h"

namespace {

// Keeps accounts, missions and one append-only trail in memory and answers the desk's ReviewSource
// calls from them. Tests fill it through AddAccount and AddMission; the desk then signs in, lists,
// signs and audits through the overrides. Public methods take lock_ themselves, while AddRow and
// DetailOf expect it to be held already, since std::mutex cannot be locked twice by one thread. A
// mission's review state is not stored but worked out from its signatures whenever it is asked
// for.
std::string UtcText(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// Compares the first ten characters, YYYY-MM-DD, as text, which sorts the same way as the dates.
// Both ends are included: `until` 2026-01-01 keeps a row at 2026-01-01 23:59:59 UTC. An empty
// bound leaves that side open.
bool InDates(const std::string& at, const AuditFilter& filter) {
  const std::string day = at.substr(0, 10);
  return (filter.since.empty() || day >= filter.since) &&
         (filter.until.empty() || day <= filter.until);
}

}  // namespace

bool MemoryReview::AddAccount(const std::string& name, const std::string& fullName, uint8_t roles,
                              const std::string& password) {
  Password typed;
  std::string hash;
  std::string why;
  // PASSWORD_MATCHES is also what HashPassword answers on success. The hashing is deliberately
  // costly, so it is done before the lock is taken and does not hold up other calls.
  if (!PasswordFromText(password, typed) || HashPassword(typed, hash, why) != PASSWORD_MATCHES) {
    return false;
  }
  std::lock_guard<std::mutex> hold(lock_);
  Account account;
  account.name = name;
  account.fullName = fullName;
  account.roles = roles;
  // A name that exists already is replaced, password hash included.
  accounts_[name] = Kept{account, hash};
  AddRow("admin", "account added", 0, name, "");
  return true;
}

void MemoryReview::AddMission(const MissionRow& row, const std::string& verdict,
                              const std::vector<ShownReference>& references) {
  std::lock_guard<std::mutex> hold(lock_);
  // Adding an id again replaces the mission and drops its signatures; its trail rows stay. Set-up
  // calls like this one leave writes_ alone, so a test counts only the desk's writes.
  missions_[row.id] = Mission{row, verdict, references, {}};
  AddRow("operator", "download recorded", row.id, row.serial, "");
}

void MemoryReview::AddRow(const std::string& account, const std::string& event, int64_t record,
                          const std::string& newValue, const std::string& reason) {
  TrailRow row;
  // Rows are never removed, so size plus one gives 1, 2, 3 and so on without gaps.
  row.position = static_cast<int64_t>(trail_.size()) + 1;
  row.at = UtcText(now);
  row.account = account;
  row.event = event;
  row.record = record;
  row.newValue = newValue;
  row.reason = reason;
  trail_.push_back(row);
}

Account MemoryReview::AccountNamed(const std::string& name) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = accounts_.find(name);
  // An unknown name gives a default Account, not an error.
  return found == accounts_.end() ? Account{} : found->second.account;
}

std::vector<TrailRow> MemoryReview::Trail() const {
  std::lock_guard<std::mutex> hold(lock_);
  return trail_;
}

std::vector<ShownSignature> MemoryReview::SignaturesOf(int64_t id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = missions_.find(id);
  return found == missions_.end() ? std::vector<ShownSignature>{} : found->second.signatures;
}

int32_t MemoryReview::Writes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return writes_;
}

ReviewAnswer MemoryReview::HasAccounts(bool& has, std::string&) {
  std::lock_guard<std::mutex> hold(lock_);
  has = !accounts_.empty();
  return ANSWER_OK;
}

ReviewAnswer MemoryReview::FindAccount(const std::string& name, Account& account,
                                       std::string& passwordHash, std::string&) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = accounts_.find(name);
  if (found == accounts_.end()) return ANSWER_NOT_FOUND;
  account = found->second.account;
  passwordHash = found->second.hash;
  return ANSWER_OK;
}

ReviewAnswer MemoryReview::RecordSignIn(const std::string& name, bool good, const Account& after,
                                        std::string&) {
  std::lock_guard<std::mutex> hold(lock_);
  ++writes_;
  const auto found = accounts_.find(name);
  // An unknown name changes no account, but the attempt still counts as a write and, when it
  // failed, still gets its trail row.
  if (found != accounts_.end()) found->second.account = after;
  if (!good) AddRow(name.empty() ? "unknown account" : name, "sign-in failed", 0, "", "web");
  return ANSWER_OK;
}

ReviewAnswer MemoryReview::RecordSession(const std::string& account, const std::string& event,
                                         std::string&) {
  std::lock_guard<std::mutex> hold(lock_);
  ++writes_;
  AddRow(account, event, 0, "", "web");
  return ANSWER_OK;
}

// Call with lock_ held. The signatures are passed on in the order they were made, and the trail is
// picked out by mission id; account and session rows carry record 0.
ReviewDetail MemoryReview::DetailOf(const Mission& mission) const {
  ReviewDetail detail;
  detail.verdict = mission.verdict;
  detail.signatures = mission.signatures;
  detail.references = mission.references;
  for (const ShownSignature& signature : mission.signatures) {
    detail.review.signatures.push_back(
        SignatureFact{signature.meaning, signature.account, signature.current});
  }
  detail.state = MissionReviewState(detail.review);
  for (const TrailRow& row : trail_) {
    if (row.record == mission.row.id) detail.trail.push_back(row);
  }
  return detail;
}

ReviewAnswer MemoryReview::Queue(int32_t limit, std::vector<QueueRow>& rows, std::string&) {
  std::lock_guard<std::mutex> hold(lock_);
  rows.clear();
  for (const auto& [id, mission] : missions_) {
    const ReviewDetail detail = DetailOf(mission);
    // Relies on the order of the state enum: any state after REVIEW_AWAITING_DISPOSITION has left
    // the queue.
    if (detail.state > REVIEW_AWAITING_DISPOSITION) continue;
    rows.push_back(QueueRow{mission.row, detail.state, mission.verdict});
  }
  // Missions with excursions come first. The map yields ascending ids and the sort is stable, so
  // each group stays in id order.
  std::stable_sort(rows.begin(), rows.end(), [](const QueueRow& a, const QueueRow& b) {
    return a.mission.excursion && !b.mission.excursion;
  });
  // Cut only after sorting, or excursions with high ids could be lost: with limit 2, plain
  // missions 1 and 2 and excursion 3, the answer is 3, 1.
  if (rows.size() > static_cast<std::size_t>(limit)) rows.resize(static_cast<std::size_t>(limit));
  return ANSWER_OK;
}

ReviewAnswer MemoryReview::Review(int64_t id, ReviewDetail& detail, std::string&) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = missions_.find(id);
  if (found == missions_.end()) return ANSWER_NOT_FOUND;
  detail = DetailOf(found->second);
  return ANSWER_OK;
}

ReviewAnswer MemoryReview::Sign(const SignRequest& request, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto mission = missions_.find(request.mission);
  const auto account = accounts_.find(request.account);
  if (mission == missions_.end() || account == accounts_.end()) return ANSWER_NOT_FOUND;
  // Must stay alive until MayAct returns, because `ask` only points to its review.
  const ReviewDetail detail = DetailOf(mission->second);
  ActionRequest ask;
  ask.action = SigningAction(request.meaning);
  ask.archiveHasAccounts = true;
  ask.actor = &account->second.account;
  ask.now = now;
  ask.review = &detail.review;
  ask.text = request.comment;
  // A refusal returns before anything changes: no signature, no trail row, no counted write.
  // MayAct gets `error` to give the reason.
  if (MayAct(ask, error) != PERMIT_ALLOWED) return ANSWER_REFUSED;
  ++writes_;
  mission->second.signatures.push_back(ShownSignature{account->second.account.fullName,
                                                      request.account, UtcText(now),
                                                      request.meaning, request.comment, true});
  AddRow(request.account, "signature", request.mission, MeaningName(request.meaning),
         request.comment);
  return ANSWER_OK;
}

ReviewAnswer MemoryReview::Audit(const AuditFilter& filter, std::vector<TrailRow>& rows, bool& more,
                                 std::string&) {
  std::lock_guard<std::mutex> hold(lock_);
  rows.clear();
  more = false;
  for (auto at = trail_.begin(); at != trail_.end(); ++at) {
    // Paging goes by position: a caller passes the last position it has seen and gets the rows
    // after it.
    if (at->position <= filter.afterPosition) continue;
    if (!InDates(at->at, filter) || (!filter.account.empty() && at->account != filter.account) ||
        (!filter.event.empty() && at->event != filter.event) ||
        (filter.record > 0 && at->record != filter.record)) {
      continue;
    }
    // Tested only once a further row has passed the filters, so `more` promises a real match. With
    // limit 2, three matches give two rows and true; exactly two matches give false.
    if (static_cast<int32_t>(rows.size()) == filter.limit) {
      more = true;
      break;
    }
    rows.push_back(*at);
  }
  return ANSWER_OK;
}

ReviewAnswer MemoryReview::Certificate(int64_t id, std::string& pdf, std::string&) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = missions_.find(id);
  if (found == missions_.end()) return ANSWER_NOT_FOUND;
  // Only a PDF header, a comment line with the mission's id and the end marker; there are no pages
  // in it.
  pdf = "%PDF-1.4\n% certificate of mission " + std::to_string(id) + "\n%%EOF\n";
  return ANSWER_OK;
}
