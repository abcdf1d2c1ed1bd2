// The review desk's pages: sign-in, the review queue, the audit trail and the mission page with
// its review, rendered from the compiled-in templates. Every value from people goes through the
// template library's escaping; nothing here builds markup.
#pragma once

#include <string>
#include <vector>

#include "vandesk/people/review_state.h"
#include "vandesk/web/page_session.h"
#include "vandesk/web/review_source.h"
#include "vandesk/web/web_source.h"

// The sign-in form: the name typed (given back after a refusal, never the password), a line
// for the person, and the token of the form's own session.
struct SignInView {
  std::string name;
  std::string notice;
  std::string refusal;
  std::string formToken;
};

// The mission page's review as the signed-in account sees it.
struct MissionReviewView {
  ReviewDetail review;
  std::vector<SignatureMeaning> offered;  // what the rules let this account sign now
  bool askName = false;                   // the session's first signing
  std::string notice;                     // the result of the signing just made
  std::string refusal;                    // why a signing was refused
};

// Each returns true with the page in `html`; false with the template library's complaint.
bool RenderSignInPage(const std::string& archive, const SignInView& view, std::string& html,
                      std::string& error);
bool RenderReviewQueue(const std::string& archive, const std::vector<QueueRow>& rows,
                       const PageSession& session, std::string& html, std::string& error);
bool RenderAuditPage(const std::string& archive, const AuditFilter& filter,
                     const std::vector<TrailRow>& rows, bool more, const PageSession& session,
                     std::string& html, std::string& error);
bool RenderReviewedMission(const std::string& archive, const MissionDetail& detail,
                           const MissionReviewView& view, const PageSession& session,
                           std::string& html, std::string& error);
