// The review pages' data: each record's fields as the templates name them.
#include "vandesk/web/review_pages.h"

#include "vandesk/web/html_pages.h"
#include "vandesk/web/page_template.h"
#include "vandesk/web/review_urls.h"
#include "vandesk/web/web_assets.h"
#include "vandesk/web/web_urls.h"

namespace {

// Rows keep the order they came in. Shared by the audit page and the mission page, through
// SetTrail.
PageData TrailList(const std::vector<TrailRow>& rows) {
  PageData list = PageList();
  for (const TrailRow& row : rows) {
    PageData item = PageObject();
    item.set("at", row.at);
    item.set("account", row.account);
    item.set("event", row.event);
    // Only a positive record number gets a number and a link. For other rows both fields stay
    // unset, so the template has no mission to point to.
    if (row.record > 0) {
      item.set("record", std::to_string(row.record));
      item.set("recordHref", MissionUrl(row.record));
    }
    item.set("oldValue", row.oldValue);
    item.set("newValue", row.newValue);
    item.set("reason", row.reason);
    list.push_back(item);
  }
  return list;
}

void SetTrail(const std::vector<TrailRow>& rows, PageData& page) {
  page.set("trail", TrailList(rows));
  // A flag beside the list, so that the template can treat an empty trail as a case of its own,
  // outside the loop over rows. The signatures, references and queue rows have one too.
  page.set("hasTrail", !rows.empty());
}

PageData SignatureList(const std::vector<ShownSignature>& signatures) {
  PageData list = PageList();
  for (const ShownSignature& signature : signatures) {
    PageData item = PageObject();
    item.set("printedName", signature.printedName);
    item.set("account", signature.account);
    item.set("signedAt", signature.signedAt);
    item.set("meaning", MeaningName(signature.meaning));
    item.set("comment", signature.comment);
    item.set("current", signature.current);
    // `current` is given twice, as a flag for the template to branch on and as words to print.
    item.set("covers", signature.current ? "the current state" : "an earlier state");
    list.push_back(item);
  }
  return list;
}

PageData ReferenceList(const std::vector<ShownReference>& references) {
  PageData list = PageList();
  for (const ShownReference& reference : references) {
    PageData item = PageObject();
    item.set("key", reference.key);
    item.set("value", reference.value);
    list.push_back(item);
  }
  return list;
}

// The part of the mission page under "review": what everyone who may open the page sees, and, for
// an account with something to sign, the fields of the signing form.
PageData ReviewData(std::int64_t id, const MissionReviewView& view, const PageSession& session) {
  const ReviewDetail& review = view.review;
  PageData data = PageObject();
  data.set("verdict", review.verdict);
  // Any text other than exactly "within limits" is marked as an excursion, an empty verdict
  // included. A change to that wording where verdicts are made has to be made here too.
  data.set("verdictExcursion", review.verdict != "within limits");
  data.set("state", ReviewStateText(review.state));
  // Left unset when empty, so the template shows no blank notice; the same goes for the refusal.
  if (!view.notice.empty()) data.set("notice", view.notice);
  if (!view.refusal.empty()) data.set("refusal", view.refusal);
  data.set("signatures", SignatureList(review.signatures));
  data.set("hasSignatures", !review.signatures.empty());
  data.set("references", ReferenceList(review.references));
  data.set("hasReferences", !review.references.empty());
  SetTrail(review.trail, data);
  // Needs an account and at least one offered meaning. Otherwise the form's fields, the session's
  // token among them, are not put into the page at all.
  const bool canSign = !session.account.empty() && !view.offered.empty();
  data.set("canSign", canSign);
  if (canSign) {
    data.set("signHref", SignUrl(id));
    data.set("formToken", session.formToken);
    data.set("fullName", session.fullName);
    data.set("askName", view.askName);
    PageData meanings = PageList();
    // Each meaning goes out under the name MeaningName gives it, the text that Sign reads back
    // with ParseMeaning.
    for (const SignatureMeaning meaning : view.offered)
      meanings.push_back(PageData{"value", std::string(MeaningName(meaning))});
    data.set("meanings", meanings);
  }
  return data;
}

}  // namespace

bool RenderSignInPage(const std::string& archive, const SignInView& view, std::string& html,
                      std::string& error) {
  // The frame is made for the desk with no account, as nobody is signed in yet; the form session's
  // token comes in through `view`.
  PageSession desk;
  desk.desk = true;
  PageData page = PageFrame(archive, "Sign in", desk);
  page.set("name", view.name);
  if (!view.notice.empty()) page.set("notice", view.notice);
  if (!view.refusal.empty()) page.set("refusal", view.refusal);
  page.set("formToken", view.formToken);
  return RenderTemplate(WEB_ASSET_SIGN_IN, page, html, error);
}

bool RenderReviewQueue(const std::string& archive, const std::vector<QueueRow>& rows,
                       const PageSession& session, std::string& html, std::string& error) {
  PageData page = PageFrame(archive, "Review queue", session);
  PageData list = PageList();
  for (const QueueRow& row : rows) {
    PageData item = RowData(row.mission, row.mission.unit);
    item.set("verdict", row.verdict);
    item.set("state", ReviewStateText(row.state));
    list.push_back(item);
  }
  page.set("rows", list);
  page.set("hasRows", !rows.empty());
  return RenderTemplate(WEB_ASSET_REVIEW, page, html, error);
}

bool RenderAuditPage(const std::string& archive, const AuditFilter& filter,
                     const std::vector<TrailRow>& rows, bool more, const PageSession& session,
                     std::string& html, std::string& error) {
  PageData page = PageFrame(archive, "Audit trail", session);
  page.set("since", filter.since);
  page.set("until", filter.until);
  page.set("account", filter.account);
  page.set("event", filter.event);
  // The page position is left out on purpose: a later page of the whole trail is not a filtered
  // one. A record number counts, though it is not among the fields set above.
  page.set("filtered", !filter.since.empty() || !filter.until.empty() || !filter.account.empty() ||
                           !filter.event.empty() || filter.record > 0);
  SetTrail(rows, page);
  // A copy with only the position reset, so the link to the first page keeps the dates, account,
  // event and record of the filter.
  AuditFilter first = filter;
  first.afterPosition = 0;
  page.set("paged", filter.afterPosition > 0);
  page.set("firstHref", AuditUrl(first));
  // The next page starts after the last row shown: if that row has position 340, the link carries
  // afterPosition 340. The test for rows is needed because back() on an empty vector is undefined.
  if (more && !rows.empty()) {
    AuditFilter later = filter;
    later.afterPosition = rows.back().position;
    page.set("laterHref", AuditUrl(later));
  }
  return RenderTemplate(WEB_ASSET_AUDIT, page, html, error);
}

bool RenderReviewedMission(const std::string& archive, const MissionDetail& detail,
                           const MissionReviewView& view, const PageSession& session,
                           std::string& html, std::string& error) {
  PageData page = MissionPageData(archive, detail, session);
  // The links for signing and for the certificate both take the id from the mission that was read,
  // so they always point to the mission on the page.
  page.set("review", ReviewData(detail.row.id, view, session));
  page.set("certificateHref", CertificateUrl(detail.row.id));
  return RenderTemplate(WEB_ASSET_MISSION, page, html, error);
}
