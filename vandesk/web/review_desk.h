// The review desk on the web server, for an archive with accounts: who a request comes from (a
// signed-in session, or today's read-only token), what it may ask (a GET changes nothing; a
// change is a POST from the server's own origin with its session's anti-forgery token), and the
// handlers of sign-in, sign-out, the queue, the mission page with its signing form, the audit
// trail and the certificate. Every rule of who may sign what is asked of people/'s MayAct.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

#include "vandesk/web/access_token.h"
#include "vandesk/web/page_session.h"
#include "vandesk/web/request_origin.h"
#include "vandesk/web/review_source.h"
#include "vandesk/web/session_store.h"
#include "vandesk/web/web_source.h"

// Seconds since 1970 UTC, the clock the archive's lockout is kept in.
int64_t WallSeconds();

struct ReviewDeskOptions {
  // Behind a proxy: the public origin browsers use, which every Host and Origin must name, and
  // only peers on loopback are answered. Otherwise the origin is the request's own Host (which
  // the server has checked), over https when `secure`.
  bool behindProxy = false;
  OwnOrigin publicOrigin;
  bool secure = false;  // browsers reach the server over TLS: cookies are Secure
  SessionLimits sessions;
  SessionClock steadyClock = SteadySeconds;
  std::function<int64_t()> wallClock = WallSeconds;
};

class ReviewDesk {
 public:
  // `web`, `review`, `gate` and `log` must outlive the desk.
  ReviewDesk(WebSource& web, ReviewSource& review, AccessGate& gate,
             const ReviewDeskOptions& options, std::function<void(const std::string&)> log = {});
  ReviewDesk(const ReviewDesk&) = delete;
  ReviewDesk& operator=(const ReviewDesk&) = delete;

  // The check before routing: true when it has answered the request itself (refused it, or
  // sent the browser to sign in); false to let the routes answer.
  bool Check(const httplib::Request& request, httplib::Response& response);

  // Who the page is for, from the request's session cookie.
  PageSession SessionOf(const httplib::Request& request);

  // Installs the desk's handlers; before the read-only view's, so that its mission page is
  // the one answered.
  void Install(httplib::Server& server);

  SessionStore& Sessions() { return sessions_; }
  bool BehindProxy() const { return options_.behindProxy; }

 private:
  struct Who;

  Who Identify(const httplib::Request& request);
  OwnOrigin OriginOf(const httplib::Request& request) const;

  void SignInForm(const httplib::Request& request, httplib::Response& response);
  void SignIn(const httplib::Request& request, httplib::Response& response);
  void SignOut(const httplib::Request& request, httplib::Response& response);
  void Queue(const httplib::Request& request, httplib::Response& response);
  void Mission(const httplib::Request& request, httplib::Response& response);
  void Sign(const httplib::Request& request, httplib::Response& response);
  void Audit(const httplib::Request& request, httplib::Response& response);
  void Certificate(const httplib::Request& request, httplib::Response& response);

  // The sign-in form under a new form session (or `formKey`'s, when it is still alive).
  void SendSignInForm(httplib::Response& response, int status, const std::string& formKey,
                      const std::string& name, const std::string& notice,
                      const std::string& refusal);
  // The mission page with its review for `session`; `refusal` and `notice` shown above it.
  void SendMission(httplib::Response& response, int status, int64_t id, const PageSession& session,
                   const std::string& notice, const std::string& refusal);
  void SendError(httplib::Response& response, int status, const std::string& title,
                 const std::string& message, const PageSession& session);
  void SendHtml(httplib::Response& response, int status, bool rendered, const std::string& html,
                const std::string& error);
  void Log(const std::string& line) const;

  WebSource& web_;
  ReviewSource& review_;
  AccessGate& gate_;
  ReviewDeskOptions options_;
  SessionStore sessions_;
  std::function<void(const std::string&)> log_;
};
