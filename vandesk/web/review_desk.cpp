// The review desk's checks and handlers. A request is answered by what its session may see; a
// change goes through the same steps every time: its origin (before routing), its session and
// that session's token, the values' limits, the password, then people/'s table, then the
// archive, which asks the table once more as it writes.
#include "vandesk/web/review_desk.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <regex>
#include <utility>
#include <vector>

#include "vandesk/people/people_limits.h"
#include "vandesk/people/permissions.h"
#include "vandesk/web/account_check.h"
#include "vandesk/web/html_pages.h"
#include "vandesk/web/review_pages.h"
#include "vandesk/web/review_urls.h"
#include "vandesk/web/session_cookie.h"
#include "vandesk/web/web_responses.h"
#include "vandesk/web/web_urls.h"

namespace {

using httplib::Request;
using httplib::Response;

// The queue page shows this many missions; the rest follow as the first are signed.
constexpr int32_t QUEUE_ROWS = 200;

// Matched against the whole path, so /missions/12/sign passes and /missions/12/sign/ does not.
// Keep it in step with the POST route in Install.
const std::regex SIGN_PATH(R"(/missions/(\d+)/sign)");

bool Reading(const Request& request) {
  return request.method == "GET" || request.method == "HEAD";
}

// The paths that Check lets a POST through to. A new POST route has to be added here as well as in
// Install, or Check answers it with 405 before routing.
bool PostPath(const std::string& path) {
  return path == SIGN_IN_PATH || path == SIGN_OUT_PATH || std::regex_match(path, SIGN_PATH);
}

// Pages anyone may load: the sign-in form, the stylesheet, and the read-only token's link.
bool OpenPath(const std::string& path) {
  return path == SIGN_IN_PATH || path == "/style.css" || path == "/login";
}

bool IsLoopbackPeer(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// 303 makes the browser follow with a GET, so reloading the page after a sign-in or a signature
// does not send the form again.
void Redirect(Response& response, const std::string& to) {
  response.set_redirect(to, 303);
}

// A page of the desk for nobody signed in.
PageSession DeskOnly() {
  PageSession session;
  session.desk = true;
  return session;
}

std::string SessionKeyOf(const Request& request) {
  return CookieValue(request.get_header_value("Cookie"), ACCOUNT_COOKIE);
}

}  // namespace

int64_t WallSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

// Who sent a request: a signed-in session, a form session before sign-in, the read-only
// token, or nobody.
struct ReviewDesk::Who {
  // The cookie's value as sent, filled in even when it names no live session; `live` tells whether
  // `session` can be relied on.
  std::string key;
  WebSession session;
  bool live = false;      // the cookie names a live session (signed in or a form's)
  bool signedIn = false;  // ... with an account
  bool readOnly = false;  // today's token, without an account
  // Lets Check tell a session that has ended from a first visit without a cookie.
  bool cookieSent = false;
};

// The options are copied, but the sources and the gate are held by reference. Two clocks are in
// use: the sessions run on steadyClock, while password and permission checks are given wallClock.
ReviewDesk::ReviewDesk(WebSource& web, ReviewSource& review, AccessGate& gate,
                       const ReviewDeskOptions& options,
                       std::function<void(const std::string&)> log)
    : web_(web),
      review_(review),
      gate_(gate),
      options_(options),
      sessions_(options.sessions, options.steadyClock),
      log_(std::move(log)) {}

void ReviewDesk::Log(const std::string& line) const {
  // Without a log function the line is dropped; calling an empty std::function would throw.
  if (log_) log_(line);
}

// Works out the sender in order of strength. Touch looks the cookie's key up and fills `session`;
// an empty account there marks a form session from before sign-in. The read-only token counts only
// without a signed-in account, and only when the gate is guarded: with an unguarded gate the
// desk's pages need a sign-in.
ReviewDesk::Who ReviewDesk::Identify(const Request& request) {
  Who who;
  who.key = SessionKeyOf(request);
  who.cookieSent = !who.key.empty();
  who.live = sessions_.Touch(who.key, who.session);
  who.signedIn = who.live && !who.session.account.empty();
  who.readOnly =
      !who.signedIn && gate_.Guarded() &&
      gate_.Admits(request.get_header_value("Authorization"), request.get_header_value("Cookie"));
  return who;
}

OwnOrigin ReviewDesk::OriginOf(const Request& request) const {
  if (options_.behindProxy) return options_.publicOrigin;
  return OwnOrigin{options_.secure ? "https" : "http", Lower(request.get_header_value("Host"))};
}

PageSession ReviewDesk::SessionOf(const Request& request) {
  const Who who = Identify(request);
  PageSession page;
  page.desk = true;
  // A reader with the token, or nobody, gets a page with a blank account and no form token, and so
  // no signing form.
  if (!who.signedIn) return page;
  page.account = who.session.account;
  page.formToken = who.session.formToken;
  page.hasSigned = who.session.hasSigned;
  Account account;
  std::string hash;
  std::string error;
  // When the account cannot be looked up the page still goes out, with the account name in place
  // of the full name.
  page.fullName = review_.FindAccount(page.account, account, hash, error) == ANSWER_OK
                      ? account.fullName
                      : page.account;
  return page;
}

// The tests run from the connection inwards: the peer, the Host, the method and path, the origin
// of a POST, and last, for a read, the session. Each refusal writes its response and returns true,
// so no handler runs after it.
bool ReviewDesk::Check(const Request& request, Response& response) {
  if (options_.behindProxy && !IsLoopbackPeer(request.remote_addr)) {
    SendText(response, 403, "This server answers only to its proxy on loopback.");
    return true;
  }
  // Only the request's Host is lowered, so publicOrigin.authority must be in lower case already,
  // as ParseOrigin leaves it.
  if (options_.behindProxy &&
      Lower(request.get_header_value("Host")) != options_.publicOrigin.authority) {
    SendText(response, 403, "This server answers only to " + options_.publicOrigin.Text() + ".");
    return true;
  }
  if (!Reading(request)) {
    // Allow names what the path does take: PUT /missions/7/sign is told "POST", and POST
    // /missions/7 is told "GET, HEAD".
    if (request.method != "POST" || !PostPath(request.path)) {
      response.set_header("Allow", PostPath(request.path) ? "POST" : "GET, HEAD");
      response.set_header("Connection", "close");
      SendText(response, 405, "Only the desk's forms change anything, each with a POST.");
      return true;
    }
    if (!FromOwnOrigin(OriginOf(request), request.get_header_value("Origin"),
                       request.has_header("Origin"), request.get_header_value("Referer"))) {
      SendText(response, 403, "Refused: the form was not sent from this desk's own pages.");
      return true;
    }
    // A POST passes here on its origin alone. Session and form token are left to SignIn, SignOut
    // and Sign, and a new POST handler must check them itself.
    return false;
  }
  // Sign-in is left out because its path has a GET too, the form itself.
  if (PostPath(request.path) && request.path != SIGN_IN_PATH) {
    response.set_header("Allow", "POST");
    SendText(response, 405, "A GET changes nothing: sign and sign out with the page's buttons.");
    return true;
  }
  // Must come before the session test: the sign-in page would otherwise redirect to itself.
  if (OpenPath(request.path)) return false;
  const Who who = Identify(request);
  if (who.signedIn || who.readOnly) return false;
  // A cookie that names no live session is one that has ended (or one of an earlier run).
  const bool ended = who.cookieSent && !who.live;
  // A live form session, with no account yet, is not an ended one, so it goes to the plain form
  // without the notice.
  Redirect(response, ended ? std::string(SIGN_IN_PATH) + "?ended=1" : SIGN_IN_PATH);
  return true;
}

// Last step of every HTML answer. A failed rendering replaces the intended status with a 500 in
// plain text; SendError is no help here, since it renders a template and ends in this same method.
void ReviewDesk::SendHtml(Response& response, int status, bool rendered, const std::string& html,
                          const std::string& error) {
  if (!rendered) {
    Log(error);
    SendText(response, 500, "The page could not be made.");
    return;
  }
  response.status = status;
  response.set_content(html, HTML_TYPE);
}

void ReviewDesk::SendError(Response& response, int status, const std::string& title,
                           const std::string& message, const PageSession&) {
  // An error page carries no form, and so no session's token: the desk's links only.
  std::string html;
  std::string error;
  const bool rendered = RenderErrorPage(web_.Name(), title, message, html, error, DeskOnly());
  SendHtml(response, status, rendered, html, error);
}

void ReviewDesk::SendSignInForm(Response& response, int status, const std::string& formKey,
                                const std::string& name, const std::string& notice,
                                const std::string& refusal) {
  WebSession form;
  std::string key = formKey;
  // The order matters: `form` has an account to look at only once Touch has filled it. A session
  // that is signed in is never reused for the form, so an empty, dead or signed-in key leads to
  // Begin with no account.
  if (key.empty() || !sessions_.Touch(key, form) || !form.account.empty()) {
    if (!sessions_.Begin("", formKey, key, form)) {
      SendText(response, 500, "No random bytes for the sign-in form.");
      return;
    }
  }
  // The cookie and the form's token must come from the same session, since SignIn compares the
  // posted token with the one of the session that the cookie names.
  response.set_header("Set-Cookie", AccountCookie(key, options_.secure));
  std::string html;
  std::string error;
  const bool rendered =
      RenderSignInPage(web_.Name(), SignInView{name, notice, refusal, form.formToken}, html, error);
  SendHtml(response, status, rendered, html, error);
}

void ReviewDesk::SignInForm(const Request& request, Response& response) {
  const Who who = Identify(request);
  if (who.signedIn) {
    Redirect(response, REVIEW_PATH);
    return;
  }
  std::string notice;
  // The minutes come from the configured idle limit by whole division: 1800 seconds read as 30.
  // With both parameters present, "ended" wins.
  if (request.has_param("ended")) {
    notice = "The session has ended (" + std::to_string(options_.sessions.idleSeconds / 60) +
             " minutes without a request, or 12 hours since sign-in): sign in again.";
  } else if (request.has_param("out")) {
    notice = "Signed out.";
  }
  // A live form session is kept (a browser may load the form twice, for its icon too); the key
  // changes at sign-in, so a key seen before it is worth nothing after.
  SendSignInForm(response, 200, who.live ? who.key : "", "", notice, "");
}

// Moves from a form session to an account's session: the form must be live and its token right
// before the password is looked at, and the sign-in must be in the archive before the browser gets
// the new cookie.
void ReviewDesk::SignIn(const Request& request, Response& response) {
  const Who who = Identify(request);
  const std::string name = request.get_param_value("account");
  // The empty key makes SendSignInForm begin a new form session. The later refusals pass who.key
  // instead and keep the present one; the typed account name is kept in either case.
  if (!who.live || who.signedIn) {
    SendSignInForm(response, 403, "", name, "", "The sign-in form had expired: sign in again.");
    return;
  }
  if (!SameSecret(request.get_param_value("token"), who.session.formToken)) {
    SendSignInForm(response, 403, who.key, name, "",
                   "The form's anti-forgery token does not match: sign in from this page.");
    return;
  }
  Password password;
  PasswordFromText(request.get_param_value("password"), password);
  Account account;
  std::string message;
  const SignInOutcome outcome =
      CheckAccountPassword(review_, name, password, options_.wallClock(), account, message);
  // Trouble in the archive, not a wrong password: the message goes to the log and the browser gets
  // a general page. For the other refusals the message is shown above the form.
  if (outcome == SIGN_IN_FAILED) {
    Log(message);
    SendError(response, 500, "Sign-in failed",
              "The archive could not record the sign-in; the "
              "server's log says why.",
              DeskOnly());
    return;
  }
  if (outcome != SIGN_IN_OK) {
    SendSignInForm(response, 403, who.key, name, "", message);
    return;
  }
  std::string key;
  WebSession session;
  std::string error;
  // The form session's key is handed over and a new key comes back. The session is begun under the
  // name in the account record, not the text typed into the form.
  if (!sessions_.Begin(account.name, who.key, key, session)) {
    SendText(response, 500, "No random bytes for the session.");
    return;
  }
  // The session already exists at this point. If the archive cannot record it, it is ended and its
  // key is never sent, so no sign-in works without its record.
  if (review_.RecordSession(account.name, "signed in", error) != ANSWER_OK) {
    sessions_.End(key);
    Log("the sign-in could not be recorded: " + error);
    SendError(response, 500, "Sign-in failed",
              "The archive could not record the sign-in; the "
              "server's log says why.",
              DeskOnly());
    return;
  }
  response.set_header("Set-Cookie", AccountCookie(key, options_.secure));
  Redirect(response, REVIEW_PATH);
}

// Three cases: a signed-in session with the right token is recorded and ended; with a wrong token
// it gets 403 and stays signed in; with no signed-in session there is nothing to end, and only the
// cookie is cleared.
void ReviewDesk::SignOut(const Request& request, Response& response) {
  const Who who = Identify(request);
  if (who.signedIn && SameSecret(request.get_param_value("token"), who.session.formToken)) {
    std::string error;
    // Unlike at sign-in, a failed record stops nothing: it is logged and the session ends all the
    // same.
    if (review_.RecordSession(who.session.account, "signed out", error) != ANSWER_OK) {
      Log("the sign-out could not be recorded: " + error);
    }
    sessions_.End(who.key);
  } else if (who.signedIn) {
    SendText(response, 403, "The form's anti-forgery token does not match.");
    return;
  }
  response.set_header("Set-Cookie", ClearedAccountCookie(options_.secure));
  Redirect(response, std::string(SIGN_IN_PATH) + "?out=1");
}

void ReviewDesk::Queue(const Request& request, Response& response) {
  const PageSession session = SessionOf(request);
  std::vector<QueueRow> rows;
  std::string error;
  if (review_.Queue(QUEUE_ROWS, rows, error) != ANSWER_OK) {
    Log("the archive could not be read for the review queue: " + error);
    SendError(response, 500, "Archive unreadable",
              "The archive could not be read; the server's log says why.", session);
    return;
  }
  std::string html;
  const bool rendered = RenderReviewQueue(web_.Name(), rows, session, html, error);
  SendHtml(response, 200, rendered, html, error);
}

// Makes the mission page from two reads, the mission itself and its review. Both Mission and a
// refused Sign end here, so a refusal shows the state as it is now, under the status the caller
// chose.
void ReviewDesk::SendMission(Response& response, int status, int64_t id, const PageSession& session,
                             const std::string& notice, const std::string& refusal) {
  MissionDetail detail;
  std::string error;
  const SourceResult shown = web_.ShowMission(id, detail, error);
  MissionReviewView view;
  // The review is not read when the mission could not be; ANSWER_FAILED then only fills the place,
  // and `shown` decides between 404 and 500.
  const ReviewAnswer reviewed =
      shown == SOURCE_OK ? review_.Review(id, view.review, error) : ANSWER_FAILED;
  if (shown != SOURCE_OK || reviewed != ANSWER_OK) {
    const bool missing = shown == SOURCE_NOT_FOUND || reviewed == ANSWER_NOT_FOUND;
    if (!missing) {
      Log("the archive could not be read for mission " + std::to_string(id) + ": " + error);
    }
    SendError(response, missing ? 404 : 500, missing ? "Not found" : "Archive unreadable",
              missing ? "The archive holds no mission " + std::to_string(id) + "."
                      : "The archive could not be read; the server's log says why.",
              session);
    return;
  }
  view.notice = notice;
  view.refusal = refusal;
  // Must agree with Sign, which demands the account name on the same condition.
  view.askName = !session.hasSigned;
  Account account;
  std::string hash;
  // If the lookup fails, `offered` stays empty: the page is still shown, without the signing form.
  if (!session.account.empty() &&
      review_.FindAccount(session.account, account, hash, error) == ANSWER_OK) {
    // Relies on the meanings being numbered without a gap from MEANING_REVIEWED to
    // MEANING_REJECTED; one numbered outside that range would never be offered.
    for (uint8_t meaning = MEANING_REVIEWED; meaning <= MEANING_REJECTED; ++meaning) {
      ActionRequest ask;
      ask.action = SigningAction(static_cast<SignatureMeaning>(meaning));
      ask.archiveHasAccounts = true;
      ask.actor = &account;
      ask.now = options_.wallClock();
      ask.review = &view.review.review;
      // No comment has been written yet, so ask.text is left unset and the reason for a no is
      // dropped. This only picks the choices to show; Sign asks again with the comment.
      ask.offerOnly = true;
      std::string why;
      if (MayAct(ask, why) == PERMIT_ALLOWED) {
        view.offered.push_back(static_cast<SignatureMeaning>(meaning));
      }
    }
  }
  std::string html;
  const bool rendered = RenderReviewedMission(web_.Name(), detail, view, session, html, error);
  SendHtml(response, status, rendered, html, error);
}

void ReviewDesk::Mission(const Request& request, Response& response) {
  int64_t id = 0;
  const PageSession session = SessionOf(request);
  // The route lets through digits of any length, so the number can still be one that
  // ParseMissionId does not take.
  if (!ParseMissionId(request.matches[1], id)) {
    SendError(response, 404, "Not found", "No mission has that number.", session);
    return;
  }
  std::string notice;
  SignatureMeaning meaning = MEANING_REVIEWED;
  // Set by Sign's redirect. The value is turned into a meaning and printed through MeaningName, so
  // the query's own text never reaches the page; an unknown or absent value gives no notice.
  if (ParseMeaning(request.get_param_value("signed"), meaning)) {
    notice = std::string("Your signature is recorded: ") + MeaningName(meaning) + ".";
  }
  SendMission(response, 200, id, session, notice, "");
}

// The cheap checks come first (number, session, token, meaning, comment, account name), so a badly
// filled form is turned back before a password is tried. Then follow the password, a fresh read of
// the review, MayAct, and the write.
void ReviewDesk::Sign(const Request& request, Response& response) {
  const Who who = Identify(request);
  int64_t id = 0;
  if (!ParseMissionId(request.matches[1], id)) {
    SendText(response, 404, "No mission has that number.");
    return;
  }
  if (!who.signedIn) {
    SendText(response, 403, "Sign in to sign: the read-only token signs nothing.");
    return;
  }
  if (!SameSecret(request.get_param_value("token"), who.session.formToken)) {
    SendText(response, 403, "The form's anti-forgery token does not match.");
    return;
  }
  const PageSession session = SessionOf(request);
  // Shows the mission page again with the reason above it. Used once the session and token have
  // been checked; the refusals before that are plain text.
  const auto refuse = [&](int status, const std::string& why) {
    SendMission(response, status, id, session, "", "Not signed: " + why);
  };
  SignatureMeaning meaning = MEANING_REVIEWED;
  if (!ParseMeaning(request.get_param_value("meaning"), meaning)) {
    refuse(400, "choose what the signature means.");
    return;
  }
  const std::string comment = request.get_param_value("comment");
  std::string why;
  if (!CheckComment(comment, "comment", why)) {
    refuse(400, why);
    return;
  }
  // Compared exactly, letter case included. After the session's first recorded signature the name
  // is no longer asked for, but the password is, for every signature.
  if (!who.session.hasSigned && request.get_param_value("account") != who.session.account) {
    refuse(403,
           "the first signing of a session asks the account name again, and it must be "
           "the signed-in account's.");
    return;
  }
  Password password;
  PasswordFromText(request.get_param_value("password"), password);
  Account account;
  std::string message;
  // The password is checked against the session's account, never against a name from the form, so
  // nobody can sign as another account from this session. It also fills `account`, which MayAct
  // then judges.
  const SignInOutcome outcome = CheckAccountPassword(review_, who.session.account, password,
                                                     options_.wallClock(), account, message);
  if (outcome == SIGN_IN_FAILED) {
    Log(message);
    SendError(response, 500, "Not signed",
              "The archive could not check the password; the "
              "server's log says why.",
              session);
    return;
  }
  if (outcome != SIGN_IN_OK) {
    refuse(403, message);
    return;
  }
  ReviewDetail detail;
  std::string error;
  const ReviewAnswer reviewed = review_.Review(id, detail, error);
  if (reviewed != ANSWER_OK) {
    // Possible although the form came from a mission page: the number in the posted path need not
    // be one the archive holds.
    if (reviewed == ANSWER_NOT_FOUND) {
      SendError(response, 404, "Not found",
                "The archive holds no mission " + std::to_string(id) + ".", session);
    } else {
      Log("the archive could not be read for mission " + std::to_string(id) + ": " + error);
      SendError(response, 500, "Archive unreadable",
                "The archive could not be read; the server's log says why.", session);
    }
    return;
  }
  ActionRequest ask;
  ask.action = SigningAction(meaning);
  ask.archiveHasAccounts = true;
  ask.actor = &account;
  ask.now = options_.wallClock();
  ask.review = &detail.review;
  ask.text = comment;
  if (MayAct(ask, why) != PERMIT_ALLOWED) {
    refuse(403, why);
    return;
  }
  const ReviewAnswer signedAnswer =
      review_.Sign(SignRequest{id, account.name, meaning, comment}, error);
  // The archive can still say no after MayAct has allowed it; its reason comes back in `error` and
  // is shown to the signer, while a failure goes to the log.
  if (signedAnswer == ANSWER_REFUSED) {
    refuse(403, error);
    return;
  }
  if (signedAnswer != ANSWER_OK) {
    Log("the signature could not be recorded: " + error);
    SendError(response, 500, "Not signed",
              "The archive could not record the signature; the server's log says why.", session);
    return;
  }
  // Only after the archive holds the signature: a failed first attempt leaves the session still
  // asking for the account name.
  sessions_.MarkSigned(who.key);
  Redirect(response, MissionUrl(id) + "?signed=" + MeaningName(meaning));
}

void ReviewDesk::Audit(const Request& request, Response& response) {
  const PageSession session = SessionOf(request);
  QueryParameters query;
  // A repeated parameter keeps its last value: account=a&account=b filters by b.
  for (const auto& [name, value] : request.params)
    query[name] = value;
  AuditFilter filter;
  std::string error;
  if (!ParseAuditFilter(query, filter, error)) {
    SendError(response, 400, "Bad filter", error, session);
    return;
  }
  std::vector<TrailRow> rows;
  bool more = false;
  if (review_.Audit(filter, rows, more, error) != ANSWER_OK) {
    Log("the archive could not be read for the audit trail: " + error);
    SendError(response, 500, "Archive unreadable",
              "The archive could not be read; the server's log says why.", session);
    return;
  }
  std::string html;
  const bool rendered = RenderAuditPage(web_.Name(), filter, rows, more, session, html, error);
  SendHtml(response, 200, rendered, html, error);
}

void ReviewDesk::Certificate(const Request& request, Response& response) {
  int64_t id = 0;
  const PageSession session = SessionOf(request);
  if (!ParseMissionId(request.matches[1], id)) {
    SendError(response, 404, "Not found", "No mission has that number.", session);
    return;
  }
  std::string pdf;
  std::string error;
  const ReviewAnswer made = review_.Certificate(id, pdf, error);
  if (made != ANSWER_OK) {
    // A missing mission is an ordinary 404 and is not logged; other failures are.
    if (made != ANSWER_NOT_FOUND)
      Log("the certificate of mission " + std::to_string(id) + " could not be made: " + error);
    SendError(response, made == ANSWER_NOT_FOUND ? 404 : 500, "No certificate",
              made == ANSWER_NOT_FOUND
                  ? "The archive holds no mission " + std::to_string(id) + "."
                  : "The certificate could not be made; the server's log says why.",
              session);
    return;
  }
  response.status = 200;
  // The name is built from the parsed number alone, such as mission-42-certificate.pdf, so it
  // needs no quoting or escaping.
  response.set_header("Content-Disposition", "attachment; filename=\"mission-" +
                                                 std::to_string(id) + "-certificate.pdf\"");
  response.set_content(pdf, "application/pdf");
}

void ReviewDesk::Install(httplib::Server& server) {
  // Turns a member function into a handler for the server. The handler captures `this`, so the
  // desk must live as long as the server may call its routes.
  const auto page = [this](void (ReviewDesk::*handler)(const Request&, Response&)) {
    return [this, handler](const Request& request, Response& response) {
      (this->*handler)(request, response);
    };
  };
  server.Get(SIGN_IN_PATH, page(&ReviewDesk::SignInForm));
  server.Post(SIGN_IN_PATH, page(&ReviewDesk::SignIn));
  server.Post(SIGN_OUT_PATH, page(&ReviewDesk::SignOut));
  server.Get(REVIEW_PATH, page(&ReviewDesk::Queue));
  server.Get(AUDIT_PATH, page(&ReviewDesk::Audit));
  server.Get(R"(/missions/(\d+))", page(&ReviewDesk::Mission));
  // The same pattern as SIGN_PATH: Check uses that one to let the POST through, and this one
  // routes it here.
  server.Post(R"(/missions/(\d+)/sign)", page(&ReviewDesk::Sign));
  server.Get(R"(/missions/(\d+)/certificate\.pdf)", page(&ReviewDesk::Certificate));
}
